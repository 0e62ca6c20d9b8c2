// The window toolkit services every handler uses, over Qt widgets. Texts
// cross here between the console's GBK bytes and the widgets' QString.

#include "TerminalTestDlg.h"

#include "EditorText.h"
#include "Gbk.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTextBlock>

namespace {

// Changes only the bytes 'A' to 'Z', whatever the locale: 'Q' becomes 'q', while digits and bytes
// from 0x80 up come back as they are.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// Sorted lists order their items by GBK bytes with ASCII letters folded,
// which puts Chinese texts in pinyin order.
int CompareFolded(const QByteArray &a, const QByteArray &b)
{
    const int n = int(qMin(a.size(), b.size()));
    for (int i = 0; i < n; ++i) {
        // Compared as unsigned, because a signed char would turn a byte such as 0xB0 into -80 and
        // put Chinese texts before the ASCII ones.
        const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one text begins with the other, the shorter comes first: "AB" against "abc" gives 2 - 3
    // = -1. Zero therefore means the same length and the same bytes apart from letter case.
    return int(a.size()) - int(b.size());
}

// Matches "COM10" against the prefix "com1". An empty prefix matches every text.
bool StartsWithFolded(const QByteArray &text, const QByteArray &prefix)
{
    return text.size() >= prefix.size() && CompareFolded(text.left(prefix.size()), prefix) == 0;
}

QByteArray ItemText(const QComboBox *list, int index)
{
    return Gbk::FromUnicode(list->itemText(index));
}

// Walks past every item that sorts before or equal to the new text, so equals keep their order of
// arrival: "B" added to "a", "b", "c" gets index 2. The result is right only if the list is
// already in this order.
int SortedPosition(const QComboBox *list, const QByteArray &gbkText)
{
    int index = 0;
    while (index < list->count() && CompareFolded(ItemText(list, index), gbkText) <= 0)
        ++index;
    return index;
}

// Lines as the box shows them, each wrapped line counted.
int VisualLineCount(const QPlainTextEdit *box)
{
    QTextDocument *doc = box->document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    int lines = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);   // lays the block out if it is not yet
        // A block whose layout reports no lines still counts as one, so an empty box, which holds
        // one empty block, gives 1.
        lines += qMax(1, block.layout()->lineCount());
    }
    return lines;
}

void MoveCaretToSelectionEnd(QPlainTextEdit *box)
{
    // textCursor() returns a copy, so nothing changes in the box until setTextCursor. Moving the
    // copy without keeping its anchor is what drops the selection.
    QTextCursor caret = box->textCursor();
    caret.setPosition(caret.selectionEnd());
    box->setTextCursor(caret);
    box->ensureCursorVisible();
}

void MoveCaretToSelectionEnd(QLineEdit *edit)
{
    if (!edit->hasSelectedText())
        return;
    // Read before deselect(), after which selectionEnd() would return -1.
    const int end = edit->selectionEnd();
    edit->deselect();
    edit->setCursorPosition(end);
}

} // namespace

// Pending received bytes are shown first, so a caller that reads the receive box directly finds
// them there. An id with no control gives null.
QWidget *CTerminalTestDlg::GetDlgItem(int id) const
{
    SyncRawDisplay(id);
    return m_controls.value(id);
}

void CTerminalTestDlg::SetDlgItemText(int id, const QByteArray &gbkText)
{
    // Done before the text is replaced, so that bytes received earlier do not turn up behind the
    // new text.
    SyncRawDisplay(id);
    ShowControlText(m_controls.value(id), gbkText);
}

// The caret of an edit box filled by the program stands at the start, as on
// the original platform: a long text shows its beginning.
void CTerminalTestDlg::ShowControlText(QWidget *w, const QByteArray &gbkText)
{
    // The setters below emit textChanged before they return, so a directly connected handler sees
    // the flag as true. The earlier value comes back on leaving, which keeps nested calls correct.
    const QScopedValueRollback<bool> programSet(m_bProgramSetsText, true);
    // The first class that fits decides. A null widget, another kind of control or a list that is
    // not editable is left alone.
    if (auto *box = qobject_cast<QPlainTextEdit *>(w)) {
        box->setPlainText(ToEditorText(gbkText));
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->setText(Gbk::ToUnicode(gbkText));
        // QLineEdit::setText leaves the caret at the end, whereas setPlainText already puts it at
        // the start.
        edit->setCursorPosition(0);
    } else if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(Gbk::ToUnicode(gbkText));
    else if (auto *button = qobject_cast<QAbstractButton *>(w))
        button->setText(Gbk::ToUnicode(gbkText));
    else if (auto *group = qobject_cast<QGroupBox *>(w))
        group->setTitle(Gbk::ToUnicode(gbkText));
    else if (auto *list = qobject_cast<QComboBox *>(w); list && list->isEditable())
        list->setEditText(Gbk::ToUnicode(gbkText));
}

