#include "TerminalTestDlg.h"

#include "DialogLayout.h"
#include "Gbk.h"
#include "MessageBoxes.h"
#include "DataPanel.h"
#include "PortPanel.h"
#include "ScreenText.h"
#include "ui_TerminalTestDlg.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QShortcut>
#include <QTimer>
#include <utility>

// The icons are compiled into the console's static library, whose resource
// table the linker keeps only when something names it.
static void InitResources()
{
    Q_INIT_RESOURCE(corvane);
}

namespace {

constexpr QSize kTemplateUnits(450, 447);
// The notice line sits below the template's area, which grows by its height.
constexpr QRect kNoticeUnits(12, 448, 423, 10);
constexpr int kNoticeExtraUnits = 14;

QIcon MainFrameIcon()   // icon 128
{
    InitResources();
    QIcon icon;
    for (int size : {16, 32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/corvane/corvane-%1.png").arg(size), QSize(size, size));
    return icon;
}

// A font set on a group box would reach every control inside it; only the
// caption is meant to change. The controls get the dialog font with its
// weight stated, since an attribute left unstated is inherited.
void SetCaptionFont(QWidget *groupBox, const QFont &captionFont, const QFont &dialogFont)
{
    QFont plain = dialogFont;
    plain.setWeight(QFont::Normal);
    for (QWidget *child : groupBox->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->setFont(plain);
    groupBox->setFont(captionFont);
}

// Empty unless something goes wrong that must not raise a box each time,
// or the operator is told where an exported file went.
QLabel *CreateNoticeLine(QWidget *dialog, const QRect &geometry)
{
    auto *line = new QLabel(dialog);
    line->setObjectName(QStringLiteral("noticeLine"));
    line->setTextFormat(Qt::PlainText);
    line->setGeometry(geometry);
    return line;
}

} // namespace

CTerminalTestDlg::CTerminalTestDlg(QWidget *pParent)
    : QDialog(pParent),
      m_pUi(new Ui::CTerminalTestDlg),
      m_hIcon(MainFrameIcon()),
      m_session(m_terminal.Session()),
      m_menu(m_terminal, this)
{
    m_pUi->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(DialogFont());
    const DialogBaseUnits base = BaseUnitsOf(font());
    MapDialogTemplate(this, base);

    m_pNoticeLine = CreateNoticeLine(this, MapDialogRect(kNoticeUnits, base));
    setFixedSize(MapDialogRect(QRect(0, 0, kTemplateUnits.width(),
                                     kTemplateUnits.height() + kNoticeExtraUnits), base).size());
    ScrollWhenScreenTooSmall(this);

    m_pPortPanel = new CPortPanel(m_terminal, m_pUi->IDC_PORT, m_pUi->IDC_BAUD, m_pUi->IDC_OPEN);
    m_pDataPanel = new CDataPanel(m_terminal, m_pUi->IDC_RAW_SEND, m_pUi->IDC_HEX_SEND);
    OnInitDialog();
    ConnectHandlers();
    ConnectInputs();
    m_menu.LoadSettings();
    // The console's own keys, whichever control has the focus.
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this), &QShortcut::activated, &m_menu,
            &CConsoleMenu::newWindowRequested);
    connect(new QShortcut(QKeySequence(Qt::Key_F3), this), &QShortcut::activated, &m_menu,
            &CConsoleMenu::benchRequested);
    connect(&m_menu, &CConsoleMenu::networkPortRequested, m_pPortPanel, &CPortPanel::ChooseNetworkPort);
}

// The window's own connections go first: the terminal's last words (the
// journal's end) are for nobody.
CTerminalTestDlg::~CTerminalTestDlg()
{
    emit terminalEnding(&m_terminal);
    m_terminal.disconnect();
    m_terminal.Finish();
    delete m_pUi;
}

void CTerminalTestDlg::SetNumber(int number)
{
    m_nNumber = number;
    const QString caption = QStringLiteral("CorvaneV1.0.1");
    setWindowTitle(number <= 1 ? caption : QStringLiteral("%1 [%2]").arg(caption).arg(number));
}

void CTerminalTestDlg::OnInitDialog()
{
    setWindowIcon(m_hIcon);
    CreateFonts();
    PaintTextControlsOpaque();
    m_pPortPanel->Fill();
    FillLists();
    NameGroupBoxes();
    m_pUi->IDC_SUPPRESS_COUNT->setText(Gbk::ToUnicode(m_session.Counters().SuppressText().Text()));
    BindSessionToView();
}

// Every text the session keeps has its control. Readers (requests, log
// records) read the session, never a control.
void CTerminalTestDlg::BindSessionToView()
{
    const CTestCounters &counters = m_session.Counters();
    Ui::CTerminalTestDlg &ui = *m_pUi;
    struct LabelBinding {
        QLabel *label;
        const CShownText &text;
    };
    const LabelBinding labels[] = {
        {ui.IDC_LOCAL_ADDR, m_session.LocalAddr()},
        {ui.IDC_SERVICE_FREQ, m_session.ServiceFreqText()},
        {ui.IDC_FEEDBACK, m_session.FeedbackText()},
        {ui.IDC_MSG_TX, counters.MsgTxText()},
        {ui.IDC_MSG_RX, counters.MsgRxText()},
        {ui.IDC_BER_COUNT, counters.CrcErrorText()},
        {ui.IDC_BER, counters.ErrorRateText()},
        {ui.IDC_COUNTDOWN, m_session.Scheduler().CountdownText()},
    };
    for (const auto &binding : labels)
        m_view.Bind(binding.label, binding.text);
    // The counters' texts are the records' too, which keep their labels in
    // Chinese: the screen swaps the label for its own words.
    const LabelBinding counts[] = {
        {ui.IDC_POS_REQ, counters.PosRequestText()},
        {ui.IDC_POS_OK, counters.PosSuccessText()},
        {ui.IDC_POS_RATE, counters.PosRateText()},
        {ui.IDC_MSG_RATE, counters.MsgRateText()},
    };
    for (const auto &binding : counts) {
        m_view.Bind(binding.label, binding.text,
                    [label = binding.label](const QByteArray &gbk) { label->setText(ScreenText::CountOnScreen(gbk)); });
    }
    QLabel *const beams[] = {ui.IDC_BEAM1, ui.IDC_BEAM2, ui.IDC_BEAM3, ui.IDC_BEAM4, ui.IDC_BEAM5,
                             ui.IDC_BEAM6, ui.IDC_BEAM7, ui.IDC_BEAM8, ui.IDC_BEAM9, ui.IDC_BEAM10};
    for (int beam = 0; beam < 10; ++beam)
        m_view.Bind(beams[beam], m_session.BeamLevel(beam));
    m_view.Bind(ui.IDC_POS_RESULT, m_session.PosResult());
    m_view.Bind(ui.IDC_TIME, m_session.TimeText());
    m_view.Bind(ui.IDC_SUPPRESS_COUNT, counters.SuppressText());
    m_view.Bind(ui.IDC_MSG_RECV, m_session.MsgRecv());
    m_view.Bind(m_pNoticeLine, m_session.Notice(), [this](const QByteArray &utf8) { ShowNotice(QString::fromUtf8(utf8)); });
}

// Trouble in dark red, a file written in the window's own colour. A text
// too long for the line (a deep folder) loses its middle, never its end,
// and shows whole as the line's tool tip.
void CTerminalTestDlg::ShowNotice(const QString &text)
{
    QPalette palette = m_pNoticeLine->palette();
    palette.setColor(QPalette::WindowText, m_session.NoticeToneShown() == CTerminalSession::NoticeTone::Trouble
                                               ? QColor(160, 0, 0)
                                               : this->palette().color(QPalette::WindowText));
    m_pNoticeLine->setPalette(palette);
    const QString shown = m_pNoticeLine->fontMetrics().elidedText(text, Qt::ElideMiddle, m_pNoticeLine->width());
    m_pNoticeLine->setText(shown);
    m_pNoticeLine->setToolTip(shown == text ? QString() : text);
}

// A screen reader names a group box by its own title; without a name of its
// own, Qt would name a nested box after the box around it.
void CTerminalTestDlg::NameGroupBoxes()
{
    for (QGroupBox *group : findChildren<QGroupBox *>())
        group->setAccessibleName(group->title());
}

void CTerminalTestDlg::CreateFonts()
{
    const QFont stats = DialogFontInPixels(14, true);
    SetCaptionFont(m_pUi->IDC_POS_GROUP, stats, font());
    SetCaptionFont(m_pUi->IDC_MSG_GROUP, stats, font());

    QLabel *countdown = m_pUi->IDC_COUNTDOWN;
    countdown->setFont(DialogFontInPixels(28, true));
    QPalette red = countdown->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    countdown->setPalette(red);
}

// Labels and one-line boxes change many times a second on a busy line. A
// control that paints its own background spares its group box and the
// window from repainting beneath it each time; the background is the
// window's own colour, so nothing looks different.
void CTerminalTestDlg::PaintTextControlsOpaque()
{
    for (QWidget *control : findChildren<QWidget *>()) {
        const bool isControl = control->property("controlId").isValid();
        if (isControl && (qobject_cast<QLabel *>(control) || qobject_cast<QLineEdit *>(control)))
            control->setAutoFillBackground(true);
    }
}

bool CTerminalTestDlg::event(QEvent *e)
{
    if (e->type() == QEvent::UpdateRequest) {
        QueueRepaint();
        return true;
    }
    return QDialog::event(e);
}

// Received bytes and the session's texts show together, ten times a second
// at most: nobody reads faster, and laying out a text per report would cost
// more than the report.
void CTerminalTestDlg::QueueRefresh()
{
    if (!m_pRefreshTimer) {
        m_pRefreshTimer = new QTimer(this);
        m_pRefreshTimer->setObjectName(QStringLiteral("refreshTimer"));
        m_pRefreshTimer->setSingleShot(true);
        connect(m_pRefreshTimer, &QTimer::timeout, this, &CTerminalTestDlg::RefreshDisplays);
    }
    // Eight flooded windows repainting ten times a second would cost more
    // than their lines; the one the operator works in keeps the full rate
    // unless its box empties at every refresh, where the counts and the
    // position have moved on by hundreds each time anyway.
    const bool slow = (m_bOneOfSeveral && !isActiveWindow()) || m_pUi->IDC_RAW_RECV->IsFlooded();
    if (!m_pRefreshTimer->isActive())
        m_pRefreshTimer->start(slow ? kSlowRefreshMs : kRefreshMs);
}

// Reports can change the window's texts thousands of times a second at the
// line's top rate; painting each change would cost more than handling the
// bytes. The window repaints at once when it has not painted for a while
// (the operator's typing shows without delay), else when that while is over.
void CTerminalTestDlg::QueueRepaint()
{
    if (m_bRepaintQueued)
        return;
    m_bRepaintQueued = true;
    const qint64 sinceLast = m_lastRepaint.isValid() ? m_lastRepaint.elapsed() : kRepaintMs;
    QTimer::singleShot(int(qMax<qint64>(0, kRepaintMs - sinceLast)), this, [this] {
        m_bRepaintQueued = false;
        m_lastRepaint.start();
        QEvent request(QEvent::UpdateRequest);
        QDialog::event(&request);
    });
}

void CTerminalTestDlg::RefreshDisplays()
{
    if (m_pRefreshTimer)
        m_pRefreshTimer->stop();
    m_terminal.WriteRecords();
    m_pUi->IDC_RAW_RECV->Flush();
    m_view.Refresh();
}

void CTerminalTestDlg::OnReceived(const QByteArray &bytes)
{
    m_pUi->IDC_RAW_RECV->Gather(bytes, m_pUi->IDC_HEX_RECV->isChecked());
    QueueRefresh();
}

// A port that comes back and goes again would otherwise stack a box on
// the one the operator has not dismissed yet. The box does not hold up the
// terminal, which goes on awaiting its device meanwhile.
void CTerminalTestDlg::OnCommError(const QString &text)
{
    if (!m_pCommErrorBox)
        m_pCommErrorBox = OpenMessageBox(this, text, QMessageBox::Critical, tr("Application Error"));
}

void CTerminalTestDlg::ShowRefusal(const QString &reason)
{
    if (!m_pRefusalBox)
        m_pRefusalBox = OpenMessageBox(this, reason);
}

// Enter and Escape never end the console. A focused button takes Enter
// itself before it gets here, as on the original platform.
void CTerminalTestDlg::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        e->accept();
        return;
    case Qt::Key_F2:
        if (e->modifiers() == Qt::NoModifier) {
            m_menu.ShowCharts();
            return;
        }
        break;
    case Qt::Key_F1:
        if (e->modifiers() == Qt::NoModifier) {
            m_menu.ShowAboutBox();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

void CTerminalTestDlg::contextMenuEvent(QContextMenuEvent *e)
{
    m_menu.Exec(e->globalPos());
}

// The close box, Alt+F4 and the window menu's Close end the console (a
// further window: its terminal), once whoever holds the window agrees.
void CTerminalTestDlg::closeEvent(QCloseEvent *e)
{
    if (m_approveClose && !m_approveClose()) {
        e->ignore();
        return;
    }
    e->accept();
    QDialog::reject();
}

void CTerminalTestDlg::accept()
{
}

void CTerminalTestDlg::reject()
{
}
