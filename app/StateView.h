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

class QWidget;

class CStateView {
public:
    using TextSetter = std::function<void(QWidget *control, const QByteArray &gbkText)>;
    explicit CStateView(TextSetter setText) : m_setText(std::move(setText)) {}

    // The control starts out showing what it shows; the text's next change
    // is the first one the view puts there.
    // A setter of its own serves a text that is not GBK.
    void Bind(QWidget *control, const CShownText &text, TextSetter setText = {});
    // The operator has changed the control: what the session had for it
    // is older than what the control now holds.
    void OperatorEdited(const QWidget *control);
    void Refresh();

private:
    struct CBinding {
        QWidget *control;
        const CShownText *text;
        std::uint64_t shownChange;
        TextSetter setText;
    };
    TextSetter m_setText;
    QList<CBinding> m_bindings;
};
