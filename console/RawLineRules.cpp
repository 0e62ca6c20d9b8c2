#include "RawLineRules.h"

#include <QString>
#include <QTextBoundaryFinder>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// What the pair table says of two classes in a row: a break directly, one
// only after spaces, none, none before a mark unless after spaces, ...
enum Pair : unsigned char {
    PB,   // prohibited
    DB,   // direct
    IB,   // indirect: only after spaces
    CI,   // a mark: attached, or after spaces a break
    CP,   // a mark after an opening: attached, or after spaces no break
    HH,   // after a Hebrew letter and a hyphen none, otherwise direct
    IN    // before a wide opening direct, otherwise indirect
};

const Pair kPairs[kLineZWJ][kLineZWJ] = {
//       OP  CL  CP  QU  GL  NS  EX  SY  IS  PR  PO  NU  AL  HL  ID  IN  HY  BA  BB  B2  ZW  CM  WJ  H2  H3  JL  JV  JT  RI  CB  EB  EM
/* OP */ {PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB, CP, PB, PB, PB, PB, PB, PB, PB, PB, PB, PB},
/* CL */ {DB, PB, PB, IB, IB, PB, PB, PB, PB, DB, DB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* CP */ {DB, PB, PB, IB, IB, PB, PB, PB, PB, DB, DB, IB, IB, IB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* QU */ {PB, PB, PB, IB, IB, IB, PB, PB, PB, IB, IB, IB, IB, IB, IB, IB, IB, IB, IB, IB, PB, CI, PB, IB, IB, IB, IB, IB, IB, IB, IB, IB},
/* GL */ {IB, PB, PB, IB, IB, IB, PB, PB, PB, IB, IB, IB, IB, IB, IB, IB, IB, IB, IB, IB, PB, CI, PB, IB, IB, IB, IB, IB, IB, IB, IB, IB},
/* NS */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, DB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* EX */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, DB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* SY */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, DB, DB, DB, IB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* IS */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, DB, DB, IB, IB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* PR */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, DB, IB, IB, IB, IB, IB, IB, IB, DB, DB, PB, CI, PB, IB, IB, IB, IB, IB, DB, DB, IB, IB},
/* PO */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, DB, IB, IB, IB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* NU */ {IN, PB, PB, IB, IB, IB, PB, PB, PB, IB, IB, IB, IB, IB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* AL */ {IN, PB, PB, IB, IB, IB, PB, PB, PB, IB, IB, IB, IB, IB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* HL */ {IN, PB, PB, IB, IB, IB, PB, PB, PB, IB, IB, IB, IB, IB, DB, IB, CI, CI, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* ID */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, IB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* IN */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, DB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* HY */ {HH, PB, PB, IB, HH, IB, PB, PB, PB, HH, HH, IB, HH, HH, HH, IB, IB, IB, HH, HH, PB, CI, PB, HH, HH, HH, HH, HH, HH, DB, DB, DB},
/* BA */ {HH, PB, PB, IB, HH, IB, PB, PB, PB, HH, HH, HH, HH, HH, HH, IB, IB, IB, HH, HH, PB, CI, PB, HH, HH, HH, HH, HH, HH, DB, DB, DB},
/* BB */ {IB, PB, PB, IB, IB, IB, PB, PB, PB, IB, IB, IB, IB, IB, IB, IB, IB, IB, IB, IB, PB, CI, PB, IB, IB, IB, IB, IB, IB, DB, IB, IB},
/* B2 */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, DB, DB, DB, DB, DB, IB, IB, IB, DB, PB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* ZW */ {DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* CM */ {IB, PB, PB, IB, IB, IB, PB, PB, PB, DB, DB, IB, IB, IB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* WJ */ {IB, PB, PB, IB, IB, IB, PB, PB, PB, IB, IB, IB, IB, IB, IB, IB, IB, IB, IB, IB, PB, CI, PB, IB, IB, IB, IB, IB, IB, IB, IB, IB},
/* H2 */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, IB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, IB, IB, DB, DB, DB, DB},
/* H3 */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, IB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, IB, DB, DB, DB, DB},
/* JL */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, IB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, IB, IB, IB, IB, DB, DB, DB, DB, DB},
/* JV */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, IB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, IB, IB, DB, DB, DB, DB},
/* JT */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, IB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, IB, DB, DB, DB, DB},
/* RI */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, DB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, IB, DB, DB, DB},
/* CB */ {DB, PB, PB, IB, IB, DB, PB, PB, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
/* EB */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, IB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, IB},
/* EM */ {DB, PB, PB, IB, IB, IB, PB, PB, PB, DB, IB, DB, DB, DB, DB, IB, IB, IB, DB, DB, PB, CI, PB, DB, DB, DB, DB, DB, DB, DB, DB, DB},
};

