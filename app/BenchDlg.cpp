/*
 * Shows all terminals and message links of the bench in two tables, judges them against a minimum
 * success rate and writes the result as an HTML report. Refresh() is the centre: it computes the
 * verdict from the bench and the spin box, then fills both tables and the verdict line from that
 * one result. It runs on a timer while the window shows, and also when the members, the rate or
 * the running tests change. Table rows stand in the bench's own order, and the handlers that act
 * on a row use its number as an index into the bench. Starting and stopping go through
 * CConsoleWindows, links through CBench.
 */
#include "BenchDlg.h"

#include "ChartsPlace.h"
#include "ConsoleSettings.h"
#include "ConsoleWindows.h"
#include "MessageBoxes.h"
#include "TerminalTestDlg.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Written by hideEvent() and read by ShowBesideWindows(); both must use the same key.
const char kPlaceKey[] = "bench/place";
const QSize kPreferredSize(1180, 560);
const QSize kMinimumSize(720, 420);

// Every control is known by its name to tests and to assistive technology.
template <class W>
W *Named(W *widget, const char *id, const QString &accessibleName = QString())
{
    widget->setObjectName(QString::fromLatin1(id));
    widget->setAccessibleDescription(QString::fromLatin1(id));
    // Without a name given, the widget's accessible name is left as it is.
    if (!accessibleName.isEmpty())
        widget->setAccessibleName(accessibleName);
    return widget;
}

QPushButton *Button(const QString &text, const char *id)
{
    auto *button = new QPushButton(text);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in the rate box
    // could then start or stop tests.
    button->setAutoDefault(false);
    return Named(button, id, text);
}

QTableWidget *Table(const QStringList &titles, const char *id, const QString &name)
{
    auto *table = Named(new QTableWidget(0, int(titles.size())), id, name);
    table->setHorizontalHeaderLabels(titles);
    // The cells only mirror the bench; an edit would be overwritten by the next refresh.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    return table;
}

// Rows are kept, their texts replaced: a selection and the scroll stay.
// The columns fit their texts once per refresh: a header that fits itself
// on every cell's change measures every row each time.
void ShowRows(QTableWidget *table, const QList<QStringList> &rows)
{
    // Columns are measured again only if the number of rows or the length of some text changes:
    // "9" to "10" does it, "12" to "13" does not.
    bool changed = table->rowCount() != rows.size();
    // Rows cut off here lose their items, and rows added have none yet, which is why the loop
    // creates items where item() gives null.
    table->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c) {
            QTableWidgetItem *item = table->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                // The first column holds the row's name and is set left; the others are set right
                // so that their figures line up.
                item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
                table->setItem(r, c, item);
            }
            if (item->text() != rows[r][c]) {
                changed = changed || item->text().size() != rows[r][c].size();
                item->setText(rows[r][c]);
            }
        }
    }
    // Column by column: the header's own width counts too, with no row.
    for (int c = 0; changed && c < table->columnCount(); ++c)
        table->resizeColumnToContents(c);
}

QComboBox *MethodList()
{
    auto *methods = new QComboBox;
    // QT_TRANSLATE_NOOP only marks the texts for translation under the context CBenchDlg;
    // CBenchDlg::tr() below looks them up in that same context when the list is built.
    const std::pair<const char *, TestMethod> entries[] = {
        {QT_TRANSLATE_NOOP("CBenchDlg", "连续定位"), TestMethod::ContinuousPositioning},
        {QT_TRANSLATE_NOOP("CBenchDlg", "连续通信"), TestMethod::ContinuousMessage},
        {QT_TRANSLATE_NOOP("CBenchDlg", "混合测试"), TestMethod::Mixed},
    };
    // The method travels as the item's data, so OnStartAll() depends neither on the order of the
    // entries nor on their language.
    for (const auto &[text, method] : entries)
        methods->addItem(CBenchDlg::tr(text), int(method));
    return methods;
}

} // namespace

