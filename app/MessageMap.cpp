// The message map: the one place that ties every control event of the main
// window to its handler, every input the operator edits to the session,
// and what the terminal says to what the window shows. Lists answer only
// the operator's own choice (activated), so that selecting from the program
// raises nothing.

#include "TerminalTestDlg.h"

#include "DataPanel.h"
#include "EditorText.h"
#include "Gbk.h"
#include "ReferenceMemory.h"
#include "ReferencePoint.h"
#include "ui_TerminalTestDlg.h"

namespace {

QByteArray LineText(const QLineEdit *edit)
{
    return Gbk::FromUnicode(edit->text());
}

} // namespace

void CTerminalTestDlg::ConnectHandlers()
{
    Ui::CTerminalTestDlg &ui = *m_pUi;
    const struct {
        QAbstractButton *button;
        void (CTerminalSession::*handler)();
    } sessionClicks[] = {
        {ui.IDC_MSG_CLEAR, &CTerminalSession::OnMsgClear},
        {ui.IDC_SUPPRESS_CLEAR, &CTerminalSession::OnSuppressClear},
        {ui.IDC_POS_CLEAR, &CTerminalSession::OnPosClear},
        {ui.IDC_MSG_RECV_CLEAR, &CTerminalSession::OnMsgRecvClear},
        {ui.IDC_POS_ONCE, &CTerminalSession::SendPositioningRequest},
        {ui.IDC_TIME_OUT, &CTerminalSession::SendTimeOutput},
        {ui.IDC_MSG_ONCE, &CTerminalSession::SendMessageRequest},
        {ui.IDC_SIGNAL_CHECK, &CTerminalSession::SendSignalCheck},
        {ui.IDC_IC_CHECK, &CTerminalSession::SendCardCheck},
        {ui.IDC_BEAM_SET, &CTerminalSession::SendBeamSetting},
        {ui.IDC_BAUD_SET, &CTerminalSession::SendBaudSetting},
    };
    for (const auto &route : sessionClicks)
        connect(route.button, &QAbstractButton::clicked, &m_session, route.handler);
    // IDC_OPEN is the port panel's.
    // The positioning counters' clear starts the accuracy again too.
    connect(ui.IDC_POS_CLEAR, &QAbstractButton::clicked, this, [this] { m_terminal.Evidence().ClearAccuracy(); });
    connect(ui.IDC_RAW_SEND_BTN, &QAbstractButton::clicked, m_pDataPanel, &CDataPanel::OnSendRaw);
    connect(ui.IDC_RAW_CLEAR, &QAbstractButton::clicked, ui.IDC_RAW_RECV, &CRawView::Clear);
    // The two view boxes follow their check however it changes: a screen
    // reader toggles a box without clicking it.
    connect(ui.IDC_HEX_SEND, &QAbstractButton::toggled, m_pDataPanel, &CDataPanel::OnHexSendToggled);
    connect(m_pDataPanel, &CDataPanel::refused, this, &CTerminalTestDlg::ShowRefusal);
    connect(ui.IDC_HEX_RECV, &QAbstractButton::toggled, ui.IDC_RAW_RECV, &CRawView::SwitchView);
    connect(ui.IDC_TEST_METHOD, &QComboBox::activated, this, &CTerminalTestDlg::OnTestMethodChange);

    connect(&m_terminal, &CTerminal::changed, this, &CTerminalTestDlg::QueueRefresh);
    connect(&m_terminal, &CTerminal::received, this, &CTerminalTestDlg::OnReceived);
    connect(&m_terminal, &CTerminal::commError, this, &CTerminalTestDlg::OnCommError);
    connect(&m_session, &CTerminalSession::inputFilled, this, &CTerminalTestDlg::OnInputFilled);
    // A refusal may come from a timer tick of a running test: the box opens
    // once the session is done with it.
    connect(&m_session, &CTerminalSession::messageRefused, this, &CTerminalTestDlg::ShowRefusal,
            Qt::QueuedConnection);
}

