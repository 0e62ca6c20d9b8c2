/*
 * Turns the signals of a CRunConsole into text, in one of two ways. On a terminal a status line is
 * redrawn by a timer and after each request and answer; otherwise each request gets a stamped
 * line, and so do answers other than ICXX. m_bLineOpen ties the methods together: RewriteLine
 * leaves the cursor on an unfinished line and sets it, and whoever prints next clears or ends that
 * line first. Counts and phase are read from the console at each redraw, so nothing is tallied
 * here.
 */
#include "RunProgress.h"

#include "Gbk.h"
#include "Instruction.h"
#include "RunConsole.h"

#include <QCoreApplication>
#include <cmath>

namespace {

constexpr int kRefreshMs = 500;

void Write(std::FILE *stream, const QString &text)
{
    // The flush matters most for the status line: it has no newline, so a line-buffered stream
    // would hold it back.
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

QString Shown(const CShownText &text)
{
    return Gbk::ToUnicode(text.Text());
}

} // namespace

// The console is kept by reference and must outlive this object.
CRunProgress::CRunProgress(const CRunConsole &console, std::FILE *stream, bool isTerminal, const QString &prefix,
                           QObject *parent)
    : QObject(parent), m_console(console), m_pStream(stream), m_bTerminal(isTerminal), m_strPrefix(prefix)
{
    connect(&console, &CRunConsole::testStarted, this, &CRunProgress::OnTestStarted);
    connect(&console, &CRunConsole::requestSent, this, &CRunProgress::OnRequestSent);
    connect(&console, &CRunConsole::answerReceived, this, &CRunProgress::OnAnswer);
    connect(&console, &CRunConsole::notice, this, &CRunProgress::OnNotice);
    connect(&console, &CRunConsole::warning, this, &CRunProgress::OnWarning);
    // The timer keeps the time left moving between two requests. In a log it would only repeat
    // itself, so it is not started there.
    if (m_bTerminal) {
        connect(&m_refresh, &QTimer::timeout, this, &CRunProgress::RewriteLine);
        m_refresh.start(kRefreshMs);
    }
}

void CRunProgress::Close()
{
    // The timer stops first, so that no later tick opens the line again. With the flag down, a
    // second call prints nothing.
    m_refresh.stop();
    if (m_bLineOpen)
        Write(m_pStream, QStringLiteral("\n"));
    m_bLineOpen = false;
}

void CRunProgress::OnTestStarted()
{
    const CTerminalSession &session = m_console.Session();
    const std::uint32_t periodS = TestPeriodSeconds(session.Inputs().testFreq, session.ServiceFreq());
    PrintEvent(QCoreApplication::translate("corvane-run",
                                           "terminal %1, service frequency %2 s; %3 test, one request every %4 s")
                   .arg(Shown(session.LocalAddr()))
                   .arg(session.ServiceFreq())
                   .arg(TestName(m_console.Options().test))
                   .arg(periodS));
}

void CRunProgress::OnRequestSent(const QByteArray &kind, std::int64_t number)
{
    // On a terminal a request shows only as a higher count in the status line.
    if (m_bTerminal) {
        RewriteLine();
        return;
    }
    const QString what = kind == "DWSQ" ? QCoreApplication::translate("corvane-run", "positioning")
                                        : QCoreApplication::translate("corvane-run", "message");
    PrintEvent(QCoreApplication::translate("corvane-run", "request %1: %2 (%3)")
                   .arg(number)
                   .arg(what, QString::fromLatin1(kind)));
}

void CRunProgress::OnAnswer(const QByteArray &frame)
{
    if (m_bTerminal) {
        RewriteLine();
        return;
    }
    // The frame tells just the kind of answer; the text comes from the session. The console must
    // therefore have passed the frame to its session before it emits the signal, or the previous
    // text is shown.
    const CTerminalSession &session = m_console.Session();
    const Instruction kind = InstructionOf(frame);
    if (kind == Instruction::FKXX)
        PrintEvent(QCoreApplication::translate("corvane-run", "feedback: %1").arg(Shown(session.FeedbackText())));
    else if (kind == Instruction::DWXX)
        PrintEvent(QCoreApplication::translate("corvane-run", "position: %1").arg(Shown(session.PosResult())));
    else if (kind == Instruction::TXXX)
        PrintEvent(QCoreApplication::translate("corvane-run", "message: %1").arg(Shown(session.MsgRecv())));
    else if (kind != Instruction::ICXX)
        PrintEvent(QCoreApplication::translate("corvane-run", "report: %1")
                       .arg(QString::fromLatin1(InstructionLetters(kind))));
}

void CRunProgress::OnNotice(const QString &text)
{
    PrintEvent(QCoreApplication::translate("corvane-run", "notice: %1").arg(text));
}

// A warning is for whoever started the run, even when the progress goes to
// a job's log.
void CRunProgress::OnWarning(const QString &text)
{
    const QString line = QCoreApplication::translate("corvane-run", "warning: %1").arg(text);
    if (m_pStream == stderr) {
        PrintEvent(line);
        return;
    }
    // The two streams may show on the same screen, so the status line is cleared before the
    // warning goes to stderr, and drawn again below it.
    if (m_bLineOpen)
        Write(m_pStream, QStringLiteral("\r\033[K"));
    m_bLineOpen = false;
    Write(stderr, QStringLiteral("corvane-run: %1%2\n").arg(m_strPrefix, line));
    if (m_bTerminal)
        RewriteLine();
}

// Events are stamped with the seconds since the first request.
void CRunProgress::PrintEvent(const QString &text)
{
    // At 12.34 s the stamp reads "[   12.3 s]": one decimal, padded to seven places so that the
    // texts line up. The text is filled in last, so a "%1" inside it stays as it is.
    const QString line =
        QStringLiteral("%1[%2 s] %3\n").arg(m_strPrefix).arg(m_console.ElapsedS(), 7, 'f', 1).arg(text);
    // Return to the first column and erase to the end of the line; without the erasing, a short
    // event would leave the tail of a longer status line behind it.
    if (m_bLineOpen)
        Write(m_pStream, QStringLiteral("\r\033[K"));
    m_bLineOpen = false;
    Write(m_pStream, line);
    if (m_bTerminal)
        RewriteLine();
}

void CRunProgress::RewriteLine()
{
    const RunSummary s = m_console.Summary();
    QString line = QCoreApplication::translate("corvane-run", "requests %1").arg(m_console.RequestsSent());
    // A count of 0 sets no number to reach, so the line says "requests 5" instead of "requests
    // 5/20".
    if (m_console.Options().count != 0)
        line += QStringLiteral("/%1").arg(m_console.Options().count);
    if (s.sendsPositioning)
        line += QCoreApplication::translate("corvane-run", " | positions %1/%2 %3")
                    .arg(s.positioning.Of(RequestOutcome::Succeeded))
                    .arg(s.positioning.Requests())
                    .arg(RateText(s.PosSuccessRate()));
    if (s.sendsMessages)
        line += QCoreApplication::translate("corvane-run", " | messages %1/%2 %3")
                    .arg(s.messages.Of(RequestOutcome::Succeeded))
                    .arg(s.messages.Requests())
                    .arg(RateText(s.MsgSuccessRate()));
    line += QStringLiteral(" | ") + TimeLeft();
    Write(m_pStream, QStringLiteral("\r\033[K") + line);
    m_bLineOpen = true;
}

QString CRunProgress::TimeLeft() const
{
    const RunOptions &o = m_console.Options();
    // Every phase but Testing has a fixed label and returns here; only Testing goes on to the
    // estimate.
    switch (m_console.CurrentPhase()) {
    case CRunConsole::Phase::Idle:
    case CRunConsole::Phase::CardCheck:
    case CRunConsole::Phase::Ready: return QCoreApplication::translate("corvane-run", "card check");
    case CRunConsole::Phase::Grace:
    case CRunConsole::Phase::Held: return QCoreApplication::translate("corvane-run", "waiting for the last answers");
    case CRunConsole::Phase::Done: return QCoreApplication::translate("corvane-run", "done");
    case CRunConsole::Phase::Testing: break;
    }
    double left = 0;
    // A duration takes precedence over a count. By count, 20 requests with 5 sent and a period of
    // 10000 ms leave 15 * 10 = 150 s.
    if (o.durationS > 0) {
        left = o.durationS - m_console.ElapsedS();
    } else {
        const double periodS = m_console.Session().Scheduler().TestPeriodMs() / 1000.0;
        left = double(o.count - m_console.RequestsSent()) * periodS;
    }
    // Rounded up, so 0.2 s still shows as 1; once the elapsed time has passed the duration, the
    // figure stays at 0.
    return QCoreApplication::translate("corvane-run", "%1 s left").arg(std::max(0.0, std::ceil(left)));
}
