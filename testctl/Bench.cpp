/*
 * Keeps the terminals sorted by number together with the links between them, and passes their
 * signals on as two of its own, one for figures and one for membership. Lookups walk the list and
 * give zero or a null pointer for no match, so zero cannot serve as a terminal's number. Each link
 * points into its two terminals, so Remove has to run while the terminal is still alive.
 */
#include "Bench.h"

#include "Gbk.h"
#include "Terminal.h"

#include <algorithm>

CBench::CBench(std::function<qint64()> monotonicMs, QObject *parent)
    : QObject(parent), m_monotonicMs(std::move(monotonicMs))
{
}

CBench::~CBench()
{
    // The links go while the bench is still whole, before its members and signal connections are
    // torn down.
    m_links.clear();
}

int CBench::FreeNumber() const
{
    // Numbers given up by Remove are used again: with 1 and 3 taken, the search stops at 2.
    int number = 1;
    while (Terminal(number))
        ++number;
    return number;
}

void CBench::Add(int number, CTerminal *terminal)
{
    m_terminals.push_back({number, terminal});
    // The order matters beyond display, because BenchReportHtml matches its facts to this list by
    // position.
    std::sort(m_terminals.begin(), m_terminals.end(),
              [](const BenchTerminal &a, const BenchTerminal &b) { return a.number < b.number; });
    connect(terminal, &CTerminal::changed, this, &CBench::changed);
    connect(terminal, &CTerminal::portStateChanged, this, &CBench::changed);
    // The entry is searched for on each report, since sorting and erasing move entries and a kept
    // reference would go stale.
    connect(&terminal->Session(), &CTerminalSession::reportReceived, this, [this, terminal] {
        for (BenchTerminal &t : m_terminals) {
            if (t.terminal == terminal)
                t.lastAnswerMs = m_monotonicMs();
        }
    });
    emit membersChanged();
}

QString CBench::OpenRefusal(const CTerminal *terminal) const
{
    const COperatorText &serialNo = terminal->Session().Inputs().serialNo;
    // A number that cannot be encoded has no bytes to compare, so it is no ground for refusal
    // here.
    if (!serialNo.Encodable())
        return QString();
    const int holder = SerialNoHolder(terminal, serialNo.gbk);
    if (holder == 0)
        return QString();
    const QString shown = serialNo.gbk.isEmpty() ? tr("（空）") : QStringLiteral("“%1”").arg(Gbk::ToUnicode(serialNo.gbk));
    return tr("序列号%1已由窗口[%2]的终端使用：两个终端的结果日志会写进同一个文件。"
              "请先为本窗口输入另一个序列号，再打开串口。")
        .arg(shown)
        .arg(holder);
}

std::optional<qint64> CBench::SecondsSinceAnswer(const BenchTerminal &t) const
{
    if (t.lastAnswerMs < 0)
        return std::nullopt;
    // Whole seconds, rounded down: 1999 ms gives 1.
    return (m_monotonicMs() - t.lastAnswerMs) / 1000;
}

void CBench::Remove(CTerminal *terminal)
{
    const auto uses = [terminal](const std::unique_ptr<CMessageLink> &link) {
        return link->From().terminal == terminal || link->To().terminal == terminal;
    };
    // Links are finished before one is erased, while the terminal is still listed.
    for (const auto &link : m_links) {
        if (uses(link))
            link->Finish();
    }
    m_links.erase(std::remove_if(m_links.begin(), m_links.end(), uses), m_links.end());
    m_terminals.erase(std::remove_if(m_terminals.begin(), m_terminals.end(),
                                     [terminal](const BenchTerminal &t) { return t.terminal == terminal; }),
                      m_terminals.end());
    // Undoes the connections made by Add; left in place, they would double each signal if the
    // terminal were added again.
    disconnect(terminal, nullptr, this, nullptr);
    disconnect(&terminal->Session(), nullptr, this, nullptr);
    emit membersChanged();
}

CTerminal *CBench::Terminal(int number) const
{
    for (const BenchTerminal &t : m_terminals) {
        if (t.number == number)
            return t.terminal;
    }
    return nullptr;
}

int CBench::NumberOf(const CTerminal *terminal) const
{
    for (const BenchTerminal &t : m_terminals) {
        if (t.terminal == terminal)
            return t.number;
    }
    return 0;
}

int CBench::SerialNoHolder(const CTerminal *asker, const QByteArray &serialNo) const
{
    for (const BenchTerminal &t : m_terminals) {
        const COperatorText &other = t.terminal->Session().Inputs().serialNo;
        // A terminal that awaits its device counts as a holder too; just a closed one gives its
        // number up.
        if (t.terminal != asker && t.terminal->State() != CTerminal::PortState::Closed && other.Encodable()
            && other.gbk == serialNo)
            return t.number;
    }
    return 0;
}

QString CBench::AddLink(int fromNumber, int toNumber)
{
    CTerminal *from = Terminal(fromNumber);
    CTerminal *to = Terminal(toNumber);
    if (!from || !to)
        return tr("没有窗口[%1]。").arg(from ? toNumber : fromNumber);
    if (from == to)
        return tr("链路的两端须是两个终端。");
    for (CTerminal *end : {from, to}) {
        if (end->Session().LocalAddress() == 0)
            return tr("窗口[%1]的终端地址未知：请先做IC检测。").arg(NumberOf(end));
    }
    // The limit is on sending alone: 1 to 3 and 2 to 3 may stand together, and so may 3 to 1.
    for (const auto &link : m_links) {
        if (link->From().terminal == from)
            return tr("窗口[%1]已有一条发出的链路。").arg(fromNumber);
    }
    const LinkEnd fromEnd{&from->Session(), &from->Evidence(), fromNumber, from};
    const LinkEnd toEnd{&to->Session(), &to->Evidence(), toNumber, to};
    m_links.push_back(std::make_unique<CMessageLink>(fromEnd, toEnd, m_monotonicMs));
    connect(m_links.back().get(), &CMessageLink::changed, this, &CBench::changed);
    emit membersChanged();
    return QString();
}

void CBench::RemoveLink(int index)
{
    if (index < 0 || index >= int(m_links.size()))
        return;
    m_links[std::size_t(index)]->Finish();
    // Later links move down by one, so an index taken earlier no longer fits.
    m_links.erase(m_links.begin() + index);
    emit membersChanged();
}

void CBench::FinishLinks()
{
    // The links stay in the list, so their final figures can still be reported.
    for (const auto &link : m_links)
        link->Finish();
}
