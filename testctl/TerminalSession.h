#pragma once
// One terminal under test, without a window: what the terminal has told us
// (identity, position, time, beams, messages, feedback), the counters, the
// test methods and the result logs; the requests and commands that go to
// it, and the decoders of what comes back. The window shows this state and
// forwards the operator's actions; a run without a window drives it alike.
// Everything here runs on its owner's thread.

#include "MessageType.h"
#include "OperatorText.h"
#include "Reports.h"
#include "ResultLogs.h"
#include "RxAssembler.h"
#include "SessionTraffic.h"
#include "ShownText.h"
#include "TestCounters.h"
#include "TestScheduler.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

// What the operator has typed or chosen, as the requests read it.
struct COperatorInputs {
    COperatorText serialNo;
    COperatorText msgText;      // line breaks as CR LF
    QByteArray msgDest;
    MessageType msgType = MessageType::Mixed;
    QByteArray testFreq;
    QByteArray signalFreq;
    QByteArray timeFreq;
    QByteArray beam = "1";
    QByteArray baudNew = "19200";
};

// Inputs that a request may fill in for the operator.
enum class FilledInput { MsgDest, MsgText, TestFreq, SignalFreq, TimeFreq };

class CTerminalSession : public QObject {
    Q_OBJECT

public:
    // Hands a whole frame to the port: a number that names this write (for
    // TakeBackUnsent), or 0 when the port refused it.
    using FrameWriter = std::function<std::uint64_t(const unsigned char *bytes, int length)>;

    CTerminalSession(ITestTimers &timers, FrameWriter writer, QObject *parent = nullptr);
    ~CTerminalSession() override;

    // ---- The port ------------------------------------------------------
    void SetPortOpen(bool open) { m_bPortOpen = open; }
    bool IsPortOpen() const { return m_bPortOpen; }
    // While a lost port is awaited the running test sends nothing; when it
    // is back (or no longer awaited) the test goes on, its counts kept, its
    // next request a period later.
    void PauseTest() { m_scheduler.Pause(); }
    void ResumeTest() { m_scheduler.Resume(); }
    // The device of a lost port is back and open again: the test goes on
    // from where it was, the countdown from the service frequency.
    void OnPortReturned()
    {
        SetPortOpen(true);
        ResumeTest();
        RestartCountdown();
    }
    // From the service frequency, as after a request.
    void RestartCountdown();
    // Requests whose frames never reached the device are not counted.
    void TakeBackUnsent(const std::vector<std::uint64_t> &writeIds);
    // The port has been closed, by the operator or because it went away;
    // `unsentWriteIds` and `unsentBytes` are what the line did not take.
    void OnPortClosed(const std::vector<std::uint64_t> &unsentWriteIds, qint64 unsentBytes);

    // ---- Received bytes ------------------------------------------------
    void PushByte(std::uint8_t b);
    // The bytes of one read; what its reports changed is told once, after
    // the last of them.
    void PushBytes(const QByteArray &bytes);
    // Held, the result logs' records wait for WriteHeldRecords: the owner
    // writes them once a tick, and at once when the port closes or goes.
    // The end of a test writes them too.
    void HoldRecords() { m_logs.SetHolding(true); }
    void WriteHeldRecords() { m_logs.WriteHeldRecords(); }
    bool HasHeldRecords() const { return m_logs.HasHeldRecords(); }
    // The result log files that records did not reach, each once.
    QList<UnwrittenFile> UnwrittenLogs() const { return m_logs.Unwritten(); }

    // ---- The operator's actions ----------------------------------------
    COperatorInputs &Inputs() { return m_inputs; }
    const COperatorInputs &Inputs() const { return m_inputs; }
    void SendPositioningRequest();
    void SendMessageRequest();
    void SendCardCheck();
    void SendSignalCheck();
    void SendTimeOutput();
    void SendBeamSetting();
    void SendBaudSetting();
    void OnTestMethodChange(TestMethod method);
    // A tick may change what is shown (the countdown) with no frame at all.
    void OnTimer(int id) { m_scheduler.OnTimer(id); Changed(); }
    // Ends the running test method and leaves every counter as it stands.
    void StopTest()
    {
        m_scheduler.Stop();
        m_logs.WriteHeldRecords();
        Changed();
    }
    void OnPosClear() { m_counters.ClearPositioning(); Changed(); }
    void OnMsgClear() { m_counters.ClearMessages(); Changed(); }
    void OnSuppressClear() { m_counters.ClearSuppressions(); Changed(); }
    void OnMsgRecvClear() { m_msgRecv.Set(QByteArray()); Changed(); }

    // ---- A message link to another terminal ------------------------------
    // While linked, every message goes to `recipient` with "#n" behind its
    // text (the operator's text, else the built-in test text), n counting
    // from 1 over the messages the port took, so that the recipient can
    // tell which arrived, twice or out of turn. Code messages cannot carry
    // the tag and are refused.
    void SetMessageLink(std::uint32_t recipient);
    void ClearMessageLink() { m_link.reset(); }
    std::optional<std::uint32_t> MessageLinkRecipient() const
    {
        return m_link ? std::optional<std::uint32_t>(m_link->recipient) : std::nullopt;
    }

    // ---- State ---------------------------------------------------------
    const CTestCounters &Counters() const { return m_counters; }
    CTestCounters &Counters() { return m_counters; }
    const CTestScheduler &Scheduler() const { return m_scheduler; }
    const CRxAssembler &Assembler() const { return m_rxAssembler; }