// What each kind of pair breaks, as flags: the pairs of the text the box
// receives come at random, which a branch on the kind would mispredict.
struct PairRule {
    bool always;
    bool afterSpace;
    bool notAfterHebrew;
    bool beforeWide;
    bool attachesUnlessAfterSpace;
};
constexpr PairRule kPairRules[] = {
    /* PB */ {false, false, false, false, false},
    /* DB */ {true, false, false, false, false},
    /* IB */ {false, true, false, false, false},
    /* CI */ {false, true, false, false, true},
    /* CP */ {false, false, false, false, true},
    /* HH */ {false, false, true, false, false},
    /* IN */ {false, true, false, true, false},
};

// Qt's rule on numbers, (PR|PO)? (OP|HY)? NU (NU|SY|IS)* (CL|CP)? (PR|PO)?:
// what each class does to a number begun.
enum NumberClass { XX, PRPO, OPHY, NU, SYIS, CLCP };
enum NumberAction : unsigned char { None, Start, Continue, Break };

const NumberAction kNumberActions[CLCP + 1][CLCP + 1] = {
//    XX      PRPO      OPHY      NU        SYIS      CLCP
    {None,  Start,    Start,    Start,    None,     None},       // XX
    {None,  Start,    Continue, Continue, None,     None},       // PRPO
    {None,  Start,    Start,    Continue, None,     None},       // OPHY
    {Break, Break,    Break,    Continue, Continue, Continue},   // NU
    {Break, Break,    Break,    Continue, Continue, Continue},   // SYIS
    {Break, Continue, Break,    Break,    Break,    Break},      // CLCP
};

int TableClass(unsigned char c)
{
    switch (c) {
    case kLineOPWide:
        return kLineOP;
    case kLineALMath:
        return kLineAL;
    default:
        return c;
    }
}

NumberClass NumberClassOf(unsigned char c)
{
    switch (c) {
    case kLineALMath: case kLineSY: case kLineIS:
        return SYIS;
    case kLinePR: case kLinePO:
        return PRPO;
    case kLineOP: case kLineOPWide: case kLineHY:
        return OPHY;
    case kLineNU:
        return NU;
    case kLineCL: case kLineCP:
        return CLCP;
    default:
        return XX;
    }
}

// A character of each class the text the box receives can hold, with the
// class Unicode gives it.
struct Reference {
    char16_t c;
    unsigned char lineClass;
};
constexpr Reference kReferences[] = {
    {u'(', kLineOP},     {u'\uFF08', kLineOPWide}, {u'}', kLineCL},     {u')', kLineCP},
    {u'"', kLineQU},     {u'\u00A0', kLineGL},     {u'\u3005', kLineNS}, {u'!', kLineEX},
    {u'/', kLineSY},     {u',', kLineIS},          {u'$', kLinePR},     {u'%', kLinePO},
    {u'0', kLineNU},     {u'a', kLineAL},          {u'<', kLineALMath}, {u'\u5317', kLineID},
    {u'\u2026', kLineIN}, {u'-', kLineHY},         {u'|', kLineBA},     {u'\u00B4', kLineBB},
    {u'\u2014', kLineB2}, {u'\u200B', kLineZW},    {u'\u0001', kLineCM}, {u'\u2060', kLineWJ},
    {u' ', kLineSP},     {u'\u000B', kLineBK},     {u'\uFFFC', kLineCB},
};

