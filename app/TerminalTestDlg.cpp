#include "TerminalTestDlg.h"

#include "AboutDlg.h"
#include "DialogLayout.h"
#include "Gbk.h"
#include "ui_TerminalTestDlg.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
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

const char kAboutItem[] = "关于 Corvane(&A)...";   // string 101
const char kCommErrorCaption[] = "Application Error";
const char kAutoReconnectItem[] = "断开后自动重连";

QIcon MainFrameIcon()   // icon 128
{
    InitResources();
    QIcon icon;
    for (int size : {16, 32, 48, 128, 256})
        icon.addFile(QStringLiteral(":/corvane/corvane-%1.png").arg(size), QSize(size, size));
    return icon;
}

// Ids as the template gives them, so that the services reach every control
// by its number.
QHash<int, QWidget *> CollectControls(const QWidget *dialog)
{
    QHash<int, QWidget *> controls;
    for (QWidget *w : dialog->findChildren<QWidget *>()) {
        const QVariant id = w->property("controlId");
        if (id.isValid())
            controls.insert(id.toInt(), w);
    }
    return controls;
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

// Empty unless something goes wrong that must not raise a box each time.
QLabel *CreateNoticeLine(QWidget *dialog, const QRect &geometry)
{
    auto *line = new QLabel(dialog);
    line->setObjectName(QStringLiteral("noticeLine"));
    line->setTextFormat(Qt::PlainText);
    line->setGeometry(geometry);
    QPalette dark = line->palette();
    dark.setColor(QPalette::WindowText, QColor(160, 0, 0));
    line->setPalette(dark);
    return line;
}

} // namespace

CTerminalTestDlg::CTerminalTestDlg(QWidget *pParent)
    : QDialog(pParent),
      m_pUi(new Ui::CTerminalTestDlg),
      m_hIcon(MainFrameIcon()),
      m_session(m_terminal.Session()),
      m_evidence(m_terminal.Evidence()),
      m_view([this](QWidget *control, const QByteArray &gbkText) { ShowControlText(control, gbkText); })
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

    m_controls = CollectControls(this);
    ConnectHandlers();
    ConnectInputs();
    OnInitDialog();
    LoadEvidenceSettings();
}

CTerminalTestDlg::~CTerminalTestDlg()
{
    m_terminal.disconnect(this);
    m_terminal.Finish();
    delete m_pUi;
}

void CTerminalTestDlg::OnInitDialog()
{
    setWindowIcon(m_hIcon);
    CreateFonts();
    PaintTextControlsOpaque();
    FillPortLists();
    EnablePortControls(true);
    FillBeams();
    FillBaudRates();
    FillMessageTypes();
    FillTestMethods();
    NameGroupBoxes();
    SetDlgItemText(IDC_SUPPRESS_COUNT, m_session.Counters().SuppressText().Text());
    BindSessionToView();
    ReadAutoReconnect();
}