    // What the terminal last reported; none before its first report. The
    // card stays when the card check empties its displays.
    const std::optional<CardInfo> &Card() const { return m_card; }
    const std::optional<PositionFix> &LastPosition() const { return m_lastPosition; }
    const std::optional<ReceivedMessage> &LastMessage() const { return m_lastMessage; }
    const std::optional<Feedback> &LastFeedback() const { return m_lastFeedback; }
    const std::optional<TerminalTime> &LastTime() const { return m_lastTime; }
    // Each beam's level; none until reported, and again after a signal check.
    const std::array<std::optional<int>, 10> &Beams() const { return m_beams; }
    // The requests' sender: 0 until the card has told it.
    std::uint32_t LocalAddress() const { return m_card ? m_card->address : 0; }
    const QByteArray &LocalAddrHex() const;
    int ServiceFreq() const { return m_card ? int(m_card->serviceFreq) : 0; }

    // The texts the window shows.
    const CShownText &LocalAddr() const { return m_localAddr; }
    const CShownText &ServiceFreqText() const { return m_serviceFreq; }
    const CShownText &PosResult() const { return m_posResult; }
    const CShownText &MsgRecv() const { return m_msgRecv; }
    const CShownText &TimeText() const { return m_timeText; }
    const CShownText &FeedbackText() const { return m_feedback; }
    const CShownText &BeamLevel(int beam) const { return m_beamLevel[beam]; }
    // The notice line: trouble that must not raise a box per event. UTF-8,
    // since it names what the operator typed even where GBK cannot.
    // Most tell of trouble; a few of something done that the operator
    // looks for (where an exported file went).
    enum class NoticeTone { Trouble, Done };
    const CShownText &Notice() const { return m_notice; }
    NoticeTone NoticeToneShown() const { return m_eNoticeTone; }
    void ShowNotice(const QString &text, NoticeTone tone = NoticeTone::Trouble);

signals:
    // Something shown has changed; a view refreshes at its own pace.
    void changed();
    // A request filled in an input for the operator; the view shows it now.
    void inputFilled(FilledInput input, const QByteArray &gbkText);
    // A message was refused before anything was sent; says why.
    void messageRefused(const QString &reason);
    // A whole frame went to the port, and the port took it.
    void frameWritten(const QByteArray &frame);
    void requestSent(const SentRequest &request);
    // A request's frame never reached the device after all (DWSQ or TXSQ).
    void requestTakenBack(Instruction instruction);
    // An intact frame arrived, after its decoder has run.
    void frameReceived(const QByteArray &frame);
    void reportReceived(const ReceivedReport &report);
    // A frame closed with a wrong checksum and was dropped.
    void frameDamaged(const QByteArray &frame);

private:
    enum class RequestKind { Positioning, Message };

    bool TakeBytes(const char *bytes, qsizetype count);
    bool DispatchFrame(const QByteArray &frame);

    // Each gives what the window shows for the report, in the records' words.
    QByteArray DecodeDWXX(const PositionFix &fix);
    QByteArray DecodeICXX(const CardInfo &card);
    QByteArray DecodeSJXX(const TerminalTime &time);
    QByteArray DecodeTXXX(const ReceivedMessage &message);
    QByteArray DecodeZJXX(const BeamLevels &beams);
    QByteArray DecodeFKXX(const Feedback &feedback);
    QByteArray BeamsShown() const;

    std::uint64_t WriteFrame(const QByteArray &frame, const std::optional<SentMessage> &message = std::nullopt);
    void RememberRequest(std::uint64_t writeId, RequestKind kind);
    std::uint32_t ReadMessageRecipient();
    std::uint32_t FrequencyInput(QByteArray &input, FilledInput which, std::uint32_t fallback);
    void Fill(FilledInput input, QByteArray &field, const QByteArray &text);
    void RefuseMessage(const QString &reason);
    void ReportLogOutcome(const QString &failure);
    void ClearNotice();
    void Changed() { emit changed(); }

    // The notice line comes first: the logs report to it until they are gone.
    CShownText m_notice;
    NoticeTone m_eNoticeTone = NoticeTone::Trouble;
    bool m_bWriteFailureShown = false;  // the notice of a refused write is up
    bool m_bLogFailureShown = false;    // the notice of a log that failed is up

    FrameWriter m_writeFrame;
    bool m_bPortOpen = false;
    unsigned char m_TxBuffer[1024] = {};
    CRxAssembler m_rxAssembler;
    COperatorInputs m_inputs;
    CTestCounters m_counters;
    CTestScheduler m_scheduler;
    CResultLogs m_logs;

    std::optional<CardInfo> m_card;
    std::optional<PositionFix> m_lastPosition;
    std::optional<ReceivedMessage> m_lastMessage;
    std::optional<Feedback> m_lastFeedback;
    std::optional<TerminalTime> m_lastTime;
    std::array<std::optional<int>, 10> m_beams;

    CShownText m_localAddr;
    CShownText m_serviceFreq;
    CShownText m_posResult;
    CShownText m_msgRecv;
    CShownText m_timeText;
    CShownText m_feedback;
    CShownText m_beamLevel[10];

    struct MessageLink {
        std::uint32_t recipient = 0;
        std::uint64_t nextSequence = 1;
    };
    std::optional<MessageLink> m_link;

    // Counted requests whose frames may still be on their way to the device.
    std::deque<std::pair<std::uint64_t, RequestKind>> m_recentRequests;

    bool m_bRefusalBoxOpen = false;     // a timer tick must not stack a second box
};
