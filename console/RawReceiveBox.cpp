// The box is the console's main cost at the line's top rate. Bytes are
// gathered and their text inserted in one go; at that rate most of what
// arrives is emptied away again long before anyone could read it, so only
// the text after the last emptying is ever put into the box; where the
// emptyings fall is worked out on scratch layouts made exactly as the box
// makes its own.

#include "RawReceiveBox.h"

#include "EditorText.h"
#include "HexText.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QRawFont>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The box is emptied when it shows this many lines, wrapped ones included.
constexpr int kRawLineLimit = 20;
// A byte's text in the hexadecimal view: "%02X ".
constexpr int kHexPieceLength = 3;
// Scratch layouts take at most this much new text at a time, and at least
// this much; in between, about what the lines still free in the box hold.
constexpr int kLayoutWindow = 1024;
constexpr int kLayoutWindowMin = 64;

QString HexView(const QByteArray &bytes)
{
    QByteArray hex = bytes;
    BytesToHexText(hex);
    return QString::fromLatin1(hex);
}

// A GBK character split across two reads still shows; CR, LF and CR LF each
// break the line once.
QString TextView(QStringDecoder &decoder, bool &lastWasCr, const QByteArray &bytes)
{
    const QString decoded = decoder.decode(bytes);
    QString text;
    text.reserve(decoded.size());
    for (QChar c : decoded) {
        if (c == QLatin1Char('\n') && lastWasCr) {
            lastWasCr = false;
            continue;
        }
        lastWasCr = c == QLatin1Char('\r');
        text.append(lastWasCr ? QChar(QLatin1Char('\n')) : c);
    }
    return text;
}

// Where the first `length` characters end up, counted from the start of the
// batch, once rounded up to whole pieces (one byte's text each).
int PieceEnd(int length, int pieceLength)
{
    return (length + pieceLength - 1) / pieceLength * pieceLength;
}

// Lays out one paragraph the way the box's document layout lays out a
// block: same font, text option, line width and margin.
class CRawLineModel {
public:
    explicit CRawLineModel(const QPlainTextEdit *box)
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
                            int guess, const CRawLineModel &model)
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

// Where the one-byte-at-a-time display would last have emptied the box
// while showing `text` after what it holds: the length of text after which
// it starts again empty, or -1 when it is never emptied.
int LastEmptying(const QString &text, int pieceLength, CRawBoxState state, const CRawLineModel &model)
{
    int emptiedAt = -1;
    int at = 0;
    const int size = int(text.size());
    int charsPerLine = kLayoutWindowMin;   // as last seen
    const auto empty = [&](int reachedAt) {
        emptiedAt = PieceEnd(reachedAt, pieceLength);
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
        const int guess = PieceEnd(at + reachingStart - open + 1, pieceLength) - at + open;
        empty(at + ShortestPrefixWithLines(run, starts, room, open + 1, guess, model) - open);
    }
    return emptiedAt;
}