CBenchDlg::CBenchDlg(CConsoleWindows &windows, QWidget *parent)
    : QDialog(parent), m_windows(windows)
{
    setWindowTitle(tr("测试台"));
    // The flags make the dialog a window of its own with minimise and maximise buttons, which a
    // plain dialog need not have.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(kMinimumSize);
    // Each table is known by the caption above it.
    auto *terminalsCaption = new QLabel(tr("终端（双击打开其窗口）"));
    auto *linksCaption = new QLabel(tr("报文链路"));
    m_pTerminals = Table(BenchTerminalTitles(), "IDC_BENCH_TERMINALS", terminalsCaption->text());
    m_pLinks = Table(BenchLinkTitles(), "IDC_BENCH_LINKS", linksCaption->text());
    // A few links at most: their table fits itself, headers whole before any row.
    m_pLinks->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(CreateTestRow());
    layout->addWidget(terminalsCaption);
    // Spare height is shared three to one between the terminals and the links.
    layout->addWidget(m_pTerminals, 3);
    layout->addWidget(linksCaption);
    layout->addWidget(m_pLinks, 1);
    layout->addWidget(CreateLinkRow());
    m_pVerdict = Named(new QLabel, "IDC_BENCH_VERDICT");
    m_pVerdict->setWordWrap(true);
    m_pVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_pVerdict);
    // Where the report went: the path can be selected and copied.
    m_pNotice = Named(new QLabel, "IDC_BENCH_NOTICE");
    m_pNotice->setTextFormat(Qt::PlainText);
    m_pNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_pNotice);

    connect(m_pTerminals, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { RaiseWindowOfRow(row); });
    connect(&m_windows.Bench(), &CBench::membersChanged, this, &CBenchDlg::OnMembersChanged);
    // Only the interval is set here; showEvent() starts the timer and hideEvent() stops it.
    m_refreshTimer.setInterval(kRefreshMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &CBenchDlg::Refresh);
    // Comes last because it fills the link lists and runs Refresh(), which needs both tables, the
    // rate box and the verdict label to exist.
    OnMembersChanged();
}

QWidget *CBenchDlg::CreateTestRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *methodLabel = new QLabel(tr("测试方式"));
    m_pMethod = Named(MethodList(), "IDC_BENCH_METHOD", methodLabel->text());
    methodLabel->setBuddy(m_pMethod);
    QPushButton *startAll = Button(tr("全部开始"), "IDC_BENCH_START_ALL");
    QPushButton *stopAll = Button(tr("全部停止"), "IDC_BENCH_STOP_ALL");
    auto *rateLabel = new QLabel(tr("判定：成功率不低于"));
    m_pMinRate = Named(new QDoubleSpinBox, "IDC_BENCH_MIN_RATE", rateLabel->text());
    // The minimum has to stay 0: Qt shows the special text only at the minimum, and Criteria()
    // takes 0 as no criterion.
    m_pMinRate->setRange(0, 100);
    m_pMinRate->setDecimals(1);
    m_pMinRate->setSuffix(QStringLiteral(" %"));
    // 0 sets no criterion: a rate is never below it.
    m_pMinRate->setSpecialValueText(tr("不判定"));
    rateLabel->setBuddy(m_pMinRate);
    QPushButton *exportReport = Button(tr("导出测试台报告…"), "IDC_BENCH_EXPORT");
    for (QWidget *w : std::initializer_list<QWidget *>{methodLabel, m_pMethod, startAll, stopAll, rateLabel, m_pMinRate})
        layout->addWidget(w);
    layout->addStretch();
    layout->addWidget(exportReport);
    connect(startAll, &QPushButton::clicked, this, &CBenchDlg::OnStartAll);
    // Goes straight to the console's windows, without a refresh of its own; the table follows on
    // the next tick.
    connect(stopAll, &QPushButton::clicked, &m_windows, &CConsoleWindows::StopAll);
    // Connected after the range is set. A new limit judges the bench again at once, without
    // touching the tests.
    connect(m_pMinRate, &QDoubleSpinBox::valueChanged, this, &CBenchDlg::Refresh);
    connect(exportReport, &QPushButton::clicked, this, &CBenchDlg::OnExport);
    return row;
}

