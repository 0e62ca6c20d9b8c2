// The box is the console's main cost at the line's top rate. Bytes are
// gathered and their text inserted in one go; at that rate most of what
// arrives is emptied away again long before anyone could read it, so only
// the text after the last emptying is ever put into the box. Where the
// emptyings fall comes from the line model, which measures each character
// once, or, for a font or text it does not follow, from scratch layouts
// made exactly as the box makes its own (RawEmptyings.h).

#include "RawReceiveBox.h"

#include "EditorText.h"
#include "HexText.h"
#include "RawBoxModel.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QRawFont>
#include <QTextBlock>

namespace {

// A byte's text in the hexadecimal view: "%02X ".
constexpr int kHexPieceLength = 3;

QString HexView(const QByteArray &bytes)
{
    QByteArray hex = bytes;
    BytesToHexText(hex);
    return QString::fromLatin1(hex);
}

// Where one byte's text holds two characters in GBK's decoded text: a lead
// byte not followed by a trail byte shows U+FFFD only once the next byte
// comes, and that byte's own character with it. The positions of those
// second characters; none when the decoder is not seen to do so (each
// character its own byte's text then, as if the bytes were all single).
QList<int> SecondCharacters(const QByteArray &bytes, const QString &decoded, bool &leadPending)
{
    QList<int> seconds;
    int at = 0;
    bool lead = leadPending;
    for (char c : bytes) {
        const uchar byte = uchar(c);
        if (lead) {
            lead = false;
            if (IsGbkTrail(byte)) {
                ++at;
                continue;
            }
            if (at >= decoded.size() || decoded[at] != QChar::ReplacementCharacter)
                return {};
            seconds.append(++at);
            ++at;
            continue;
        }
        if (IsGbkLead(byte))
            lead = true;
        else
            ++at;
    }
    leadPending = lead;
    return at == decoded.size() ? seconds : QList<int>();
}

// CR, LF and CR LF each break the line once. `seconds`: where a byte's
// text holds a second character; `joined`: where a byte's text goes on
// past a character once the breaks are made. The line breaks are made in
// place, character by character being the whole of the work at the line's
// top rate.
QString TextView(QString text, const QList<int> &seconds, bool &lastWasCr, QList<int> &joined)
{
    auto second = seconds.cbegin();
    QChar *chars = text.data();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = chars[i];
        if (second != seconds.cend() && *second == i) {
            joined.append(int(kept));
            ++second;
        }
        if (c == QLatin1Char('\n') && lastWasCr) {
            lastWasCr = false;
            continue;
        }
        lastWasCr = c == QLatin1Char('\r');
        chars[kept++] = lastWasCr ? QChar(QLatin1Char('\n')) : c;
    }
    text.truncate(kept);
    return text;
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
// reached it (`pieceEnd` rounds a length up to the end of its piece). Line
// counts only grow as text is added, so a binary search on the box itself
// finds it.
template <class PieceEnd, class CountLines>
int PrefixReachingLimit(QPlainTextEdit *box, int start, const QString &text, PieceEnd pieceEnd,
                        CountLines countLines)
{
    const int size = int(text.size());
    int inserted = size;
    int low = 1;
    int high = size;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        SetInsertedLength(box, start, text, inserted, qMin(pieceEnd(middle), size));
        if (countLines() >= kRawLineLimit)
            high = middle;
        else
            low = middle + 1;
    }
    return qMin(pieceEnd(high), size);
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

CRawReceiveBox::~CRawReceiveBox() = default;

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
    QList<int> joined;
    QString text;
    if (m_bPendingHex) {
        text = HexView(m_strPending);
    } else {
        QList<int> seconds;
        text = Decoded(m_strPending, seconds);
        text = TextView(std::move(text), seconds, m_bLastWasCr, joined);
    }
    m_strPending.resize(0);
    AppendText(text, CRawPieces(m_bPendingHex ? kHexPieceLength : 1, std::move(joined)));
}

// A GBK character split across two reads still shows.
QString CRawReceiveBox::Decoded(const QByteArray &bytes, QList<int> &seconds)
{
    if (CRawGbkDecoder::Usable())
        return m_gbk.Decode(bytes, seconds);
    QString text = m_decoder.decode(bytes);
    seconds = SecondCharacters(bytes, text, m_bLeadPending);
    return text;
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
    m_gbk.Reset();
    m_bLastWasCr = false;
    m_bLeadPending = false;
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
void CRawReceiveBox::AppendText(QString text, const CRawPieces &pieces)
{
    m_bLineModelUsed = false;
    if (!CaretAtEnd(this)) {
        AppendAtCaret(std::move(text), pieces);
        return;
    }
    const int emptiedAt = LastEmptying(text, pieces);
    if (emptiedAt >= 0) {
        clear();
        text.remove(0, emptiedAt);
    }
    moveCursor(QTextCursor::End);
    insertPlainText(text);
    // The box has laid out what it shows: were its lines not the model's,
    // the model is wrong about this font or Qt, and is not asked again.
    if (m_bLineModelUsed && !m_pLineModel->AgreesWithBox(this))
        m_bLineModelTrusted = false;
    if (LineCount() >= kRawLineLimit)
        clear();   // never left showing more than the rule allows
    ensureCursorVisible();
}

int CRawReceiveBox::LastEmptying(const QString &text, const CRawPieces &pieces)
{
    if (m_bLineModelTrusted) {
        if (!m_pLineModel || !m_pLineModel->IsFor(this))
            m_pLineModel = std::make_unique<CRawBoxModel>(this);
        if (const std::optional<int> emptiedAt = m_pLineModel->LastEmptying(text, pieces, this)) {
            m_bLineModelUsed = true;
            return *emptiedAt;
        }
    }
    return LayoutLastEmptying(text, pieces, this);
}

// The operator has put the caret inside the box: text goes in there.
void CRawReceiveBox::AppendAtCaret(QString text, const CRawPieces &pieces)
{
    const auto countLines = [this] { return LineCount(); };
    int consumed = 0;   // of the batch, emptied away
    const auto pieceEnd = [&](int length) { return pieces.EndAtOrAfter(consumed + length) - consumed; };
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
        const int shown = PrefixReachingLimit(this, start, text, pieceEnd, countLines);
        clear();
        text.remove(0, shown);
        consumed += shown;
    }
}
