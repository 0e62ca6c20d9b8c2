// The raw receive box's line model against Qt's own layout: the lines of
// whole paragraphs as the box lays them out, and the lines of every text cut
// short as a QTextLayout set up like the box's blocks lays them out, for the
// kinds of text the box receives, at several widths and in two fonts; the
// emptyings it finds against those found on scratch layouts; and what it
// does not follow.

#include "FailOnWarnings.h"
#include "ConsoleFixture.h"
#include "RawBoxModel.h"
#include "RawLineRules.h"
#include "RawModelParagraph.h"

#include <QAbstractTextDocumentLayout>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextLayout>

namespace {

// The box as the window shows it, or a box set as the raw receive box sets
// a font that holds Chinese, in a font the window does not use.
struct CModelBox {
    CModelBox(const QString &family, int width)
    {
        QPlainTextEdit *edit = window.probe.RawBox();
        if (!family.isEmpty()) {
            own.setFont(QFont(family, 9));
            QFont font = own.font();
            font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::NoFontMerging));
            own.setFont(font);
            own.setLineWrapMode(QPlainTextEdit::WidgetWidth);
            own.resize(edit->size());
            own.show();
            edit = &own;
        }
        if (width > 0)
            edit->setFixedWidth(width);
        box = edit;
        box->setPlainText(QStringLiteral("x"));
        LaidOut(box->document()->firstBlock());
    }

    QTextLayout *LaidOut(const QTextBlock &block) const
    {
        box->document()->documentLayout()->blockBoundingRect(block);
        return block.layout();
    }

    CShownWindow window;
    QPlainTextEdit own;
    QPlainTextEdit *box = nullptr;
};

// A block's lines as the box lays it out.
QList<int> BoxLineStarts(const CModelBox &box, const QString &paragraph)
{
    box.box->setPlainText(paragraph);
    const QTextLayout *layout = box.LaidOut(box.box->document()->firstBlock());
    QList<int> starts;
    for (int i = 0; i < layout->lineCount(); ++i)
        starts.append(layout->lineAt(i).textStart());
    return starts;
}

// A scratch layout set up as the box's document sets up its blocks.
class CBlockLayout {
public:
    explicit CBlockLayout(const CModelBox &box)
    {
        const QTextDocument *doc = box.box->document();
        const QPaintDevice *device = doc->documentLayout()->paintDevice();
        m_layout.setFont(device ? QFont(doc->defaultFont(), device) : doc->defaultFont());
        m_layout.setTextOption(doc->defaultTextOption());
        m_margin = doc->documentMargin();
        m_width = box.LaidOut(doc->firstBlock())->lineAt(0).width();
    }

    int LineCount(const QString &text)
    {
        m_layout.setText(text);
        m_layout.beginLayout();
        int lines = 0;
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine(), ++lines) {
            line.setLeadingIncluded(true);
            line.setLineWidth(m_width);
            line.setPosition(QPointF(m_margin, 0));
        }
        m_layout.endLayout();
        return qMax(lines, 1);
    }

private:
    QTextLayout m_layout;
    qreal m_width = 0;
    qreal m_margin = 0;
};

// Where Qt's line breaking lets `text` break: before each position of it.
QList<bool> QtLineBreaks(const QString &text)
{
    QList<bool> breaks(text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary())
        breaks[at] = true;
    return breaks;
}

QString Picked(QRandomGenerator &random, const QString &alphabet, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet[random.bounded(int(alphabet.size()))];
    return text;
}

// One paragraph of what the box receives: no line breaks in it.
QString GbkParagraph(QRandomGenerator &random, int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char &c : raw) {
        do
            c = char(random.bounded(256));
        while (c == '\n' || c == '\r' || c == 0);
    }
    return QStringDecoder("GBK").decode(raw);
}

