// Where the emptyings fall, worked out on scratch layouts made exactly as
// the box makes its own: exact for any font and text, and what the box
// falls back on when the line model cannot follow it.

#include "RawEmptyings.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Scratch layouts take at most this much new text at a time, and at least
// this much; in between, about what the lines still free in the box hold.
constexpr int kLayoutWindow = 1024;
constexpr int kLayoutWindowMin = 64;

// Lays out one paragraph the way the box's document layout lays out a
// block: same font, text option, line width and margin.
class CRawScratchLayout {
public:
    explicit CRawScratchLayout(const QPlainTextEdit *box)
    {
        const QTextDocument *doc = box->document();
        m_layout.setFont(doc->defaultFont());
        m_layout.setTextOption(doc->defaultTextOption());
        m_margin = doc->documentMargin();
        const QTextLayout *layout = doc->firstBlock().layout();
        m_width = layout->lineCount() > 0 ? layout->lineAt(0).width() : qreal(INT_MAX);
    }

    QList<int> LineStarts(const QString &text) const
    {
        m_layout.setText(text);
        m_layout.beginLayout();
        QList<int> starts;
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            line.setLeadingIncluded(true);
            line.setLineWidth(m_width);
            line.setPosition(QPointF(m_margin, 0));
            starts.append(line.textStart());
        }
        m_layout.endLayout();
        if (starts.isEmpty())
            starts.append(0);
        return starts;
    }

    int LineCount(const QString &text) const { return int(LineStarts(text).size()); }

private:
    mutable QTextLayout m_layout;   // one layout reused keeps its font engine
    qreal m_width = 0;
    qreal m_margin = 0;
};

// What new text can still change: lines before the last one stay as they
// are whatever is appended (lines are broken greedily); only the last, open
// line can grow or wrap.
struct CRawBoxState {
    int fixedLines = 0;
    QString openLine;
};

// The box's own layout, all blocks laid out.
CRawBoxState StateOf(const QPlainTextEdit *box)
{
    const QTextDocument *doc = box->document();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    CRawBoxState state;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        layout->blockBoundingRect(block);   // lays the block out if it is not yet
        state.fixedLines += qMax(1, block.layout()->lineCount());
    }
    --state.fixedLines;
    const QTextBlock last = doc->lastBlock();
    const QTextLayout *lines = last.layout();
    if (lines->lineCount() > 0)
        state.openLine = last.text().mid(lines->lineAt(lines->lineCount() - 1).textStart());
    return state;
}

// `run` laid out has `starts.size()` >= `needed` lines: the shortest prefix
// of at least `shortest` characters that has `needed` lines, or `guess`
// when that already has them (the caller's piece that holds the first
// character of the line that reaches the count: the answer rounds up to it
// anyway). Lines before the one that reaches the count keep their breaks in
// every such prefix, so each probe lays out only the last two lines.
int ShortestPrefixWithLines(const QString &run, const QList<int> &starts, int needed, int shortest,
                            int guess, const CRawScratchLayout &model)
{
    const int reaching = needed - 1;   // index of the line that reaches the count
    if (reaching <= 0)
        return shortest;
    const int base = starts[reaching - 1];
    const auto reaches = [&](int length) { return model.LineCount(run.mid(base, length - base)) >= 2; };
    int high = reaching + 1 < starts.size() ? starts[reaching + 1] : int(run.size());
    int low = qMax(shortest, starts[reaching] + 1);
    if (low >= high)
        return qMax(shortest, high);
    if (guess >= low && guess <= high) {
        if (reaches(guess))
            return guess;
        low = guess + 1;
    }
    // Otherwise the line is reached within a word's length or so.
    for (int step = 1; low + step < high && !reaches(low + step - 1); step *= 2)
        low += step;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (reaches(middle))
            high = middle;
        else
            low = middle + 1;
    }
    return high;
}

} // namespace

int LayoutLastEmptying(const QString &text, const CRawPieces &pieces, const QPlainTextEdit *box)
{
    CRawBoxState state = StateOf(box);
    const CRawScratchLayout model(box);
    int emptiedAt = -1;
    int at = 0;
    const int size = int(text.size());
    int charsPerLine = kLayoutWindowMin;   // as last seen
    const auto empty = [&](int reachedAt) {
        emptiedAt = pieces.EndAtOrAfter(reachedAt);
        state = CRawBoxState();
        at = emptiedAt;
    };
    while (at < size) {
        if (text[at] == QLatin1Char('\n')) {
            ++state.fixedLines;   // the open line ends; an empty one follows
            state.openLine.clear();
            if (state.fixedLines + 1 >= kRawLineLimit)
                empty(at + 1);
            else
                ++at;
            continue;
        }
        const int room = kRawLineLimit - state.fixedLines;
        const int window = qBound(kLayoutWindowMin, (room + 1) * charsPerLine, kLayoutWindow);
        const QStringView ahead = QStringView(text).mid(at, window);
        const qsizetype lineFeed = ahead.indexOf(QLatin1Char('\n'));
        const int taken = int(lineFeed < 0 ? ahead.size() : lineFeed);
        const QString run = state.openLine + ahead.left(taken).toString();
        const QList<int> starts = model.LineStarts(run);
        if (starts.size() > 1)
            charsPerLine = qMax(1, int(starts.constLast() / (starts.size() - 1)));
        if (starts.size() < room) {
            state.fixedLines += int(starts.size()) - 1;
            state.openLine = run.mid(starts.constLast());
            at += taken;
            continue;
        }
        // Run positions from `open` on are text positions from `at` on.
        const int open = int(state.openLine.size());
        const int reachingStart = room >= 2 ? qMax(starts[room - 1], open) : open;
        const int guess = pieces.EndAtOrAfter(at + reachingStart - open + 1) - at + open;
        empty(at + ShortestPrefixWithLines(run, starts, room, open + 1, guess, model) - open);
    }
    return emptiedAt;
}
