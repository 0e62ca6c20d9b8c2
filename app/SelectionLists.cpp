// The three lists that the main window fills itself: response beams,
// message types and test methods.

#include "TerminalTestDlg.h"

#include "Gbk.h"

namespace {

QList<QByteArray> GbkTexts(std::initializer_list<const char *> utf8Texts)
{
    QList<QByteArray> texts;
    for (const char *text : utf8Texts)
        texts.append(Gbk::FromUnicode(QString::fromUtf8(text)));
    return texts;
}

QByteArray GbkText(const char *utf8Text)
{
    return Gbk::FromUnicode(QString::fromUtf8(utf8Text));
}

} // namespace

void CTerminalTestDlg::FillBeams()
{
    m_session.Inputs().beam = FillSelectionList(IDC_BEAM, GbkTexts({"0", "1", "2", "3", "4", "5", "6"}), "1", 1);
}

// The list sorts itself: it shows 代码, 汉字, 混发.
void CTerminalTestDlg::FillMessageTypes()
{
    FillSelectionList(IDC_MSG_TYPE, GbkTexts({"混发", "代码", "汉字"}), GbkText("混发"), 0);
    m_session.Inputs().msgType = MessageType::Mixed;
}

void CTerminalTestDlg::FillTestMethods()
{
    FillSelectionList(
        IDC_TEST_METHOD, GbkTexts({"普通模式", "连续通信", "连续定位", "混合测试"}), GbkText("普通模式"), 0);
}

// Selecting from here raises no selection-change event, so filling the test
// methods starts no test.
QByteArray CTerminalTestDlg::FillSelectionList(int id, const QList<QByteArray> &items,
                                               const QByteArray &defaultText, int fallback)
{
    ResetList(id);
    for (const QByteArray &item : items)
        AddListItem(id, item);
    if (SelectListPrefix(id, defaultText) < 0)
        SelectListIndex(id, fallback);
    return GetSelectedItemText(id);
}