QString HexParagraph(QRandomGenerator &random, int bytes)
{
    QString text;
    for (int i = 0; i < bytes; ++i)
        text += QStringLiteral("%1 ").arg(random.bounded(256), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

// Words of one letter, some longer than any line.
QString LongWords(QRandomGenerator &random, int words)
{
    QString text;
    for (int i = 0; i < words; ++i)
        text += QString(1 + random.bounded(60), QChar(u'a' + i % 3)) + QLatin1Char(' ');
    return text;
}

struct TextKind {
    const char *name;
    QString (*make)(QRandomGenerator &random);
};

const TextKind kKinds[] = {
    {"GBK bytes", [](QRandomGenerator &r) { return GbkParagraph(r, 40 + r.bounded(360)); }},
    {"hexadecimal", [](QRandomGenerator &r) { return HexParagraph(r, 10 + r.bounded(120)); }},
    {"Chinese", [](QRandomGenerator &r) {
         return Picked(r, Utf("北斗卫星导航系统短报文通信测试定位授时，。、：；！？（）《》“”「」１２３ "),
                       20 + r.bounded(200));
     }},
    {"long words", [](QRandomGenerator &r) { return LongWords(r, 2 + r.bounded(12)); }},
    // Qt's rounding sends a tab just short of a stop on to the next.
    {"tabs", [](QRandomGenerator &r) { return Picked(r, Utf("ab  \t\t\t xy fy北1,.W"), 10 + r.bounded(300)); }},
    // Qt keeps a number from breaking and decides only at its end.
    {"numbers", [](QRandomGenerator &r) {
         return Picked(r, QStringLiteral("1 2 3 4 5 6 7 8 9 0 ( ) $ % x , . - "), 10 + r.bounded(250));
     }},
    // Scripts that change, glyphs that reach past their advance.
    {"mixed", [](QRandomGenerator &r) {
         return Picked(r, Utf("ab北京fy─┌Ωд1 2,3$(\t、"), 10 + r.bounded(250));
     }},
};

constexpr int kTextsPerKind = 4;

const char *const kNumberAlphabets[] = {"1 2 3 ( ) $ % x , . - ", "12$(%)-+/,.:;ab ", "0 $( 1 )% \x01 A"};

} // namespace

class TestRawLineModel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void linesAreQts_data();
    void linesAreQts();
    void longParagraphsAreQts_data();
    void longParagraphsAreQts();
    void everyGbkCharacterBreaksByTheRules();
    void cutTextsBreakAsQtSays();
    void piecesWalkedAsAsked();
    void widthWithinBeforeTabAsSearched();
    void emptyingsAreTheScratchLayouts_data();
    void emptyingsAreTheScratchLayouts();
    void textTheModelDoesNotKnowIsLeftToScratchLayouts();
    void mergedFontsAreLeftToScratchLayouts();
};

void TestRawLineModel::init()
{
    FailOnQtWarnings();
}

void TestRawLineModel::linesAreQts_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("width");
    for (const char *family : {"", "DejaVu Sans"}) {
        for (int width : {0, 60, 333}) {
            const QString name = QStringLiteral("%1, %2")
                                     .arg(*family ? QString::fromLatin1(family) : QStringLiteral("the box's font"),
                                          width ? QString::number(width) : QStringLiteral("as drawn"));
            QTest::newRow(qPrintable(name)) << QString::fromLatin1(family) << width;
        }
    }
}

// Every text cut short is laid out from scratch by Qt: the model's count
// must agree wherever it says the lines are many enough to matter, and it
// may only say "fewer" when Qt's are fewer.
void TestRawLineModel::linesAreQts()
{
    QFETCH(QString, family);
    QFETCH(int, width);
    CModelBox box(family, width);
    CRawBoxModel model(box.box);
    QVERIFY(model.Follows(box.box));
    CBlockLayout scratch(box);
    CRawModelParagraph &paragraph = model.Paragraph();
    QRandomGenerator random(quint32(width * 31 + family.size()));
    for (const TextKind &kind : kKinds) {
        for (int t = 0; t < kTextsPerKind; ++t) {
            const QString text = kind.make(random);
            const QString which = QStringLiteral("%1 #%2: %3").arg(kind.name).arg(t).arg(text.left(60));
            QVERIFY2(paragraph.Reset(text), qPrintable(which));
            QCOMPARE(paragraph.LineStarts(), BoxLineStarts(box, text));
            const int enough = t % 2 ? 0 : 1 + random.bounded(8);
            for (int end = 1; end <= text.size(); ++end) {
                const int counted = paragraph.PrefixLineCount(end, enough);
                const int qt = scratch.LineCount(text.left(end));
                if (counted >= enough || qt >= enough)
                    QVERIFY2(counted == qt, qPrintable(QStringLiteral("%1, cut at %2: %3 lines, Qt's %4")
                                                           .arg(which).arg(end).arg(counted).arg(qt)));
            }
        }
    }
}

void TestRawLineModel::longParagraphsAreQts_data()
{
    linesAreQts_data();
}

