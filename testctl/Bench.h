#pragma once
// The terminals of one console or one run, each under its number, and the
// message links between them. The bench does not own the terminals: each
// face (a window, a run) holds its own and adds it here while it lives.

#include "MessageLink.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CTerminal;

struct BenchTerminal {
    int number = 0;
    CTerminal *terminal = nullptr;
    qint64 lastAnswerMs = -1;   // of the latest intact report; -1 before one
};

class CBench : public QObject {
    Q_OBJECT

public:
    explicit CBench(std::function<qint64()> monotonicMs, QObject *parent = nullptr);
    ~CBench() override;

    // The lowest number no terminal has; 1 for the first.
    int FreeNumber() const;
    void Add(int number, CTerminal *terminal);
    // Its links end with it.
    void Remove(CTerminal *terminal);
    const std::vector<BenchTerminal> &Terminals() const { return m_terminals; }
    CTerminal *Terminal(int number) const;
    int NumberOf(const CTerminal *terminal) const;

    // The number of another terminal with an open port whose result logs
    // `serialNo` names too; 0 when there is none.
    int SerialNoHolder(const CTerminal *asker, const QByteArray &serialNo) const;
    // Two terminals with one serial number would write one pair of result
    // logs: why `terminal`'s port must not open while another open one has
    // its number; empty when it may.
    QString OpenRefusal(const CTerminal *terminal) const;
    // Seconds since the terminal's latest intact report; none before one.
    std::optional<qint64> SecondsSinceAnswer(const BenchTerminal &t) const;

    // A link from one terminal to another: empty when it stands, else why
    // not (a terminal missing or without its card's address, a sender
    // already linked, a terminal linked to itself).
    QString AddLink(int fromNumber, int toNumber);
    void RemoveLink(int index);
    const std::vector<std::unique_ptr<CMessageLink>> &Links() const { return m_links; }
    // The run is over: every link's missing messages are lost.
    void FinishLinks();

signals:
    // A terminal came or went, or a link.
    void membersChanged();
    // A figure of a terminal or a link changed.
    void changed();

private:
    std::function<qint64()> m_monotonicMs;
    std::vector<BenchTerminal> m_terminals;
    std::vector<std::unique_ptr<CMessageLink>> m_links;
};