QWidget *CBenchDlg::CreateLinkRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *fromLabel = new QLabel(tr("发送窗口"));
    auto *toLabel = new QLabel(tr("接收窗口"));
    // Both lists start empty and are filled by OnMembersChanged(), each entry carrying its
    // terminal's number as data.
    m_pLinkFrom = Named(new QComboBox, "IDC_BENCH_LINK_FROM", fromLabel->text());
    m_pLinkTo = Named(new QComboBox, "IDC_BENCH_LINK_TO", toLabel->text());
    fromLabel->setBuddy(m_pLinkFrom);
    toLabel->setBuddy(m_pLinkTo);
    QPushButton *add = Button(tr("新建链路"), "IDC_BENCH_LINK_ADD");
    QPushButton *remove = Button(tr("删除链路"), "IDC_BENCH_LINK_REMOVE");
    for (QWidget *w : std::initializer_list<QWidget *>{fromLabel, m_pLinkFrom, toLabel, m_pLinkTo, add, remove})
        layout->addWidget(w);
    layout->addStretch();
    connect(add, &QPushButton::clicked, this, &CBenchDlg::OnAddLink);
    connect(remove, &QPushButton::clicked, this, &CBenchDlg::OnRemoveLink);
    return row;
}

void CBenchDlg::ShowBesideWindows()
{
    const QList<CTerminalTestDlg *> windows = m_windows.Windows();
    // A bench already on the screen stays where it is and is only raised. Without a terminal
    // window there is nothing to stand beside, and Qt picks the place.
    if (!isVisible() && !windows.isEmpty())
        setGeometry(PlaceBeside(windows.first(), kPreferredSize, kMinimumSize,
                                ConsoleSettings().value(QString::fromLatin1(kPlaceKey)).toRect()));
    show();
    raise();
    activateWindow();
}

void CBenchDlg::showEvent(QShowEvent *event)
{
    // The timer rests while the window is hidden, so the rows are brought up to date before they
    // are seen.
    Refresh();
    m_refreshTimer.start();
    QDialog::showEvent(event);
}

void CBenchDlg::hideEvent(QHideEvent *event)
{
    m_refreshTimer.stop();
    ConsoleSettings().setValue(QString::fromLatin1(kPlaceKey), frameGeometry());
    QDialog::hideEvent(event);
}

void CBenchDlg::Refresh()
{
    const CBench &bench = m_windows.Bench();
    // One verdict feeds the tables and the line below them, so they can't disagree within a
    // refresh.
    const BenchSummary verdict = BenchVerdictNow(bench, Criteria());
    QList<QStringList> rows;
    // Terminal and summary are matched by position; value() gives a default summary where the
    // verdict has none for that index.
    for (std::size_t i = 0; i < bench.Terminals().size(); ++i)
        rows.append(BenchTerminalCells(bench, bench.Terminals()[i], verdict.terminals.value(int(i))));
    ShowRows(m_pTerminals, rows);
    rows.clear();
    for (const LinkSummary &link : verdict.links)
        rows.append(BenchLinkCells(link));
    ShowRows(m_pLinks, rows);
    ShowVerdict(verdict);
}

// The bench as a whole, as its report begins: no verdict before any of its
// terminals has one, else PASS or FAIL with why.
void CBenchDlg::ShowVerdict(const BenchSummary &verdict)
{
    // One terminal with a verdict is enough to show the bench's own. If none has one, a dash
    // stands there, whatever Passed() says.
    bool judged = false;
    for (const RunSummary &terminal : verdict.terminals)
        judged = judged || ShownVerdict(terminal).has_value();
    const QString text = !judged ? tr("测试台判定：—")
        : verdict.Passed()       ? tr("测试台判定：PASS")
                                 : tr("测试台判定：FAIL（%1）").arg(verdict.reasons.join(QStringLiteral("；")));
    // Text and accessible name change together and only when they differ, so assistive technology
    // is not told the same verdict every second.
    if (m_pVerdict->text() != text) {
        m_pVerdict->setText(text);
        m_pVerdict->setAccessibleName(text);
    }
}

// The link lists name every window; a window that has gone leaves them.
void CBenchDlg::OnMembersChanged()
{
    for (QComboBox *list : {m_pLinkFrom, m_pLinkTo}) {
        // The choice is kept by terminal number, read before clear() drops it, because positions
        // shift when a window closes.
        const QVariant chosen = list->currentData();
        list->clear();
        for (const BenchTerminal &t : m_windows.Bench().Terminals())
            list->addItem(QStringLiteral("[%1]").arg(t.number), t.number);
        const int index = list->findData(chosen);
        // If the chosen terminal is gone, the sender falls back to the first entry and the
        // receiver to the second, so that the two differ where they can. With [1] and [2] left
        // after [3] closed, a receiver set to 3 becomes 2.
        list->setCurrentIndex(index >= 0 ? index : (list == m_pLinkTo && list->count() > 1 ? 1 : 0));
    }
    Refresh();
}

