#include "RawBoxModel.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>

namespace {

const QPaintDevice *DeviceOf(const QPlainTextEdit *box)
{
    return box->document()->documentLayout()->paintDevice();
}

int DpiOf(const QPaintDevice *device)
{
    return device ? device->logicalDpiY() : 0;
}

// The resolution Qt takes fonts to be made for (its qt_defaultDpiY).
int DefaultDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 100;
}

// QFixed's product, rounded as Qt rounds it.
RawFixed FixedMultiply(RawFixed a, RawFixed b)
{
    return RawFixed((qint64(a) * b + 32) >> 6);
}

// A block's lines as the box laid them out, after having it lay them out.
QList<int> BoxLineStarts(const QPlainTextEdit *box, const QTextBlock &block)
{
    box->document()->documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    QList<int> starts;
    for (int i = 0; i < layout->lineCount(); ++i)
        starts.append(layout->lineAt(i).textStart());
    if (starts.isEmpty())
        starts.append(0);
    return starts;
}

RawBoxText BoxTextOf(const QPlainTextEdit *box)
{
    const QTextDocument *doc = box->document();
    RawBoxText text;
    for (QTextBlock block = doc->begin(); block != doc->lastBlock(); block = block.next())
        text.earlierLines += int(BoxLineStarts(box, block).size());
    BoxLineStarts(box, doc->lastBlock());
    text.lastParagraph = doc->lastBlock().text();
    return text;
}

} // namespace

CRawBoxModel::CRawBoxModel(const QPlainTextEdit *box)
    : m_font(box->document()->defaultFont()),
      m_device(DeviceOf(box)),
      m_dpi(DpiOf(m_device)),
      m_table(m_font, m_device),
      m_paragraph(m_table, m_settings)
{
}

bool CRawBoxModel::IsFor(const QPlainTextEdit *box) const
{
    const QPaintDevice *device = DeviceOf(box);
    return box->document()->defaultFont() == m_font && device == m_device && DpiOf(device) == m_dpi;
}

// The document's settings Qt's line breaking reads; those the model does
// not follow (shown tabs and spaces, tab positions of its own, right to
// left, lines not wrapped) leave the box to the scratch layouts.
bool CRawBoxModel::Follows(const QPlainTextEdit *box)
{
    if (!m_table.Usable())
        return false;
    const QTextDocument *doc = box->document();
    const QTextOption option = doc->defaultTextOption();
    if ((option.flags() & ~QTextOption::IncludeTrailingSpaces) || !option.tabs().isEmpty()
        || option.textDirection() == Qt::RightToLeft
        || !(option.alignment() & (Qt::AlignLeft | Qt::AlignRight | Qt::AlignCenter | Qt::AlignJustify)))
        return false;
    switch (option.wrapMode()) {
    case QTextOption::WrapAtWordBoundaryOrAnywhere:
        m_settings.wrap = RawLineSettings::Wrap::WordOrAnywhere;
        break;
    case QTextOption::WordWrap:
        m_settings.wrap = RawLineSettings::Wrap::Word;
        break;
    case QTextOption::WrapAnywhere:
        m_settings.wrap = RawLineSettings::Wrap::Anywhere;
        break;
    default:
        return false;
    }
    const QTextLayout *first = doc->firstBlock().layout();
    const qreal width = first->lineCount() > 0 ? first->lineAt(0).width() : qreal(INT_MAX);
    m_settings.width = width > kRawFixedMax / kRawFixedOne ? kRawFixedMax : RawFixed(width * kRawFixedOne);
    m_settings.minimumRightBearing = m_table.MinimumRightBearing();
    m_settings.includeTrailingSpaces = option.flags() & QTextOption::IncludeTrailingSpaces;
    // A document on a device scales its tab stops to the device's resolution.
    const RawFixed tabStop = RawFixed(option.tabStopDistance() * kRawFixedOne);
    const RawFixed scale = m_device ? RawFixed(m_dpi / qreal(DefaultDpi()) * kRawFixedOne) : kRawFixedOne;
    m_settings.tabStop = FixedMultiply(tabStop > 0 ? tabStop : 80 * kRawFixedOne, scale);
    return m_settings.tabStop > 0;
}

std::optional<int> CRawBoxModel::LastEmptying(const QString &text, const CRawPieces &pieces,
                                              const QPlainTextEdit *box)
{
    const RawBoxText content = BoxTextOf(box);   // lays the box out first
    if (!Follows(box))
        return std::nullopt;
    return ModelLastEmptying(text, pieces, content, m_paragraph);
}

bool CRawBoxModel::AgreesWithBox(const QPlainTextEdit *box)
{
    const QTextDocument *doc = box->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QList<int> starts = BoxLineStarts(box, block);
        if (m_paragraph.Reset(block.text()) && m_paragraph.LineStarts() != starts)
            return false;
    }
    return true;
}
