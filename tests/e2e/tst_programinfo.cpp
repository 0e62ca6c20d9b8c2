// What each installed program says of itself, run as a user runs it:
// --version names the program, its version and its licence, and neither
// --version nor --help needs a display or opens the console's window.

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

class TstProgramInfo : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
};

void TstProgramInfo::answersWithoutADisplay_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("holds");

    const QString licence = QStringLiteral("License GPL-3.0-or-later <https://gnu.org/licenses/gpl.html>\n"
                                           "This is free software: you are free to change and redistribute it.\n"
                                           "There is NO WARRANTY, to the extent permitted by law.\n");
    const struct {
        const char *name;
        const char *path;
    } programs[] = {{"corvane", CORVANE_CONSOLE_PATH}, {"corvane-sim", CORVANE_SIM_PATH}, {"corvane-run", CORVANE_RUN_PATH}};
    for (const auto &p : programs) {
        QTest::addRow("%s --version", p.name) << p.path << "--version"
                                              << QStringLiteral("%1 %2\n").arg(QLatin1String(p.name), QLatin1String(CORVANE_PROJECT_VERSION)) << licence;
    }
    QTest::newRow("corvane -v") << CORVANE_CONSOLE_PATH << "-v" << "corvane " CORVANE_PROJECT_VERSION "\n" << licence;
    QTest::newRow("corvane --help") << CORVANE_CONSOLE_PATH << "--help" << "Usage: corvane [options]\n" << "--version";
    QTest::newRow("corvane -h after a Qt option")
        << CORVANE_CONSOLE_PATH << "-reverse -h" << "Usage: corvane [options]\n" << "-platform";
}

void TstProgramInfo::answersWithoutADisplay()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QString, start);
    QFETCH(QString, holds);

    // With no display to connect to, a program that went on to open its
    // window would abort instead of answering.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, option.split(QLatin1Char(' ')));
    QVERIFY(process.waitForFinished(10000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(process.readAllStandardError(), QByteArray());
    QVERIFY2(out.startsWith(start), qPrintable(out));
    QVERIFY2(out.contains(holds), qPrintable(out));
}

QTEST_GUILESS_MAIN(TstProgramInfo)
#include "tst_programinfo.moc"
