// Start-up: from the kernel's start of the process to the main window's
// first paint, and the resident memory then. Each start is a fresh process
// (this program run again with --child); the figure is the median.

#include "BenchLine.h"
#include "ProcessFigures.h"
#include "TerminalTestDlg.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kStarts = 7;
constexpr int kChildTimeoutMs = 30000;

// Takes the time at the window's first paint and ends the event loop.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_fSeconds < 0) {
            m_fSeconds = SecondsSinceProcessStart();
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }
    // -1 until the first paint (or when the start time cannot be read).
    double Seconds() const { return m_fSeconds; }

private:
    double m_fSeconds = -1;
};

// What the console itself does up to its window on the screen.
int RunChild(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    CTerminalTestDlg dlg;
    FirstPaint paint;
    dlg.installEventFilter(&paint);
    dlg.show();
    QTimer::singleShot(kChildTimeoutMs / 2, &app, &QCoreApplication::quit);
    app.exec();
    if (paint.Seconds() < 0)
        return 1;
    std::printf("%.4f %lld\n", paint.Seconds(), static_cast<long long>(ResidentKb()));
    return 0;
}

struct Start {
    double seconds = 0;
    long long rssKb = 0;
};

bool RunOnce(const QString &program, Start *start)
{
    QProcess child;
    child.start(program, {QStringLiteral("--child")});
    if (!child.waitForFinished(kChildTimeoutMs) || child.exitCode() != 0) {
        std::printf("startup: a start failed: %s\n", child.readAllStandardError().constData());
        return false;
    }
    return std::sscanf(child.readAllStandardOutput().constData(), "%lf %lld", &start->seconds, &start->rssKb) == 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv);

    QCoreApplication app(argc, argv);
    std::vector<Start> starts;
    for (int i = 0; i < kStarts; ++i) {
        Start start;
        if (!RunOnce(QCoreApplication::applicationFilePath(), &start))
            return 1;
        std::printf("startup %d: %.0f ms to the first paint, %lld kB resident\n", i + 1, start.seconds * 1000,
                    start.rssKb);
        starts.push_back(start);
    }
    std::sort(starts.begin(), starts.end(), [](const Start &a, const Start &b) { return a.seconds < b.seconds; });
    const Start &median = starts[starts.size() / 2];
    std::printf("startup: median %.0f ms (fastest %.0f ms, slowest %.0f ms), %.1f MB resident\n",
                median.seconds * 1000, starts.front().seconds * 1000, starts.back().seconds * 1000,
                median.rssKb / 1024.0);
    PrintBench("startup", median.seconds * 1000, "ms", 500, Better::Lower);
    PrintBench("startup_rss", median.rssKb / 1024.0, "MB", 100, Better::Lower);
    return 0;
}
