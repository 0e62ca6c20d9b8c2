// The window toolkit services every handler uses, over Qt widgets. Texts
// cross here between the console's GBK bytes and the widgets' QString.

#include "TerminalTestDlg.h"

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
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTimer>
#include <climits>
#include <utility>

namespace {

// The original platform's timers never tick faster than this; a period of
// 0 would otherwise spin the event loop.
constexpr unsigned kMinTimerMs = 10;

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
        const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
        const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return int(a.size()) - int(b.size());
}

bool StartsWithFolded(const QByteArray &text, const QByteArray &prefix)
{
    return text.size() >= prefix.size() && CompareFolded(text.left(prefix.size()), prefix) == 0;
}

QByteArray ItemText(const QComboBox *list, int index)
{
    return Gbk::FromUnicode(list->itemText(index));
}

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
        lines += qMax(1, block.layout()->lineCount());
    }
    return lines;
}

void MoveCaretToSelectionEnd(QPlainTextEdit *box)
{
    QTextCursor caret = box->textCursor();
    caret.setPosition(caret.selectionEnd());
    box->setTextCursor(caret);
    box->ensureCursorVisible();
}

void MoveCaretToSelectionEnd(QLineEdit *edit)
{
    if (!edit->hasSelectedText())
        return;
    const int end = edit->selectionEnd();
    edit->deselect();
    edit->setCursorPosition(end);
}

} // namespace

// Whoever is handed the widget finds the text the window means in it. The
// window itself is never const, so showing a kept text here is sound. The
// services below reach their widgets through m_controls: a button or a
// list never holds a kept text, and the raw display asks for a button's
// state once a byte.
QWidget *CTerminalTestDlg::GetDlgItem(int id) const
{
    if (m_pendingTexts.contains(id))
        const_cast<CTerminalTestDlg *>(this)->ShowPendingText(id);
    return m_controls.value(id);
}

void CTerminalTestDlg::SetDlgItemText(int id, const QByteArray &gbkText)
{
    if (DefersText(id)) {
        m_pendingTexts.insert(id, AsControlHolds(m_controls.value(id), gbkText));
        QueueTextRefresh();
        return;
    }
    SyncRawDisplay(id);
    QWidget *w = m_controls.value(id);
    if (auto *box = qobject_cast<QPlainTextEdit *>(w))
        box->setPlainText(ToEditorText(gbkText));
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(Gbk::ToUnicode(gbkText));
    else if (auto *label = qobject_cast<QLabel *>(w))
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
    if (const auto kept = m_pendingTexts.constFind(id); kept != m_pendingTexts.cend())
        return kept->text;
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
    if (auto *list = qobject_cast<const QComboBox *>(w))
        return Gbk::FromUnicode(list->currentText());
    return {};
}

void CTerminalTestDlg::InsertAtCaret(int id, const QByteArray &gbkText)
{
    QWidget *w = m_controls.value(id);
    if (!qobject_cast<QPlainTextEdit *>(w) && !qobject_cast<QLineEdit *>(w))
        return;
    if (DefersText(id)) {
        auto kept = m_pendingTexts.find(id);
        if (kept == m_pendingTexts.end())
            kept = m_pendingTexts.insert(id, CurrentText(w));
        InsertIntoText(*kept, w, gbkText);
        QueueTextRefresh();
        return;
    }
    SyncRawDisplay(id);
    if (auto *box = qobject_cast<QPlainTextEdit *>(w)) {
        QTextDocument *doc = box->document();
        const bool undo = doc->isUndoRedoEnabled();
        doc->setUndoRedoEnabled(false);
        QTextCursor caret = box->textCursor();
        caret.insertText(ToEditorText(gbkText));
        box->setTextCursor(caret);
        doc->setUndoRedoEnabled(undo);
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->insert(Gbk::ToUnicode(gbkText));
    }
}

void CTerminalTestDlg::CancelSelection(int id)
{
    SyncControl(id);
    QWidget *w = m_controls.value(id);
    if (auto *box = qobject_cast<QPlainTextEdit *>(w))
        MoveCaretToSelectionEnd(box);
    else if (auto *edit = qobject_cast<QLineEdit *>(w))
        MoveCaretToSelectionEnd(edit);
}