// Paragraphs of several of Qt's longest runs (4096 characters), as a
// refresh of the hexadecimal view brings them: whole lines as the box lays
// them out.
void TestRawLineModel::longParagraphsAreQts()
{
    QFETCH(QString, family);
    QFETCH(int, width);
    CModelBox box(family, width);
    CRawBoxModel model(box.box);
    QVERIFY(model.Follows(box.box));
    CRawModelParagraph &paragraph = model.Paragraph();
    QRandomGenerator random(quint32(width + 7));
    for (const QString &text : {HexParagraph(random, 3000), GbkParagraph(random, 9000)}) {
        QVERIFY(paragraph.Reset(text));
        QCOMPARE(paragraph.LineStarts(), BoxLineStarts(box, text));
    }
}

// Each character GBK gives has a class the rules break it in as Qt does,
// and texts of them break by the rules as Qt's finder breaks them.
void TestRawLineModel::everyGbkCharacterBreaksByTheRules()
{
    QVERIFY(LineRulesAreQts());
    CModelBox box(QString(), 0);
    CRawBoxModel model(box.box);
    CRawGlyphTable &table = model.Table();
    QString repertoire;
    for (int c = 1; c < 0x80; ++c) {
        if (c != '\n' && c != '\r')
            repertoire += QChar(c);
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        QByteArray pairs;
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            pairs += QByteArray(1, char(lead)) + char(trail);
        repertoire += QStringDecoder("GBK").decode(pairs);
    }
    for (QChar c : repertoire)
        QVERIFY2(table.Of(c.unicode()).lineClass != kNoLineClass, qPrintable(QString::number(c.unicode(), 16)));
    QRandomGenerator random(11);
    for (int t = 0; t < 300; ++t) {
        const QString text = Picked(random, repertoire.left(0x7E) + Picked(random, repertoire, 40), 200);
        QList<unsigned char> classes;
        for (QChar c : text)
            classes << table.Of(c.unicode()).lineClass;
        QList<bool> rules(text.size() + 1);
        RawLineRuleBreaks(classes.constData(), int(text.size()), rules.data());
        QList<bool> qt(text.size() + 1);
        QtLineBreaks(text, qt.data());
        QCOMPARE(rules, qt);
    }
}

// A text cut short breaks as the whole one does up to its last letter, and
// as Qt finds for the cut text after it: numbers and the characters
// around them, cut everywhere.
void TestRawLineModel::cutTextsBreakAsQtSays()
{
    CModelBox box(QString(), 0);
    CRawBoxModel model(box.box);
    QVERIFY(model.Follows(box.box));
    CRawGlyphTable &table = model.Table();
    QRandomGenerator random(5);
    for (const char *alphabet : kNumberAlphabets) {
        for (int t = 0; t < 20; ++t) {
            const QString text = Picked(random, Utf(alphabet) + Utf("北a"), 5 + random.bounded(60));
            QList<bool> letters;
            for (QChar c : text)
                letters << table.Of(c.unicode()).letter;
            CRawBreaks breaks;
            breaks.Reset(text, letters.constData(), nullptr, false);
            breaks.MakeValidThrough(int(text.size()));
            const QList<bool> whole(breaks.Breaks(), breaks.Breaks() + text.size() + 1);
            for (int end = 1; end <= text.size(); ++end) {
                const int agrees = breaks.AgreesThrough(end);
                QList<bool> cut = whole.mid(0, agrees + 1);
                if (agrees < end - 1) {
                    const bool *tail = breaks.PrefixTail(agrees, end);
                    cut.append(QList<bool>(tail + 1, tail + (end - agrees)));
                }
                QCOMPARE(cut, QtLineBreaks(text.left(end)));
            }
        }
    }
}

// The end of a piece found by walking the batch (positions that grow, and
// now and then go back) is the one found by asking afresh.
void TestRawLineModel::piecesWalkedAsAsked()
{
    QRandomGenerator random(9);
    for (int length : {1, 3}) {
        QList<int> joined;
        for (int at = length; at < 600; at += length * (1 + random.bounded(4)))
            joined << at;
        const CRawPieces pieces(length, joined);
        qsizetype next = 0;
        for (int position = 1, step = 0; position < 620; position += step, ++step %= 5) {
            const int back = random.bounded(10) == 0 ? random.bounded(position) : 0;
            QCOMPARE(pieces.EndAtOrAfter(position - back, next), pieces.EndAtOrAfter(position - back));
        }
    }
}