QByteArray CTerminalTestDlg::GetDlgItemText(int id) const
{
    SyncRawDisplay(id);
    const QWidget *w = m_controls.value(id);
    if (auto *box = qobject_cast<const QPlainTextEdit *>(w))
        return FromEditorText(box->toPlainText());
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return Gbk::FromUnicode(edit->text());
    if (auto *label = qobject_cast<const QLabel *>(w))
        return Gbk::FromUnicode(label->text());
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return Gbk::FromUnicode(button->text());
    if (auto *group = qobject_cast<const QGroupBox *>(w))
        return Gbk::FromUnicode(group->title());
    // Unlike ShowControlText, this takes a list of either kind: currentText() is the typed text of
    // an editable one and the chosen item of a fixed one.
    if (auto *list = qobject_cast<const QComboBox *>(w))
        return Gbk::FromUnicode(list->currentText());
    return {};
}

void CTerminalTestDlg::CancelSelection(int id)
{
    SyncRawDisplay(id);
    QWidget *w = m_controls.value(id);
    if (auto *box = qobject_cast<QPlainTextEdit *>(w))
        MoveCaretToSelectionEnd(box);
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        MoveCaretToSelectionEnd(edit);
}

int CTerminalTestDlg::GetLineCount(int id) const
{
    SyncRawDisplay(id);
    const QWidget *w = m_controls.value(id);
    // Wrapped lines are counted, so the result for the same text can change with the width of the
    // box.
    if (auto *box = qobject_cast<const QPlainTextEdit *>(w))
        return VisualLineCount(box);
    return qobject_cast<const QLineEdit *>(w) ? 1 : 0;
}

bool CTerminalTestDlg::IsDlgButtonChecked(int id) const
{
    const auto *button = qobject_cast<const QAbstractButton *>(m_controls.value(id));
    return button && button->isChecked();
}

void CTerminalTestDlg::EnableDlgItem(int id, bool enable)
{
    if (QWidget *w = m_controls.value(id))
        w->setEnabled(enable);
}

bool CTerminalTestDlg::IsDlgItemEnabled(int id) const
{
    const QWidget *w = m_controls.value(id);
    return w && w->isEnabled();
}

void CTerminalTestDlg::ResetList(int id)
{
    if (auto *list = qobject_cast<QComboBox *>(m_controls.value(id))) {
        // clear() would otherwise announce the lost selection to whoever listens to the list. The
        // blocker lifts itself at the end of the scope.
        const QSignalBlocker quiet(list);
        list->clear();
    }
}

void CTerminalTestDlg::AddListItem(int id, const QByteArray &gbkText)
{
    auto *list = qobject_cast<QComboBox *>(m_controls.value(id));
    if (!list)
        return;
    const QSignalBlocker quiet(list);
    // A list without the "sorted" property reads as false and gets its items appended in the order
    // of the calls.
    const int index = list->property("sorted").toBool() ? SortedPosition(list, gbkText) : list->count();
    list->insertItem(index, Gbk::ToUnicode(gbkText));
}

// Takes the first match from the top, not the closest: with "COM10" above "COM1", the prefix
// "COM1" selects "COM10". Without a match it returns -1 and the selection stays as it was.
int CTerminalTestDlg::SelectListPrefix(int id, const QByteArray &gbkPrefix)
{
    auto *list = qobject_cast<QComboBox *>(m_controls.value(id));
    if (!list)
        return -1;
    for (int index = 0; index < list->count(); ++index) {
        if (StartsWithFolded(ItemText(list, index), gbkPrefix)) {
            SelectListIndex(id, index);
            return index;
        }
    }
    return -1;
}

void CTerminalTestDlg::SelectListIndex(int id, int index)
{
    if (auto *list = qobject_cast<QComboBox *>(m_controls.value(id))) {
        const QSignalBlocker quiet(list);
        // An index outside the list clears the selection: with three items, 3 becomes -1, just as
        // -5 does.
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    }
}

int CTerminalTestDlg::GetListSelection(int id) const
{
    const auto *list = qobject_cast<const QComboBox *>(m_controls.value(id));
    return list ? list->currentIndex() : -1;
}

QByteArray CTerminalTestDlg::GetListItemText(int id, int index) const
{
    const auto *list = qobject_cast<const QComboBox *>(m_controls.value(id));
    // GetSelectedItemText relies on this check, since GetListSelection hands it -1 when nothing is
    // selected.
    if (!list || index < 0 || index >= list->count())
        return {};
    return ItemText(list, index);
}

// Text typed into an editable list that names no item leaves the last
// chosen item in force.
QByteArray CTerminalTestDlg::GetSelectedItemText(int id) const
{
    return GetListItemText(id, GetListSelection(id));
}

void CTerminalTestDlg::MessageBox(const QString &text)
{
    // exec() returns only when the box is dismissed, so the box can live on the stack. Timers and
    // other events still run meanwhile, and the caller's state may have changed by the time it
    // goes on.
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, this);
    box.exec();
}

// The box's text and the bytes received are one stream: anything that
// reads, replaces or counts the box sees every byte received so far. The
// window itself is never const, so showing the bytes from a reading
// service is sound.
void CTerminalTestDlg::SyncRawDisplay(int id) const
{
    // Other ids and an empty buffer cost only this test, so services can call it first for
    // whatever control they are given.
    if (id == IDC_RAW_RECV && !m_strRawPending.isEmpty())
        const_cast<CTerminalTestDlg *>(this)->FlushRawDisplay();
}
