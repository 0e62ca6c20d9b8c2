// What each installed program says of itself, run as a user runs it:
// --version names the program, its version and its licence, and neither
// --version nor --help needs a display or opens the console's window. The
// console ends as its close box ends it on the signals that end a session.

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include <csignal>

namespace {

// Whether the process has a handler for `signo` yet (its SigCgt mask).
bool Catches(qint64 pid, int signo)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signo - 1)) & 1;
    }
    return false;
}

} // namespace

class TstProgramInfo : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void consoleEndsOnASignal_data();
    void consoleEndsOnASignal();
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

void TstProgramInfo::consoleEndsOnASignal_data()
{
    QTest::addColumn<int>("signo");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

// Killed by the signal, the console would leave the records and journal
// lines it holds unwritten; closed, its terminal writes them on the way out.
void TstProgramInfo::consoleEndsOnASignal()
{
    QFETCH(int, signo);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(CORVANE_CONSOLE_PATH), {});
    QVERIFY(process.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(Catches(process.processId(), signo), 20000);
    ::kill(pid_t(process.processId()), signo);
    QVERIFY(process.waitForFinished(10000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstProgramInfo)
#include "tst_programinfo.moc"
