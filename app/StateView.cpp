#include "StateView.h"

void CStateView::Bind(QWidget *control, const CShownText &text, TextSetter setText)
{
    m_bindings.append({control, &text, text.Change(), setText ? std::move(setText) : m_setText});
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
        binding.shownChange = binding.text->Change();
        binding.setText(binding.control, binding.text->Text());
    }
}
