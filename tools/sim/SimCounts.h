#pragma once
// What the simulator received, sent and spoiled, printed as one JSON line
// when it ends, so that tests can hold the console's counters against it.

#include "FaultDice.h"
#include "SentPositions.h"
#include "TerminalReports.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <optional>

// One frame the terminal sends, with what its counts need to know.
struct OutFrame {
    QByteArray bytes;
    QByteArray instruction;   // "DWXX", ... as built, before any damage
    bool intact = true;
    int feedbackFlag = -1;    // $FKXX only: the flag at offset 10
    int crcFlag = -1;         // $TXXX only: the CRC flag after the content
};

class CSimCounts {
public:
    CSimCounts();

    // Every frame read from the console: its letters when intact, else
    // "bad_checksum".
    void CountRequest(const QByteArray &key);
    void CountFault(Fault fault);
    // A frame whose last byte has gone out on the line. Only intact frames
    // count as reports: the console drops the others unseen.
    void CountWritten(const OutFrame &frame);

    int Requests(const QByteArray &key) const { return m_requests.value(key); }
    int Reports(const QByteArray &instruction) const { return m_reports.value(instruction); }
    int Feedback(int flag) const;
    int Faults(Fault fault) const { return m_faults.value(FaultName(fault)); }
    int MessagesIntact() const { return m_nMessagesIntact; }
    int MessagesCrcError() const { return m_nMessagesCrcError; }
    // The terminal stands on a known point: the fixes it sends intact are
    // judged against it, and "accuracy" joins the counts.
    void WatchPositions(const PositionTruth &truth) { m_positions.emplace(truth); }

    // {"requests":{..},"reports":{..},"feedback":{"00":n,..},"faults":{..},
    //  "messages":{"intact":n,"crc_error":n}}, and "accuracy" when positions
    //  are watched
    QJsonObject ToJson() const;
    // The same as one line, no line break.
    QByteArray ToJsonLine() const;

private:
    QMap<QByteArray, int> m_requests;
    QMap<QByteArray, int> m_reports;
    QMap<QByteArray, int> m_feedback;   // by two hexadecimal digits
    QMap<QByteArray, int> m_faults;
    int m_nMessagesIntact = 0;
    int m_nMessagesCrcError = 0;
    std::optional<CSentPositions> m_positions;
};