// The last position within a width and before the first tab, found in
// doubling steps, against both binary searches over the whole rest: for
// advances with and without tabs, limits reached at once, late or never.
void TestRawLineModel::widthWithinBeforeTabAsSearched()
{
    QRandomGenerator random(13);
    for (int t = 0; t < 2000; ++t) {
        const int size = 1 + random.bounded(300);
        std::vector<qint64> advanceBefore{0};
        std::vector<int> tabsBefore{0};
        const int tabChance = t % 3 == 0 ? 0 : 1 + random.bounded(40);
        for (int i = 0; i < size; ++i) {
            const bool tab = tabChance && random.bounded(tabChance) == 0;
            advanceBefore.push_back(advanceBefore.back() + (tab ? 0 : random.bounded(3) * 64));
            tabsBefore.push_back(tabsBefore.back() + tab);
        }
        const int from = random.bounded(size);
        const qint64 limit = advanceBefore[from] - 64 + random.bounded(qint64(size) * 200);
        const auto firstTab = std::upper_bound(tabsBefore.begin() + from, tabsBefore.end(), tabsBefore[from]);
        const int end = std::min(size, int(firstTab - tabsBefore.begin()) - 1);
        const int searched =
            int(std::upper_bound(advanceBefore.begin() + from, advanceBefore.begin() + end + 1, limit) - advanceBefore.begin()) - 1;
        QCOMPARE(LastWithinBeforeTab(advanceBefore.data(), tabsBefore.data(), from, size, limit), searched);
    }
}

void TestRawLineModel::emptyingsAreTheScratchLayouts_data()
{
    QTest::addColumn<bool>("hex");
    QTest::addColumn<int>("linesShown");
    QTest::newRow("text, empty box") << false << 0;
    QTest::newRow("text, box nearly full") << false << 17;
    QTest::newRow("hex, empty box") << true << 0;
    QTest::newRow("hex, box half full") << true << 10;
}

// Batches of a refresh or so after what the box shows: where the box
// starts again empty, by the model and by scratch layouts.
void TestRawLineModel::emptyingsAreTheScratchLayouts()
{
    QFETCH(bool, hex);
    QFETCH(int, linesShown);
    CModelBox box(QString(), 0);
    CRawBoxModel model(box.box);
    QRandomGenerator random(quint32(linesShown + hex));
    for (int batch = 0; batch < 12; ++batch) {
        QStringList shown;
        for (int i = 0; i < linesShown; ++i)
            shown << (hex ? HexParagraph(random, random.bounded(12)) : GbkParagraph(random, random.bounded(30)));
        box.box->setPlainText(shown.join(QLatin1Char('\n')));
        QString text;
        for (int i = 0; i < 8; ++i)
            text += (hex ? HexParagraph(random, 150) : GbkParagraph(random, 150)) + (hex ? "" : "\n");
        const CRawPieces pieces(hex ? 3 : 1);
        const std::optional<int> modelled = model.LastEmptying(text, pieces, box.box);
        QVERIFY(modelled);
        QCOMPARE(*modelled, LayoutLastEmptying(text, pieces, box.box));
    }
}

// Characters that GBK never gives but an operator may type into the box:
// runs Qt shapes, Hangul's own line breaking, a soft hyphen, a line
// separator. The box then finds its emptyings on scratch layouts.
void TestRawLineModel::textTheModelDoesNotKnowIsLeftToScratchLayouts()
{
    CModelBox box(QString(), 0);
    CRawBoxModel model(box.box);
    for (const QString &typed : {Utf("ا"), Utf("가"), QStringLiteral("a\u00ADb"), QStringLiteral("a\u2028b")}) {
        box.box->setPlainText(typed);
        QVERIFY(!model.LastEmptying(QStringLiteral("x"), CRawPieces(1), box.box));
    }
    CRawReceiveBox *raw = box.window.probe.RawBox();
    raw->setPlainText(Utf("가"));
    raw->moveCursor(QTextCursor::End);
    raw->Gather(QByteArray(2000, 'y'), false);
    raw->Flush();
    QVERIFY(!raw->LineModelInUse());
    QVERIFY(raw->LineCount() < kRawLineLimit);
}

// A font set with fonts merged (as the raw receive box sets one without
// Chinese) is not followed.
void TestRawLineModel::mergedFontsAreLeftToScratchLayouts()
{
    CModelBox box(QString(), 0);
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    font.setStyleStrategy(QFont::PreferNoShaping);
    box.box->setFont(font);
    CRawBoxModel model(box.box);
    QVERIFY(!model.Follows(box.box));
}

QTEST_MAIN(TestRawLineModel)
#include "tst_rawlinemodel.moc"
