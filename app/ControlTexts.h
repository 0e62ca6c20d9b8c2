#pragma once
// Texts that the program gives labels and edit boxes wait in the window's
// state until its next refresh shows them: a report stream changes them
// thousands of times a second, and laying a widget's text out each time
// costs more than the report itself. These helpers keep such a text exactly
// as the widget would hold it, so that reading the kept text and reading
// the widget after the refresh give the same bytes.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// Edit boxes of the original platform hold CR LF between lines, and the
// console reads and writes their texts that way.
QString ToEditorText(const QByteArray &gbkText);
QByteArray FromEditorText(QString text);

// Labels, one-line edits and multi-line boxes take their texts late.
bool TakesTextLate(const QWidget *control);

// A text as the control holds it: what it shows, with its caret in
// characters, and the GBK bytes it gives back, with the caret in bytes.
struct CControlText {
    QString shown;
    QByteArray text;
    int shownCaret = 0;
    int caret = 0;
};

// What the control would hold after being given these bytes; the caret at
// the start.
CControlText AsControlHolds(const QWidget *control, const QByteArray &gbkText);
// The control's own text and caret, any selection taken out as the next
// insertion replaces it.
CControlText CurrentText(const QWidget *control);
// Inserts at the caret and moves the caret after the inserted text.
void InsertIntoText(CControlText &kept, const QWidget *control, const QByteArray &gbkText);
// Puts the text and the caret into the widget.
void ShowText(QWidget *control, const CControlText &kept);

// Before the operator's key, click, drop, menu or focus reaches a control
// whose text waits, the text is shown: input always lands in the text the
// window means, never in one about to be replaced.
class CTextInputGate : public QObject {
public:
    explicit CTextInputGate(std::function<void(int)> showPendingText);
    void Watch(QWidget *control, int id);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    std::function<void(int)> m_showPendingText;
    QHash<const QObject *, int> m_ids;   // a box's viewport stands for the box
};