void CBenchDlg::OnStartAll()
{
    m_windows.StartAll(TestMethod(m_pMethod->currentData().toInt()));
    Refresh();
}

void CBenchDlg::OnAddLink()
{
    // AddLink() answers with the reason for a refusal, or with an empty text when the link was
    // made. The new row shows by the next tick at the latest.
    const QString refusal = m_windows.Bench().AddLink(m_pLinkFrom->currentData().toInt(), m_pLinkTo->currentData().toInt());
    if (!refusal.isEmpty())
        OpenMessageBox(this, refusal);
}

void CBenchDlg::OnRemoveLink()
{
    // currentRow() is -1 with nothing selected. The row is passed on as the bench's link index, so
    // the link table must keep the bench's order.
    const int row = m_pLinks->currentRow();
    if (row >= 0)
        m_windows.Bench().RemoveLink(row);
}

void CBenchDlg::RaiseWindowOfRow(int row)
{
    const std::vector<BenchTerminal> &terminals = m_windows.Bench().Terminals();
    // The row comes from the table as last filled, while the bench may have changed since; an
    // index outside the list is ignored, as is a terminal without a window.
    if (row < 0 || row >= int(terminals.size()))
        return;
    if (CTerminalTestDlg *window = m_windows.Window(terminals[std::size_t(row)].number)) {
        // showNormal() also brings back a minimised window, which raise() alone would not.
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
}

VerdictCriteria CBenchDlg::Criteria() const
{
    VerdictCriteria criteria;
    // The limit is in percent, as typed: 95 % is passed as 95.0, not 0.95. At 0 the criterion
    // keeps its default.
    if (m_pMinRate->value() > 0)
        criteria.minSuccessRate = m_pMinRate->value();
    return criteria;
}

void CBenchDlg::OnExport()
{
    // The time in the suggested name keeps reports apart and sorts them by age; it has no colon,
    // which Windows file names don't allow.
    const QString suggested =
        QStringLiteral("bench_report_%1.html").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    QString path = QFileDialog::getSaveFileName(this, tr("导出测试台报告…"), suggested, tr("HTML (*.html)"));
    if (path.isEmpty())
        return;
    // Any other ending gets .html appended, not replaced: "bench.v2" becomes "bench.v2.html",
    // while "bench.HTM" stays.
    if (!path.endsWith(QLatin1String(".html"), Qt::CaseInsensitive) && !path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        path += QLatin1String(".html");
    ExportBenchReportTo(path);
}

void CBenchDlg::ExportBenchReportTo(const QString &path)
{
    // The whole path in the system's own notation goes both to the writer and to the notice, so
    // the operator can paste it elsewhere.
    const QString whole = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    const QString failure = WriteBenchReport(whole);
    // The notice line tells of success and failure alike; the box opens only on failure.
    m_pNotice->setText(failure.isEmpty() ? tr("测试台报告已写入：%1").arg(whole) : failure);
    if (!failure.isEmpty())
        OpenMessageBox(this, failure, QMessageBox::Warning);
}

QString CBenchDlg::WriteBenchReport(const QString &path)
{
    QList<ReportFacts> facts;
    for (const BenchTerminal &t : m_windows.Bench().Terminals()) {
        CTerminalTestDlg *window = m_windows.Window(t.number);
        // A terminal without a window still adds an empty entry, so that facts stay in step with
        // the bench's terminals; skipping it would shift the later ones onto the wrong terminal.
        facts.append(window ? window->Menu().ReportFactsWithCharts() : ReportFacts{});
    }
    // The verdict is computed afresh with the present limit, not taken from the last refresh.
    const QByteArray html = BenchReportHtml(m_windows.Bench(), BenchVerdictNow(m_windows.Bench(), Criteria()), facts).toUtf8();
    QFile file(path);
    // The size compared is that of the UTF-8 bytes, not of the characters. flush() hands buffered
    // data to the system now, so that a full disk is reported here and not lost when the file
    // closes on return.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(html) != html.size() || !file.flush())
        return tr("测试台报告未能写入文件“%1”：%2").arg(path, file.errorString());
    return QString();
}