// Every text the session keeps has its control. Readers (requests, log
// records) read the session, never a control.
void CTerminalTestDlg::BindSessionToView()
{
    const CTestCounters &counters = m_session.Counters();
    const struct {
        int id;
        const CShownText &text;
    } bindings[] = {
        {IDC_LOCAL_ADDR, m_session.LocalAddr()},
        {IDC_SERVICE_FREQ, m_session.ServiceFreqText()},
        {IDC_POS_RESULT, m_session.PosResult()},
        {IDC_MSG_RECV, m_session.MsgRecv()},
        {IDC_TIME, m_session.TimeText()},
        {IDC_FEEDBACK, m_session.FeedbackText()},
        {IDC_POS_REQ, counters.PosRequestText()},
        {IDC_POS_OK, counters.PosSuccessText()},
        {IDC_POS_RATE, counters.PosRateText()},
        {IDC_MSG_TX, counters.MsgTxText()},
        {IDC_MSG_RX, counters.MsgRxText()},
        {IDC_MSG_RATE, counters.MsgRateText()},
        {IDC_BER_COUNT, counters.CrcErrorText()},
        {IDC_BER, counters.ErrorRateText()},
        {IDC_SUPPRESS_COUNT, counters.SuppressText()},
        {IDC_COUNTDOWN, m_session.Scheduler().CountdownText()},
    };
    for (const auto &binding : bindings)
        m_view.Bind(m_controls.value(binding.id), binding.text);
    for (int beam = 0; beam < 10; ++beam)
        m_view.Bind(m_controls.value(IDC_BEAM1 + beam), m_session.BeamLevel(beam));
    m_view.Bind(m_pNoticeLine, m_session.Notice(), [](QWidget *line, const QByteArray &utf8) {
        static_cast<QLabel *>(line)->setText(QString::fromUtf8(utf8));
    });
    connect(&m_terminal, &CTerminal::changed, this, &CTerminalTestDlg::QueueRefresh);
    connect(&m_terminal, &CTerminal::received, this, &CTerminalTestDlg::OnReceived);
    connect(&m_terminal, &CTerminal::commError, this, &CTerminalTestDlg::OnCommError);
    ConnectPortEvents();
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
    m_fontStats = DialogFontInPixels(14, true);
    m_fontCountdown = DialogFontInPixels(28, true);
    SetCaptionFont(GetDlgItem(IDC_POS_GROUP), m_fontStats, font());
    SetCaptionFont(GetDlgItem(IDC_MSG_GROUP), m_fontStats, font());

    QWidget *countdown = GetDlgItem(IDC_COUNTDOWN);
    countdown->setFont(m_fontCountdown);
    QPalette red = countdown->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    countdown->setPalette(red);
    SetRawDisplayFont();
}

// Labels and one-line boxes change many times a second on a busy line. A
// control that paints its own background spares its group box and the
// window from repainting beneath it each time; the background is the
// window's own colour, so nothing looks different.
void CTerminalTestDlg::PaintTextControlsOpaque()
{
    for (QWidget *control : std::as_const(m_controls)) {
        if (qobject_cast<QLabel *>(control) || qobject_cast<QLineEdit *>(control))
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
        m_pRefreshTimer->setSingleShot(true);
        m_pRefreshTimer->setInterval(kRefreshMs);
        connect(m_pRefreshTimer, &QTimer::timeout, this, &CTerminalTestDlg::RefreshDisplays);
    }
    if (!m_pRefreshTimer->isActive())
        m_pRefreshTimer->start();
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
    FlushRawDisplay();
    m_view.Refresh();
}

// A port that comes back and goes again would otherwise stack a box on
// the one the operator has not dismissed yet. The box does not hold up the
// terminal, which goes on awaiting its device meanwhile.
void CTerminalTestDlg::OnCommError(const QString &text)
{
    if (m_pCommErrorBox)
        return;
    m_pCommErrorBox = new QMessageBox(QMessageBox::Critical, QString::fromLatin1(kCommErrorCaption), text,
                                      QMessageBox::Ok, this);
    m_pCommErrorBox->setAttribute(Qt::WA_DeleteOnClose);
    m_pCommErrorBox->open();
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
            ShowCharts();
            return;
        }
        break;
    case Qt::Key_F1:
        if (e->modifiers() == Qt::NoModifier) {
            ShowAboutBox();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

// There is no system menu a program can extend here: the About item lives
// in the window's own context menu (and on F1).
void CTerminalTestDlg::contextMenuEvent(QContextMenuEvent *e)
{
    QMenu menu(this);
    AddEvidenceItems(menu);
    const QAction *about = menu.addAction(QString::fromUtf8(kAboutItem));
    QAction *reconnect = menu.addAction(QString::fromUtf8(kAutoReconnectItem));
    reconnect->setCheckable(true);
    reconnect->setChecked(AutoReconnect());
    const QAction *chosen = menu.exec(e->globalPos());
    if (chosen == about)
        ShowAboutBox();
    else if (chosen == reconnect)
        SetAutoReconnect(reconnect->isChecked());
}

void CTerminalTestDlg::ShowAboutBox()
{
    CAboutDlg about(this);
    about.exec();
}

// The close box, Alt+F4 and the window menu's Close end the console.
void CTerminalTestDlg::closeEvent(QCloseEvent *e)
{
    e->accept();
    QDialog::reject();
}

void CTerminalTestDlg::accept()
{
}

void CTerminalTestDlg::reject()
{
}
