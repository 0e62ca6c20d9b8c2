#include "RawBreaks.h"

#include "RawLineRules.h"

#include <QString>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// The finder runs over at least this much of the paragraph at a time.
constexpr int kChunk = 256;

enum HexKind { kStart, kNumber, kLetter, kSpace };

// Qt's rules for digits (numbers), A to F (letters) and spaces: a break
// only after spaces, and none inside a number, which runs on over spaces
// until a letter ends it. The first character is read as a text's start
// is, outside any number.
void FollowHexadecimal(QStringView text, int upTo, CRawBreaks::HexState &state, bool *breaks)
{
    const int size = int(text.size());
    const int end = std::min(upTo + 1, size);
    // Without branches, the digits and letters coming at random, and with
    // the state in registers.
    int before = state.before;
    bool inNumber = state.inNumber;
    for (int at = state.at; at < end; ++at) {
        const QChar c = text[at];
        const bool space = c == QLatin1Char(' ');
        const bool number = !space & (c <= QLatin1Char('9'));
        const bool paired = (before != kStart) & !space;   // read by the pair rules
        breaks[at] = paired & (before == kSpace) & !(number & inNumber);
        inNumber = paired ? number : inNumber;
        before = space ? kSpace : number ? kNumber : kLetter;
    }
    state.at = std::max(state.at, end);
    state.before = before;
    state.inNumber = inNumber;
    if (state.at == size)
        breaks[size] = true;
}

// Whether the rules above are Qt's, on a text with every case in it:
// numbers alone, across spaces, cut by letters, at the start or not.
bool HexRulesAreQts()
{
    static const bool same = [] {
        const QString sample = QStringLiteral(" 0A 12 34 5F 9 AB 00 C1 23 45 6 7 8 9A BC DE F0 11 2 A3 44 ");
        for (int start = 0; start < 3; ++start) {
            const QStringView text = QStringView(sample).mid(start);
            QVarLengthArray<bool, 128> qt(text.size() + 1);
            QtLineBreaks(text, qt.data());
            QVarLengthArray<bool, 128> followed(text.size() + 1);
            followed[0] = false;
            CRawBreaks::HexState state;
            FollowHexadecimal(text, int(text.size()), state, followed.data());
            if (!std::equal(qt.begin(), qt.end(), followed.begin()))
                return false;
        }
        return true;
    }();
    return same;
}

} // namespace

// The letter is tried after each kind of unfinished number: a number the
// letter ended leaves the break before the "1" that follows.
bool LetterEndsNumbers(char16_t c)
{
    static const char *const kUnfinished[] = {"a1", "a$", "a(", "a1,", "a1)"};
    const QString after = QStringLiteral(" 1 1a");
    for (const char *unfinished : kUnfinished) {
        const QString text = QLatin1String(unfinished) + QChar(c) + after;
        bool breaks[16];
        QtLineBreaks(text, breaks);
        const int letter = int(qstrlen(unfinished));
        const bool expected[] = {false, true, false, false, false};
        if (!std::equal(expected, expected + 5, breaks + letter + 1))
            return false;
    }
    return true;
}

bool IsOwnGrapheme(char16_t c)
{
    const QString text = QLatin1Char('a') + QChar(c) + QLatin1Char('a');
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(1);
    const bool before = finder.isAtBoundary();
    finder.setPosition(2);
    return before && finder.isAtBoundary();
}

void CRawBreaks::Reset(QStringView paragraph, const bool *letters, const unsigned char *classes, bool hexadecimal)
{
    m_text = paragraph;
    const int size = int(paragraph.size());
    m_breaks.resize(size + 1);
    std::fill(m_breaks.begin(), m_breaks.end(), false);
    m_valid = 0;
    m_hexadecimal = hexadecimal && HexRulesAreQts();
    m_hex = HexState();
    m_classes = classes;
    if (m_hexadecimal)
        return;
    if (m_classes) {
        RawLineRuleBreaks(m_classes, size, m_breaks.data());
        m_valid = size;
    }
    // A letter after a form feed or vertical tab is read as the start of a
    // text, which leaves any number unfinished.
    m_lastLetter.resize(size);
    int last = 0;
    for (int i = 0; i < size; ++i) {
        const QChar before = i > 0 ? paragraph[i - 1] : QChar();
        if (letters[i] && before != QChar(0x0B) && before != QChar(0x0C))
            last = i;
        m_lastLetter[i] = last;
    }
}

void CRawBreaks::MakeValidThrough(int upTo)
{
    const int size = int(m_text.size());
    upTo = std::min(upTo, size);
    if (m_hexadecimal) {
        FollowHexadecimal(m_text, upTo, m_hex, m_breaks.data());
        m_valid = upTo;
        return;
    }
    while (m_valid < upTo)
        FindChunk();
}

// The finder runs from a letter (or the start), where the line breaking
// stands as it does at a text's start, and its breaks hold up to the last
// letter before the chunk's end, or to the end of the paragraph.
void CRawBreaks::FindChunk()
{
    const int size = int(m_text.size());
    const int from = m_valid;
    for (int chunk = kChunk;; chunk *= 2) {
        const int to = std::min(size, from + chunk);
        const int through = to == size ? size : m_lastLetter[to - 1];
        if (through <= from)
            continue;
        QVarLengthArray<bool, 1024> found(to - from + 1);
        QtLineBreaks(m_text.mid(from, to - from), found.data());
        std::copy(found.begin() + 1, found.begin() + (through - from) + 1, m_breaks.begin() + from + 1);
        m_valid = through;
        return;
    }
}

int CRawBreaks::AgreesThrough(int end) const
{
    if (m_hexadecimal || end >= int(m_text.size()))
        return end - 1;
    return end > 0 ? m_lastLetter[end - 1] : 0;
}

const bool *CRawBreaks::PrefixTail(int from, int end)
{
    m_tail.resize(end - from + 1);
    if (m_classes)
        RawLineRuleBreaks(m_classes + from, end - from, m_tail.data());
    else
        QtLineBreaks(m_text.mid(from, end - from), m_tail.data());
    return m_tail.constData();
}

