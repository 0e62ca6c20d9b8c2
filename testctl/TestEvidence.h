#pragma once
// What a run leaves behind beside the counters: the journal of every frame,
// the terminal's response times and the series that the charts draw. It
// watches what a terminal session sends and receives, as values, right
// after the session has handled them. The clocks can be replaced, so a
// scripted run gives the same journal bytes every time.

#include "ChartSeries.h"
#include "Journal.h"
#include "PositionAccuracy.h"
#include "RequestLedger.h"
#include "SessionTraffic.h"
#include "TestScheduler.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <array>
#include <functional>

class CTerminalSession;

struct EvidenceClock {
    std::function<qint64()> monotonicMs;
    std::function<QDateTime()> local;
    static EvidenceClock System();
};

class CTestEvidence : public QObject {
    Q_OBJECT

public:
    explicit CTestEvidence(CTerminalSession &session, EvidenceClock clock = EvidenceClock::System(),
                           QObject *parent = nullptr);
    ~CTestEvidence() override;

    void SetJournalOn(bool on);
    // Writes what the journal has gathered and ends its run; the failure,
    // if it could not, for an owner about to end.
    QString EndJournal();
    // Writes what the journal has gathered now rather than at its tick.
    void FlushJournal();
    bool IsJournalOn() const { return m_bJournalOn; }
    CJournal &Journal() { return m_journal; }
    const CJournal &Journal() const { return m_journal; }
    // Every request of the run and what it got: what the run is judged on.
    const CRequestLedger &Ledger() const { return m_ledger; }
    const ChartSeries &Charts() const { return m_charts; }
    // How far the fixes lie from the surveyed point (or from their mean).
    const CPositionAccuracy &Accuracy() const { return m_accuracy; }
    // `source` says where the point came from, as the report names it.
    void SetReference(const std::optional<GeodeticPoint> &reference, const QString &source = QString())
    {
        m_accuracy.SetReference(reference);
        m_referenceSource = source;
    }
    QString ReferenceSource() const { return m_referenceSource; }
    // With the positioning counters' clear button.
    void ClearAccuracy() { m_accuracy.Clear(); }

    // The received lines of one read carry one time, the read's, taken for
    // its first line: its reports arrived together, and reading both clocks
    // for each of them was a good part of a report's cost on a flooded line.
    // The owner of the port brackets the session's handling of each read.
    void BeginRead();
    void EndRead();

    // The window tells of the port; the session never sees it go.
    void OnPortLost();
    // `note` says more of the port (a network port, its address).
    void OnPortOpened(const QString &note = QString());
    // An event of this terminal's run that no frame tells (a message link's
    // delivery, with its time).
    void RecordEvent(const QByteArray &outcome, const QString &shown, std::optional<qint64> ms = std::nullopt);
    // The run is over: requests still waiting for an answer were never
    // answered, and say so in the figures and the journal.
    void CloseWaiting();
    int PortLosses() const { return m_nPortLosses; }
    // The system's suppressions seen in this run, unpaired ones included:
    // the window's count starts again at each change of test method, so a
    // report taken after a test ended would show none of them. By request
    // type the ledger tells them.
    int Suppressions() const { return m_nSuppressions; }

    // The test method that sent the latest request, and its period: a report
    // taken once the test is over names the test that ran.
    TestMethod LastTestMethod() const { return m_eLastMethod; }
    std::uint32_t LastTestPeriodMs() const { return m_nLastPeriodMs; }

    // The first and the latest moment of this run; invalid before it began.
    QDateTime RunStart() const { return m_runStart; }
    QDateTime RunLatest() const { return m_runLatest; }
    // When the first positioning or message request of this run went out:
    // the test's start, later than the port's opening and the card check.
    QDateTime TestStart() const { return m_testStart; }

private:
    void OnRequestSent(const SentRequest &request);
    void OnRequestTakenBack(Instruction instruction);
    void OnReportReceived(const ReceivedReport &report);
    void Record(JournalLine &line);
    struct LineTime {
        QDateTime local;
        qint64 monotonicMs = 0;
    };
    LineTime Now() const;
    LineTime ReceivedTime();
    static JournalLine LineFor(const LineTime &time, const QByteArray &direction, Instruction instruction,
                               const std::optional<std::uint32_t> &userAddress, const QByteArray &frame);
    void RecordUnanswered(ResponseKind kind, const QByteArray &request, bool atEnd = false);
    void OnFrameDamaged(const QByteArray &frame);
    void OnJournalOutcome(const QString &failure);
    void Chart(const JournalLine &line, const std::optional<ResponseAnswer> &answer,
               const SentRequest *sent = nullptr);
    void ChartRates(qint64 runMs);
    void JudgeFix(const PositionFix &fix, JournalLine &line);

    CTerminalSession &m_session;
    EvidenceClock m_clock;
    CRequestLedger m_ledger;
    ChartSeries m_charts;
    CPositionAccuracy m_accuracy;
    QString m_referenceSource;
    qint64 m_runStartMs = 0;
    CJournal m_journal;
    QTimer m_flushTimer;
    bool m_bJournalOn = true;
    bool m_bJournalFailureShown = false;
    int m_nPortLosses = 0;
    int m_nSuppressions = 0;
    TestMethod m_eLastMethod = TestMethod::Normal;
    std::uint32_t m_nLastPeriodMs = 0;
    QDateTime m_runStart;
    QDateTime m_runLatest;
    QDateTime m_testStart;
    bool m_bInRead = false;
    std::optional<LineTime> m_readTime;   // once the read has a received line
};
