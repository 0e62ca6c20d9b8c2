#pragma once
// The counters of a terminal test and the texts that show them: requests,
// successes and success rate of positioning; messages sent, received intact
// and received with a CRC error, with their rates; system suppressions.
// Counts are 64-bit: a flooded line passes 2^31 reports within weeks.

#include "ShownText.h"

#include <cstdint>

class CTestCounters {
public:
    CTestCounters();

    void CountPositioningRequest();
    void CountPosition();
    void CountMessageSent();
    void CountMessageReceived();
    void CountCrcError();
    void CountSuppression();
    // A request that never reached the terminal is taken back.
    void UncountPositioningRequest();
    void UncountMessageSent();

    // The clear buttons.
    void ClearPositioning();
    void ClearMessages();
    void ClearSuppressions();

    std::int64_t PosRequests() const { return m_nPosRequests; }
    std::int64_t PosSuccesses() const { return m_nPosSuccesses; }
    std::int64_t MsgTx() const { return m_nMsgTx; }
    std::int64_t MsgRx() const { return m_nMsgRx; }
    std::int64_t MsgCrcErrors() const { return m_nMsgCrcErrors; }
    std::int64_t SuppressCount() const { return m_nSuppressCount; }
    float PosSuccessRate() const { return m_fPosSuccessRate; }
    float MsgSuccessRate() const { return m_fMsgSuccessRate; }
    float MsgErrorRate() const { return m_fMsgErrorRate; }

    // As the window shows them; the log records quote the rates.
    const CShownText &PosRequestText() const { return m_posRequestText; }
    const CShownText &PosSuccessText() const { return m_posSuccessText; }
    const CShownText &PosRateText() const { return m_posRateText; }
    const CShownText &MsgTxText() const { return m_msgTxText; }
    const CShownText &MsgRxText() const { return m_msgRxText; }
    const CShownText &MsgRateText() const { return m_msgRateText; }
    const CShownText &CrcErrorText() const { return m_crcErrorText; }
    const CShownText &ErrorRateText() const { return m_errorRateText; }
    const CShownText &SuppressText() const { return m_suppressText; }

private:
    void ShowPosRequests();
    void ShowPosSuccesses();
    void ShowPosRate();
    void ShowMsgTx();
    void ShowMsgRx();
    void ShowMsgRate();
    void ShowCrcErrors();
    void ShowErrorRate();

    std::int64_t m_nPosRequests = 0;
    std::int64_t m_nPosSuccesses = 0;
    std::int64_t m_nMsgTx = 0;
    std::int64_t m_nMsgRx = 0;
    std::int64_t m_nMsgCrcErrors = 0;
    std::int64_t m_nSuppressCount = 0;
    float m_fPosSuccessRate = 0;
    float m_fMsgSuccessRate = 0;
    float m_fMsgErrorRate = 0;

    CShownText m_posRequestText;
    CShownText m_posSuccessText;
    CShownText m_posRateText;
    CShownText m_msgTxText;
    CShownText m_msgRxText;
    CShownText m_msgRateText;
    CShownText m_crcErrorText;
    CShownText m_errorRateText;
    CShownText m_suppressText;
};
