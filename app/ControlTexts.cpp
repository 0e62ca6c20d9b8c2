/*
 * Works out what a label or edit box would hold after a text is set or inserted, without touching
 * the widget, and puts the result there later. A kept text starts from AsControlHolds or
 * CurrentText, grows through InsertIntoText and reaches the widget through ShowText. It has two
 * forms, characters and GBK bytes, each with its own caret, and a change has to be made to both.
 * CTextInputGate asks for the waiting text to be shown before the operator's input arrives.
 */
#include "ControlTexts.h"

#include "Gbk.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

bool IsAscii(const QByteArray &bytes)
{
    for (char c : bytes) {
        // Plain char may be signed; without the cast a byte from 0x80 up would be negative and
        // pass for ASCII.
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool HasLineBreak(const QByteArray &bytes)
{
    return bytes.contains('\r') || bytes.contains('\n');
}

// A multi-line box breaks its line at a lone CR and at the Unicode breaks.
// Breaking them here keeps a CR at the end of one insertion and an LF at
// the start of the next two breaks, as they are in the box.
QString WithDocumentBreaks(QString text)
{
    for (QChar &c : text) {
        switch (c.unicode()) {
        case u'\r':
        case 0x2028:
        case 0x2029:
        case 0xFDD0:
        case 0xFDD1:
            c = u'\n';
            break;
        default:
            break;
        }
    }
    return text;
}

// A one-line edit takes no more characters than its limit allows.
void KeepWithin(const QLineEdit *edit, qsizetype held, CControlText &piece)
{
    // With a limit of 10 and 8 characters held, "abc" is cut to "ab". If more is held than the
    // limit allows, the room is 0, not negative.
    const qsizetype room = qMax<qsizetype>(0, edit->maxLength() - held);
    if (piece.shown.size() <= room)
        return;
    piece.shown.truncate(room);
    // The bytes are made anew from the shortened text, because the limit counts characters and a
    // Chinese character takes two bytes in GBK.
    piece.text = Gbk::FromUnicode(piece.shown);
}

// Plain ASCII, nearly every text the console sets, reads back as it went
// in; other bytes take the widget's own round trip.
CControlText OneLineText(const QByteArray &gbkText)
{
    if (IsAscii(gbkText))
        return {QString::fromLatin1(gbkText), gbkText};
    const QString shown = Gbk::ToUnicode(gbkText);
    return {shown, Gbk::FromUnicode(shown)};
}

CControlText MultiLineText(const QByteArray &gbkText)
{
    // ASCII with a line break cannot take the short way: a lone LF goes in as one byte and is read
    // back as CR LF.
    if (IsAscii(gbkText) && !HasLineBreak(gbkText))
        return {QString::fromLatin1(gbkText), gbkText};
    // CR LF has to become one LF first; the other way round its CR and its LF would count as two
    // breaks. A lone CR, as in "a\rb", reads back as "a\r\nb".
    const QString shown = WithDocumentBreaks(ToEditorText(gbkText));
    // The box's plain text gives a no-break space back as an ordinary one, so the bytes have the
    // space while the shown text keeps the original. replace() works in place, hence the copy.
    return {shown, FromEditorText(QString(shown).replace(QChar::Nbsp, u' '))};   // as the box gives it back
}

} // namespace

QString ToEditorText(const QByteArray &gbkText)
{
    return Gbk::ToUnicode(gbkText).replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

// Expects LF alone between lines: a CR already before an LF would be doubled.
QByteArray FromEditorText(QString text)
{
    return Gbk::FromUnicode(text.replace(QLatin1Char('\n'), QLatin1String("\r\n")));
}

// ShowText and CurrentText have a branch for each of these three types, and a further type would
// need its own in both.
bool TakesTextLate(const QWidget *control)
{
    return qobject_cast<const QLabel *>(control) || qobject_cast<const QLineEdit *>(control)
        || qobject_cast<const QPlainTextEdit *>(control);
}

CControlText AsControlHolds(const QWidget *control, const QByteArray &gbkText)
{
    if (qobject_cast<const QPlainTextEdit *>(control))
        return MultiLineText(gbkText);
    // The caret members keep their initial 0, which is the start of the text.
    CControlText held = OneLineText(gbkText);
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        KeepWithin(edit, 0, held);
    return held;
}

CControlText CurrentText(const QWidget *control)
{
    CControlText current;
    if (auto *box = qobject_cast<const QPlainTextEdit *>(control)) {
        const QTextCursor caret = box->textCursor();
        current.shown = box->toPlainText();
        current.shownCaret = caret.selectionStart();
        // With "cd" selected in "abcdef" the kept text is "abef" and the caret 2. The widget
        // itself is not changed.
        current.shown.remove(current.shownCaret, caret.selectionEnd() - current.shownCaret);
        current.text = FromEditorText(current.shown);
        // The byte caret is the length of the encoded text before the caret: after two Chinese
        // characters shownCaret is 2 and caret 4, and a line break adds 1 and 2.
        current.caret = int(FromEditorText(current.shown.left(current.shownCaret)).size());
    } else if (auto *edit = qobject_cast<const QLineEdit *>(control)) {
        current.shown = edit->text();
        // The cursor can stand at either end of a selection, so its start is used instead.
        current.shownCaret = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        current.shown.remove(current.shownCaret, edit->selectionLength());
        current.text = Gbk::FromUnicode(current.shown);
        current.caret = int(Gbk::FromUnicode(current.shown.left(current.shownCaret)).size());
    } else if (auto *label = qobject_cast<const QLabel *>(control)) {
        current.shown = label->text();
        current.text = Gbk::FromUnicode(current.shown);
    }
    return current;
}

void InsertIntoText(CControlText &kept, const QWidget *control, const QByteArray &gbkText)
{
    CControlText piece = AsControlHolds(control, gbkText);
    // AsControlHolds has cut the piece as if the edit were empty; this second cut allows for what
    // is already kept.
    if (auto *edit = qobject_cast<const QLineEdit *>(control))
        KeepWithin(edit, kept.shown.size(), piece);
    kept.shown.insert(kept.shownCaret, piece.shown);
    kept.text.insert(kept.caret, piece.text);
    kept.shownCaret += int(piece.shown.size());
    kept.caret += int(piece.text.size());
}

void ShowText(QWidget *control, const CControlText &kept)
{
    if (auto *box = qobject_cast<QPlainTextEdit *>(control)) {
        box->setPlainText(kept.shown);
        QTextCursor caret = box->textCursor();
        caret.setPosition(kept.shownCaret);
        box->setTextCursor(caret);   // scrolls the caret into view
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // setText leaves the cursor at the end, so the kept position has to be set afterwards.
        edit->setText(kept.shown);
        edit->setCursorPosition(kept.shownCaret);
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        label->setText(kept.shown);
    }
}

CTextInputGate::CTextInputGate(std::function<void(int)> showPendingText)
    : m_showPendingText(std::move(showPendingText))
{
}

void CTextInputGate::Watch(QWidget *control, int id)
{
    m_ids.insert(control, id);
    control->installEventFilter(this);
    // Clicks and drops on a scrolling box arrive at its viewport, so the viewport is watched too,
    // under the same id.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(control)) {
        m_ids.insert(area->viewport(), id);
        area->viewport()->installEventFilter(this);
    }
}

bool CTextInputGate::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    // An input method may ask for the caret and the text around it before a key is pressed, so it
    // must find the new text as well.
    case QEvent::InputMethodQuery:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::DragEnter:
    case QEvent::Drop:
    case QEvent::ContextMenu:
    case QEvent::FocusIn:
        if (const auto id = m_ids.constFind(watched); id != m_ids.cend())
            m_showPendingText(*id);
        break;
    default:
        break;
    }
    // The event is never swallowed: it goes on to the control, whose text has been brought up to
    // date by then. The callback runs for each such event, so it has to cope with an id that has
    // nothing waiting.
    return false;
}