// The classes a character is tried in, the likeliest first.
constexpr unsigned char kCandidates[] = {
    kLineID, kLineAL, kLineALMath, kLineNS, kLineCL, kLineOP, kLineOPWide, kLineCP, kLineQU, kLineEX,
    kLineSY, kLineIS, kLinePR, kLinePO, kLineNU, kLineIN, kLineHY, kLineBA, kLineBB, kLineB2, kLineGL,
    kLineWJ, kLineCM, kLineSP, kLineBK, kLineZW, kLineCB,
};

// A text and its classes, built a character at a time.
struct ClassedText {
    QString text;
    QVarLengthArray<unsigned char, 1024> classes;

    void Add(char16_t c, unsigned char lineClass)
    {
        text += QChar(c);
        classes.append(lineClass);
    }
    void Add(const Reference &r) { Add(r.c, r.lineClass); }
    void NewLine() { Add(u'\n', kLineLF); }
    QVarLengthArray<bool, 1024> QtBreaks() const
    {
        QVarLengthArray<bool, 1024> qt(text.size() + 1);
        QtLineBreaks(text, qt.data());
        return qt;
    }
    bool RulesBreakAs(const QVarLengthArray<bool, 1024> &qt) const
    {
        QVarLengthArray<bool, 1024> rules(text.size() + 1);
        RawLineRuleBreaks(classes.data(), int(text.size()), rules.data());
        return std::equal(qt.begin(), qt.end(), rules.begin());
    }
};

const Reference kSpace{u' ', kLineSP};
const Reference kMark{u'\u0001', kLineCM};

// The reference for a character of a text written with references (any
// digit standing for the digit zero's).
const Reference &ReferenceFor(char16_t c)
{
    const char16_t wanted = c >= u'1' && c <= u'9' ? u'0' : c;
    return *std::find_if(std::begin(kReferences), std::end(kReferences),
                         [wanted](const Reference &r) { return r.c == wanted; });
}

void AddReferences(ClassedText &text, const char16_t *written)
{
    for (const char16_t *c = written; *c; ++c)
        text.Add(ReferenceFor(*c));
}

// `c` next to every reference, before and after it, alone and after a
// space, and in the midst of numbers of each kind; its class left open.
ClassedText Probe(char16_t c)
{
    ClassedText probe;
    const Reference it{c, kNoLineClass};
    for (const Reference &r : kReferences) {
        for (bool spaced : {false, true}) {
            probe.NewLine();
            probe.Add(r);
            if (spaced)
                probe.Add(kSpace);
            probe.Add(it);
            probe.NewLine();
            probe.Add(it);
            if (spaced)
                probe.Add(kSpace);
            probe.Add(r);
        }
    }
    for (const char16_t *number : {u"a1", u"a$", u"a(", u"a1,", u"a1)", u"a1 1"}) {
        probe.NewLine();
        AddReferences(probe, number);
        probe.Add(it);
        AddReferences(probe, u" 1 1a");
    }
    probe.NewLine();
    probe.Add(kSpace);
    probe.Add(kMark);
    probe.Add(it);
    probe.Add(kMark);
    probe.Add(it);
    return probe;
}

} // namespace

// The finder keeps a byte of flags for each character, here on the stack.
void QtLineBreaks(QStringView text, bool *out)
{
    const int size = int(text.size());
    std::fill(out, out + size + 1, false);
    QVarLengthArray<unsigned char, 1024> flags(size + 1);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text.constData(), size, flags.data(), flags.size());
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary())
        out[at] = true;
    out[size] = true;
}

