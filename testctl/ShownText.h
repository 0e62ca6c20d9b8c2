#pragma once
// A text that a view shows, with the number of its last change. A view
// shows it when the number has moved since it last looked, so a text set
// thousands of times a second costs one widget update per refresh, and a
// view can tell a new text from one it has already shown or that the
// operator has since typed over.

#include <QByteArray>
#include <cstdint>
#include <utility>

class CShownText {
public:
    CShownText() = default;
    explicit CShownText(const QByteArray &initial) : m_text(initial) {}

    // By value: a text made for the purpose moves in without a copy.
    void Set(QByteArray text)
    {
        m_text = std::move(text);
        ++m_nChange;
    }
    const QByteArray &Text() const { return m_text; }
    std::uint64_t Change() const { return m_nChange; }

private:
    QByteArray m_text;
    std::uint64_t m_nChange = 0;
};
