// The lists the window fills for the session's inputs (response beam,
// terminal baud rate, message type, test method).

#include "SelectionLists.h"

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

template <std::size_t N>
QList<ListEntry> TranslatedEntries(const Choice (&choices)[N])
{
    QList<ListEntry> entries;
    for (const Choice &choice : choices)
        entries.append({CTerminalTestDlg::tr(choice.label), choice.value});
    return entries;
}

} // namespace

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
    inputs.beam = QByteArray::number(ChosenValue(m_pUi->IDC_BEAM).toInt());
    inputs.baudNew = QByteArray::number(ChosenValue(m_pUi->IDC_BAUD_NEW).toInt());
    inputs.msgType = MessageType(ChosenValue(m_pUi->IDC_MSG_TYPE).toInt());
}

void CTerminalTestDlg::OnTestMethodChange()
{
    m_session.OnTestMethodChange(TestMethod(ChosenValue(m_pUi->IDC_TEST_METHOD).toInt()));
    ShowTestMethodControls();
}

void CTerminalTestDlg::SelectTestMethod(TestMethod method)
{
    QComboBox *methods = m_pUi->IDC_TEST_METHOD;
    const int index = methods->findData(int(method));
    if (index < 0)
        return;
    methods->setCurrentIndex(index);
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