void RawLineRuleBreaks(const unsigned char *classes, int size, bool *out)
{
    std::fill(out, out + size + 1, false);
    int numberStart = 0;
    NumberClass number = XX;
    int before = kLineLF;   // the class of the character before: a text starts as after a line feed
    int base = kLineLF;     // the class marks and spaces leave standing
    for (int i = 0; i < size; ++i) {
        const unsigned char learnt = classes[i];
        int cls = TableClass(learnt);
        if (before >= kLineCR) {
            // a break after each mandatory one, but within CR LF
            if (before > kLineCR || cls != kLineLF)
                out[i] = true;
            base = cls == kLineCM || cls == kLineZWJ ? int(kLineAL) : cls;
            before = cls;
            continue;
        }
        if (cls >= kLineSP) {
            if (cls > kLineSP)
                base = cls;
            before = cls;
            continue;
        }
        // a mark stays with what it follows, but after spaces and breaks
        if ((cls == kLineCM || cls == kLineZWJ) && before != kLineZW && before < kLineSP) {
            before = cls;
            continue;
        }
        if (before == kLineZWJ) {
            base = before = cls;
            continue;
        }
        const NumberClass next = NumberClassOf(learnt);
        switch (kNumberActions[number][next]) {
        case Break:
            std::fill(out + numberStart + 1, out + i, false);
            [[fallthrough]];
        case None:
            number = XX;
            break;
        case Start:
            numberStart = i;
            [[fallthrough]];
        case Continue:
            number = next;
            break;
        }
        if (cls == kLineRI && before == kLineRI) {
            base = before = kLineSP;
            continue;
        }
        if (base >= kLineSA)
            base = kLineAL;
        const int row = base == kLineCM || base == kLineZWJ ? int(kLineAL) : base;
        const PairRule &rule = kPairRules[kPairs[row][cls < kLineZWJ ? cls : kLineAL]];
        const bool afterSpace = before == kLineSP;
        out[i] = rule.always | (rule.afterSpace & afterSpace) | (rule.notAfterHebrew & (before != kLineHL))
            | (rule.beforeWide & (learnt == kLineOPWide));
        // an attached mark leaves standing what it follows
        base = rule.attachesUnlessAfterSpace & !afterSpace ? base : cls;
        before = cls;
    }
    if (kNumberActions[number][XX] == Break)
        std::fill(out + numberStart + 1, out + size, false);
    out[0] = false;
    out[size] = true;
}

bool LineRulesAreQts()
{
    static const bool same = [] {
        ClassedText text;
        for (const Reference &first : kReferences) {
            for (const Reference &second : kReferences) {
                for (int between = 0; between < 4; ++between) {
                    text.NewLine();
                    text.Add(first);
                    if (between & 1)
                        text.Add(kSpace);
                    if (between & 2)
                        text.Add(kMark);
                    text.Add(second);
                    text.Add(first);
                }
            }
        }
        // Numbers with all their parts, cut short and run into letters.
        for (const char16_t *number : {u"$(10,5)% a", u"(1 2 3)$a", u"1 2 3 a", u"-1/2 <3", u"$$1", u"((1)) 1"}) {
            text.NewLine();
            AddReferences(text, number);
        }
        return text.RulesBreakAs(text.QtBreaks());
    }();
    return same;
}

// Qt's finder breaks the probe once; the rules are tried with each class
// for every place of the character, a reference's places included when it
// is one.
unsigned char LearnLineClass(char16_t c)
{
    ClassedText probe = Probe(c);
    const QVarLengthArray<bool, 1024> qt = probe.QtBreaks();
    for (const unsigned char candidate : kCandidates) {
        for (qsizetype i = 0; i < probe.text.size(); ++i) {
            if (probe.text[i] == QChar(c))
                probe.classes[i] = candidate;
        }
        if (probe.RulesBreakAs(qt))
            return candidate;
    }
    return kNoLineClass;
}

// A character that goes through the pair rules, outside any number.
bool EndsNumbers(unsigned char lineClass)
{
    if (lineClass == kNoLineClass || NumberClassOf(lineClass) != XX)
        return false;
    const int cls = TableClass(lineClass);
    return cls != kLineCM && cls != kLineZWJ && cls != kLineRI && cls < kLineSA;
}