// Makes exactly the first `length` characters of `text` stand at `start`,
// where `inserted` characters of it stand now.
void SetInsertedLength(QPlainTextEdit *box, int start, const QString &text, int &inserted, int length)
{
    QTextCursor cursor(box->document());
    if (length > inserted) {
        cursor.setPosition(start + inserted);
        cursor.insertText(text.mid(inserted, length - inserted));
    } else if (length < inserted) {
        cursor.setPosition(start + length);
        cursor.setPosition(start + inserted, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    inserted = length;
}

// With all of `text` inserted at `start` (somewhere inside the box) the box
// has reached the limit: the shortest run of whole pieces with which it
// reached it. Line counts only grow as text is added, so a binary search
// on the box itself finds it.
template <class CountLines>
int PrefixReachingLimit(QPlainTextEdit *box, int start, const QString &text, int pieceLength,
                        CountLines countLines)
{
    const int size = int(text.size());
    int inserted = size;
    int low = 1;
    int high = (size + pieceLength - 1) / pieceLength;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        SetInsertedLength(box, start, text, inserted, qMin(middle * pieceLength, size));
        if (countLines() >= kRawLineLimit)
            high = middle;
        else
            low = middle + 1;
    }
    return qMin(high * pieceLength, size);
}

// A character the box's font can show when it can show Chinese at all.
constexpr char16_t kChineseProbe = u'北';

// The box shows raw bytes, mostly frame bytes that decode to arbitrary
// characters; laying them out is the console's main cost at the line's top
// rate. Typographic shaping adds nothing to such text, and looking through
// every installed font for the characters the font lacks costs the most
// while finding next to nothing: GBK's characters are all in the CJK font
// but for one symbol, and invalid bytes and control characters are in no
// font. Fonts stay merged where the chosen font cannot show Chinese.
QFont RawDisplayFont(QFont font)
{
    QFont::StyleStrategy strategy = QFont::PreferNoShaping;
    if (QRawFont::fromFont(font).supportsCharacter(QChar(kChineseProbe)))
        strategy = QFont::StyleStrategy(strategy | QFont::NoFontMerging);
    font.setStyleStrategy(strategy);
    return font;
}

bool CaretAtEnd(const QPlainTextEdit *box)
{
    const QTextCursor caret = box->textCursor();
    return !caret.hasSelection() && caret.atEnd();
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

} // namespace

CRawReceiveBox::CRawReceiveBox(QWidget *parent) : QPlainTextEdit(parent)
{
    UseFastFont();
}

void CRawReceiveBox::Gather(const QByteArray &bytes, bool hex)
{
    if (hex != m_bPendingHex) {
        Flush();
        m_bPendingHex = hex;
    }
    if (hex) {
        m_strPending.append(bytes);
        return;
    }
    for (char c : bytes) {
        if (c != 0)   // a one-character text of a zero byte inserts nothing
            m_strPending.append(c);
    }
}

void CRawReceiveBox::Flush()
{
    if (m_strPending.isEmpty())
        return;
    const QString text = m_bPendingHex ? HexView(m_strPending) : TextView(m_decoder, m_bLastWasCr, m_strPending);
    m_strPending.resize(0);
    AppendText(text, m_bPendingHex ? kHexPieceLength : 1);
}

// The box's text is converted as its bytes, line breaks as CR LF; the caret
// goes to the end, where the next bytes are shown.
void CRawReceiveBox::SwitchView(bool hex)
{
    Flush();
    QByteArray text = FromEditorText(toPlainText());
    if (hex)
        BytesToHexText(text);
    else
        HexTextToByteString(text);
    setPlainText(ToEditorText(text));
    m_decoder.resetState();
    m_bLastWasCr = false;
    moveCursor(QTextCursor::End);
}

void CRawReceiveBox::Clear()
{
    Flush();
    clear();
}

int CRawReceiveBox::LineCount() const
{
    return VisualLineCount(this);
}

void CRawReceiveBox::changeEvent(QEvent *e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange)
        UseFastFont();
}

void CRawReceiveBox::UseFastFont()
{
    const QFont fast = RawDisplayFont(font());
    if (fast.styleStrategy() != font().styleStrategy())
        setFont(fast);
}

// Each byte's text goes in at the caret, any selection cancelled first;
// when the box reaches the limit it is emptied and the bytes after the one
// that reached it start again in the empty box.
void CRawReceiveBox::AppendText(QString text, int pieceLength)
{
    if (!CaretAtEnd(this)) {
        AppendAtCaret(std::move(text), pieceLength);
        return;
    }
    const CRawBoxState state = StateOf(this);   // lays the box out first
    const CRawLineModel model(this);
    const int emptiedAt = LastEmptying(text, pieceLength, state, model);
    if (emptiedAt >= 0) {
        clear();
        text.remove(0, emptiedAt);
    }
    moveCursor(QTextCursor::End);
    insertPlainText(text);
    if (LineCount() >= kRawLineLimit)
        clear();   // never left showing more than the rule allows
    ensureCursorVisible();
}

// The operator has put the caret inside the box: text goes in there.
void CRawReceiveBox::AppendAtCaret(QString text, int pieceLength)
{
    const auto countLines = [this] { return LineCount(); };
    while (!text.isEmpty()) {
        QTextCursor caret = textCursor();
        caret.setPosition(caret.selectionEnd());
        const int start = caret.position();
        caret.insertText(text);
        if (LineCount() < kRawLineLimit) {
            setTextCursor(caret);
            ensureCursorVisible();
            return;
        }
        const int shown = PrefixReachingLimit(this, start, text, pieceLength, countLines);
        clear();
        text.remove(0, shown);
    }
}
