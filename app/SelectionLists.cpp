// The lists the window fills for the session's inputs (response beam,
// terminal baud rate, message type, test method), and what every list
// shares: entries with values, a sorted list's order, a choice read as a
// value.

#include "SelectionLists.h"

#include "Gbk.h"
#include "Requests.h"
#include "TerminalTestDlg.h"
#include "ui_TerminalTestDlg.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace {

struct Choice {
    const char *label;   // source text, translated where shown
    int value;
};

// Added in this order; the list sorts itself and shows 代码, 汉字, 混发.
const Choice kMessageTypes[] = {
    {QT_TRANSLATE_NOOP("CTerminalTestDlg", "混发"), int(MessageType::Mixed)},
    {QT_TRANSLATE_NOOP("CTerminalTestDlg", "代码"), int(MessageType::Code)},
    {QT_TRANSLATE_NOOP("CTerminalTestDlg", "汉字"), int(MessageType::Chinese)},
};

const Choice kTestMethods[] = {
    {QT_TRANSLATE_NOOP("CTerminalTestDlg", "普通模式"), int(TestMethod::Normal)},
    {QT_TRANSLATE_NOOP("CTerminalTestDlg", "连续通信"), int(TestMethod::ContinuousMessage)},
    {QT_TRANSLATE_NOOP("CTerminalTestDlg", "连续定位"), int(TestMethod::ContinuousPositioning)},
    {QT_TRANSLATE_NOOP("CTerminalTestDlg", "混合测试"), int(TestMethod::Mixed)},
};

// The array is taken by reference so that its length N is deduced. Labels are translated at the
// call, so the translation must be installed before a list is filled.
template <std::size_t N>
QList<ListEntry> TranslatedEntries(const Choice (&choices)[N])
{
    QList<ListEntry> entries;
    for (const Choice &choice : choices)
        entries.append({CTerminalTestDlg::tr(choice.label), choice.value});
    return entries;
}

char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Orders two GBK labels byte by byte: negative when `a` comes first, zero when they match apart
// from ASCII case.
int CompareFolded(const QByteArray &a, const QByteArray &b)
{
    const int n = int(qMin(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        // GBK lead bytes are above 0x7F and would be negative in a signed char, which would put
        // Chinese labels before ASCII ones.
        const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // With a common prefix the shorter label comes first: "AB" against "ABC" gives 2 - 3 = -1.
    return int(a.size()) - int(b.size());
}

// Finds the insertion index by scanning from the top, which relies on the entries already in the
// list being in order. A label equal to existing ones goes after them, because the scan also
// passes over a result of 0.
int SortedPosition(const QComboBox *list, const QString &label)
{
    const QByteArray gbk = Gbk::FromUnicode(label);
    int index = 0;
    while (index < list->count() && CompareFolded(Gbk::FromUnicode(list->itemText(index)), gbk) <= 0)
        ++index;
    return index;
}

} // namespace

void FillSelectionList(QComboBox *list, const QList<ListEntry> &entries, const QVariant &value, int fallback)
{
    // Holds the list's signals back until the function returns, so clearing, inserting and
    // selecting all stay silent.
    const QSignalBlocker quiet(list);
    list->clear();
    const bool sorted = list->property("sorted").toBool();
    for (const ListEntry &entry : entries)
        list->insertItem(sorted ? SortedPosition(list, entry.label) : list->count(), entry.label, entry.value);
    const int index = list->findData(value);
    // `fallback` is a position in the list as shown, so in a sorted list it counts after sorting.
    // On an empty list a fallback of 0 fails 0 < 0 and nothing is selected (-1).
    list->setCurrentIndex(index >= 0 ? index : (fallback < list->count() ? fallback : -1));
}

QVariant ChosenValue(const QComboBox *list)
{
    // With no selection the index is -1 and the result an invalid QVariant, which callers here
    // turn into 0 through toInt().
    return list->itemData(list->currentIndex());
}

QList<ListEntry> NumberEntries(std::initializer_list<int> numbers)
{
    QList<ListEntry> entries;
    for (int n : numbers)
        entries.append({QString::number(n), n});
    return entries;
}

// Filling raises no signals, so the session would not learn the initial selections without the
// ReadChoices() at the end.
void CTerminalTestDlg::FillLists()
{
    FillSelectionList(m_pUi->IDC_BEAM, NumberEntries({0, 1, 2, 3, 4, 5, 6}), 1, 1);
    FillSelectionList(m_pUi->IDC_BAUD_NEW, NumberEntries({1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}),
                      19200, 3);
    FillSelectionList(m_pUi->IDC_MSG_TYPE, TranslatedEntries(kMessageTypes), int(MessageType::Mixed), 0);
    FillSelectionList(m_pUi->IDC_TEST_METHOD, TranslatedEntries(kTestMethods), int(TestMethod::Normal), 0);
    ReadChoices();
}

// What the lists hold is the session's the moment the operator chooses it.
void CTerminalTestDlg::ReadChoices()
{
    COperatorInputs &inputs = m_session.Inputs();
    // Beam and baud rate are kept as decimal text, 19200 as "19200", while the message type is
    // kept as its enum value.
    inputs.beam = QByteArray::number(ChosenValue(m_pUi->IDC_BEAM).toInt());
    inputs.baudNew = QByteArray::number(ChosenValue(m_pUi->IDC_BAUD_NEW).toInt());
    inputs.msgType = MessageType(ChosenValue(m_pUi->IDC_MSG_TYPE).toInt());
}

void CTerminalTestDlg::OnTestMethodChange()
{
    // The session goes first: the controls are then enabled by the method its scheduler reports as
    // running, not by the list's choice.
    m_session.OnTestMethodChange(TestMethod(ChosenValue(m_pUi->IDC_TEST_METHOD).toInt()));
    ShowTestMethodControls();
}

// A method the list does not hold changes neither the selection nor the session.
void CTerminalTestDlg::SelectTestMethod(TestMethod method)
{
    QComboBox *methods = m_pUi->IDC_TEST_METHOD;
    const int index = methods->findData(int(method));
    if (index < 0)
        return;
    methods->setCurrentIndex(index);
    // Called directly because setCurrentIndex() signals no change when the method is already the
    // current entry.
    OnTestMethodChange();
}

// A running test owns the inputs it reads and the single request it repeats.
void CTerminalTestDlg::ShowTestMethodControls()
{
    const TestMethod running = m_session.Scheduler().Running();
    m_pUi->IDC_TEST_FREQ->setEnabled(running == TestMethod::Normal);
    m_pUi->IDC_MSG_ONCE->setEnabled(running != TestMethod::ContinuousMessage && running != TestMethod::Mixed);
    m_pUi->IDC_POS_ONCE->setEnabled(running != TestMethod::ContinuousPositioning && running != TestMethod::Mixed);
}