// What the operator types or chooses is the session's at once, whoever put
// it into the control (keys, a paste, an input method, assistive
// technology). Texts the session keeps for a control that the operator
// types over are not put back by the next refresh.
void CTerminalTestDlg::ApplyRememberedReference()
{
    const std::optional<GeodeticPoint> remembered = RememberedReference(m_session.Inputs().serialNo.gbk);
    const std::optional<GeodeticPoint> &current = m_terminal.Evidence().Accuracy().Reference();
    if (bool(remembered) == bool(current) && (!remembered || ReferenceValue(*remembered) == ReferenceValue(*current)))
        return;
    m_terminal.Evidence().SetReference(remembered, remembered ? tr("按序列号记住") : QString());
}

void CTerminalTestDlg::ConnectInputs()
{
    Ui::CTerminalTestDlg &ui = *m_pUi;
    COperatorInputs &inputs = m_session.Inputs();
    const struct {
        QLineEdit *edit;
        QByteArray COperatorInputs::*field;
    } lineInputs[] = {
        {ui.IDC_MSG_DEST, &COperatorInputs::msgDest},
        {ui.IDC_TEST_FREQ, &COperatorInputs::testFreq},
        {ui.IDC_SIGNAL_FREQ, &COperatorInputs::signalFreq},
        {ui.IDC_TIME_FREQ, &COperatorInputs::timeFreq},
    };
    for (const auto &input : lineInputs) {
        inputs.*input.field = LineText(input.edit);
        connect(input.edit, &QLineEdit::textChanged, this,
                [this, edit = input.edit, field = input.field] { m_session.Inputs().*field = LineText(edit); });
    }
    inputs.serialNo = COperatorText::FromUnicode(ui.IDC_SERIAL_NO->text());
    ApplyRememberedReference();
    connect(ui.IDC_SERIAL_NO, &QLineEdit::textChanged, this,
            [this](const QString &text) {
                m_session.Inputs().serialNo = COperatorText::FromUnicode(text);
                ApplyRememberedReference();
            });
    inputs.msgText = TypedEditorText(ui.IDC_MSG_TEXT->toPlainText());
    connect(ui.IDC_MSG_TEXT, &QPlainTextEdit::textChanged, this,
            [this] { m_session.Inputs().msgText = TypedEditorText(m_pUi->IDC_MSG_TEXT->toPlainText()); });
    for (QComboBox *list : {ui.IDC_MSG_TYPE, ui.IDC_BEAM, ui.IDC_BAUD_NEW})
        connect(list, &QComboBox::activated, this, &CTerminalTestDlg::ReadChoices);

    for (QLineEdit *edit : {ui.IDC_POS_RESULT, ui.IDC_TIME, ui.IDC_SUPPRESS_COUNT})
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { m_view.OperatorEdited(edit); });
    connect(ui.IDC_MSG_RECV, &QPlainTextEdit::textChanged, this,
            [this] { m_view.OperatorEdited(m_pUi->IDC_MSG_RECV); });
}

void CTerminalTestDlg::OnInputFilled(FilledInput input, const QByteArray &gbkText)
{
    Ui::CTerminalTestDlg &ui = *m_pUi;
    QLineEdit *edit = nullptr;
    switch (input) {
    case FilledInput::MsgText: ui.IDC_MSG_TEXT->setPlainText(ToEditorText(gbkText)); return;
    case FilledInput::MsgDest: edit = ui.IDC_MSG_DEST; break;
    case FilledInput::TestFreq: edit = ui.IDC_TEST_FREQ; break;
    case FilledInput::SignalFreq: edit = ui.IDC_SIGNAL_FREQ; break;
    case FilledInput::TimeFreq: edit = ui.IDC_TIME_FREQ; break;
    }
    edit->setText(Gbk::ToUnicode(gbkText));
    edit->setCursorPosition(0);
}
