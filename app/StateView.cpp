/*
 * Keeps, for each bound control, the change count of its text when last shown, and on refresh runs
 * the control's setter only where the count has moved. The typed overloads wrap their conversion
 * in a setter and pass it to the general one, which stores the binding.
 */
#include "StateView.h"

#include "EditorText.h"
#include "Gbk.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

void CStateView::Bind(QLabel *label, const CShownText &text)
{
    Bind(label, text, [label](const QByteArray &gbk) { label->setText(Gbk::ToUnicode(gbk)); });
}

// The caret of an edit box filled by the program stands at the start, as on
// the original platform: a long text shows its beginning.
void CStateView::Bind(QLineEdit *edit, const CShownText &text)
{
    Bind(edit, text, [edit](const QByteArray &gbk) {
        const QSignalBlocker quiet(edit);
        edit->setText(Gbk::ToUnicode(gbk));
        edit->setCursorPosition(0);
    });
}

void CStateView::Bind(QPlainTextEdit *box, const CShownText &text)
{
    Bind(box, text, [box](const QByteArray &gbk) {
        const QSignalBlocker quiet(box);
        box->setPlainText(ToEditorText(gbk));
    });
}

// Only the text's address is kept, so the text must outlive the view's use of it.
void CStateView::Bind(QWidget *control, const CShownText &text, TextSetter setText)
{
    m_bindings.append({control, &text, text.Change(), std::move(setText)});
}

void CStateView::OperatorEdited(const QWidget *control)
{
    for (CBinding &binding : m_bindings) {
        if (binding.control == control)
            binding.shownChange = binding.text->Change();
    }
}

void CStateView::Refresh()
{
    for (CBinding &binding : m_bindings) {
        if (binding.text->Change() == binding.shownChange)
            continue;
        // The count is taken before the setter runs, so a change made meanwhile is picked up by
        // the next refresh.
        binding.shownChange = binding.text->Change();
        binding.setText(binding.text->Text());
    }
}
