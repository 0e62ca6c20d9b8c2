#pragma once
// Shows the session's texts in their controls. Each control is bound to one
// text of the session; a refresh puts into the control every text that has
// changed since it was last shown there, and nothing else. A text that the
// operator has typed over since is not put back: only a newer text from
// the session replaces what the operator wrote.

#include "ShownText.h"

#include <QList>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

class CStateView {
public:
    using TextSetter = std::function<void(const QByteArray &text)>;

    // The control starts out showing what it shows; the text's next change
    // is the first one the view puts there. The texts are GBK, each shown
    // as its kind of control shows a text; the program's own text raises
    // none of the control's change signals, so that what does is the
    // operator's.
    void Bind(QLabel *label, const CShownText &text);
    void Bind(QLineEdit *edit, const CShownText &text);
    void Bind(QPlainTextEdit *box, const CShownText &text);
    // A text shown its own way (one that is not GBK).
    void Bind(QWidget *control, const CShownText &text, TextSetter setText);
    // The operator has changed the control: what the session had for it
    // is older than what the control now holds.
    void OperatorEdited(const QWidget *control);
    void Refresh();

private:
    struct CBinding {
        const QWidget *control;
        const CShownText *text;
        std::uint64_t shownChange;
        TextSetter setText;
    };
    QList<CBinding> m_bindings;
};