int CTerminalTestDlg::GetLineCount(int id) const
{
    SyncControl(id);
    const QWidget *w = m_controls.value(id);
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
    SyncControl(id);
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
    const int index = list->property("sorted").toBool() ? SortedPosition(list, gbkText) : list->count();
    list->insertItem(index, Gbk::ToUnicode(gbkText));
}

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

void CTerminalTestDlg::SetTimer(int id, unsigned periodMs)
{
    QTimer *&timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        timer->setTimerType(Qt::PreciseTimer);
        connect(timer, &QTimer::timeout, this, [this, id] { OnTimer(id); });
    }
    timer->start(int(qBound(kMinTimerMs, periodMs, unsigned(INT_MAX))));
}

void CTerminalTestDlg::KillTimer(int id)
{
    if (QTimer *timer = m_timers.value(id))
        timer->stop();
}

bool CTerminalTestDlg::IsTimerRunning(int id) const
{
    const QTimer *timer = m_timers.value(id);
    return timer && timer->isActive();
}

void CTerminalTestDlg::MessageBox(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, this);
    box.exec();
}

void CTerminalTestDlg::ShowNotice(const QString &text)
{
    m_pNoticeLine->setText(text);
}

void CTerminalTestDlg::ClearNotice()
{
    m_pNoticeLine->clear();
}

// The box's text and the bytes received are one stream: anything that
// reads, replaces or counts the box sees every byte received so far. The
// window itself is never const, so showing the bytes from a reading
// service is sound.
void CTerminalTestDlg::SyncRawDisplay(int id) const
{
    if (id == IDC_RAW_RECV && !m_strRawPending.isEmpty())
        const_cast<CTerminalTestDlg *>(this)->FlushRawDisplay();
}

bool CTerminalTestDlg::DefersText(int id) const
{
    return id != IDC_RAW_RECV && TakesTextLate(m_controls.value(id));
}

void CTerminalTestDlg::QueueTextRefresh()
{
    if (!m_pTextRefreshTimer) {
        m_pTextRefreshTimer = new QTimer(this);
        m_pTextRefreshTimer->setSingleShot(true);
        m_pTextRefreshTimer->setInterval(kRefreshMs);   // with the raw box's batches: one picture shows both
        connect(m_pTextRefreshTimer, &QTimer::timeout, this, &CTerminalTestDlg::RefreshDisplays);
        GateOperatorInput();
    }
    if (!m_pTextRefreshTimer->isActive())
        m_pTextRefreshTimer->start();
}

void CTerminalTestDlg::ShowPendingText(int id)
{
    const auto kept = m_pendingTexts.constFind(id);
    if (kept == m_pendingTexts.cend())
        return;
    const CControlText text = *kept;
    m_pendingTexts.erase(kept);
    ShowText(m_controls.value(id), text);
    if (m_pendingTexts.isEmpty())
        m_pTextRefreshTimer->stop();
}

void CTerminalTestDlg::ShowPendingTexts()
{
    if (m_pTextRefreshTimer)
        m_pTextRefreshTimer->stop();   // shown with the raw bytes' refresh
    const QHash<int, CControlText> pending = std::exchange(m_pendingTexts, {});
    for (auto kept = pending.cbegin(); kept != pending.cend(); ++kept)
        ShowText(m_controls.value(kept.key()), kept.value());
}

void CTerminalTestDlg::GateOperatorInput()
{
    auto *gate = new CTextInputGate([this](int id) { ShowPendingText(id); });
    m_pTextInputGate.reset(gate);
    for (auto control = m_controls.cbegin(); control != m_controls.cend(); ++control) {
        if (DefersText(control.key()))
            gate->Watch(control.value(), control.key());
    }
}

void CTerminalTestDlg::SyncControl(int id) const
{
    SyncRawDisplay(id);
    if (m_pendingTexts.contains(id))
        const_cast<CTerminalTestDlg *>(this)->ShowPendingText(id);
}
