#include "RunProgress.h"

#include "Gbk.h"
#include "Instruction.h"
#include "RunConsole.h"

#include <cmath>

namespace {

constexpr int kRefreshMs = 500;

void Write(std::FILE *stream, const QString &text)
{
    std::fputs(text.toUtf8().constData(), stream);
    std::fflush(stream);
}

QString Shown(const CShownText &text)
{
    return Gbk::ToUnicode(text.Text());
}

} // namespace

CRunProgress::CRunProgress(const CRunConsole &console, std::FILE *stream, bool isTerminal, QObject *parent)
    : QObject(parent), m_console(console), m_pStream(stream), m_bTerminal(isTerminal)
{
    connect(&console, &CRunConsole::testStarted, this, &CRunProgress::OnTestStarted);
    connect(&console, &CRunConsole::requestSent, this, &CRunProgress::OnRequestSent);
    connect(&console, &CRunConsole::answerReceived, this, &CRunProgress::OnAnswer);
    connect(&console, &CRunConsole::notice, this, &CRunProgress::OnNotice);
    if (m_bTerminal) {
        connect(&m_refresh, &QTimer::timeout, this, &CRunProgress::RewriteLine);
        m_refresh.start(kRefreshMs);
    }
}

void CRunProgress::Close()
{
    m_refresh.stop();
    if (m_bLineOpen)
        Write(m_pStream, QStringLiteral("\n"));
    m_bLineOpen = false;
}

void CRunProgress::OnTestStarted()
{
    const CTerminalSession &session = m_console.Session();
    const std::uint32_t periodS = TestPeriodSeconds(session.Inputs().testFreq, session.ServiceFreq());
    PrintEvent(QStringLiteral("terminal %1, service frequency %2 s; %3 test, one request every %4 s")
                   .arg(Shown(session.LocalAddr()))
                   .arg(session.ServiceFreq())
                   .arg(TestName(m_console.Options().test))
                   .arg(periodS));
}

void CRunProgress::OnRequestSent(const QByteArray &kind, std::int64_t number)
{
    if (m_bTerminal) {
        RewriteLine();
        return;
    }
    const QString what = kind == "DWSQ" ? QStringLiteral("positioning") : QStringLiteral("message");
    PrintEvent(QStringLiteral("request %1: %2 (%3)").arg(number).arg(what, QString::fromLatin1(kind)));
}

void CRunProgress::OnAnswer(const QByteArray &frame)
{
    if (m_bTerminal) {
        RewriteLine();
        return;
    }
    const CTerminalSession &session = m_console.Session();
    const Instruction kind = InstructionOf(frame);
    if (kind == Instruction::FKXX)
        PrintEvent(QStringLiteral("feedback: ") + Shown(session.FeedbackText()));
    else if (kind == Instruction::DWXX)
        PrintEvent(QStringLiteral("position: ") + Shown(session.PosResult()));
    else if (kind == Instruction::TXXX)
        PrintEvent(QStringLiteral("message: ") + Shown(session.MsgRecv()));
    else if (kind != Instruction::ICXX)
        PrintEvent(QStringLiteral("report: ") + QString::fromLatin1(InstructionLetters(kind)));
}

void CRunProgress::OnNotice(const QString &text)
{
    PrintEvent(QStringLiteral("notice: ") + text);
}

// Events are stamped with the seconds since the first request.
void CRunProgress::PrintEvent(const QString &text)
{
    const QString line = QStringLiteral("[%1 s] %2\n").arg(m_console.ElapsedS(), 7, 'f', 1).arg(text);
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
    QString line = QStringLiteral("requests %1").arg(m_console.RequestsSent());
    if (m_console.Options().count != 0)
        line += QStringLiteral("/%1").arg(m_console.Options().count);
    const auto rate = [](const std::optional<double> &r) {
        return r ? QStringLiteral("%1%").arg(*r, 0, 'f', 2) : QStringLiteral("-");
    };
    if (m_console.Options().test != RunTest::Messages)
        line += QStringLiteral(" | positions %1/%2 %3").arg(s.posSuccesses).arg(s.posRequests).arg(rate(s.posSuccessRate));
    if (m_console.Options().test != RunTest::Positioning)
        line += QStringLiteral(" | messages %1/%2 %3").arg(s.msgReceived).arg(s.msgSent).arg(rate(s.msgSuccessRate));
    line += QStringLiteral(" | ") + TimeLeft();
    Write(m_pStream, QStringLiteral("\r\033[K") + line);
    m_bLineOpen = true;
}

QString CRunProgress::TimeLeft() const
{
    const RunOptions &o = m_console.Options();
    switch (m_console.CurrentPhase()) {
    case CRunConsole::Phase::Idle:
    case CRunConsole::Phase::CardCheck: return QStringLiteral("card check");
    case CRunConsole::Phase::Grace: return QStringLiteral("waiting for the last answers");
    case CRunConsole::Phase::Done: return QStringLiteral("done");
    case CRunConsole::Phase::Testing: break;
    }
    double left = 0;
    if (o.durationS > 0) {
        left = o.durationS - m_console.ElapsedS();
    } else {
        const double periodS = m_console.Session().Scheduler().TestPeriodMs() / 1000.0;
        left = double(o.count - m_console.RequestsSent()) * periodS;
    }
    return QStringLiteral("%1 s left").arg(std::max(0.0, std::ceil(left)));
}
