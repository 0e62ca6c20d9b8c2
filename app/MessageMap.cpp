// The message map: the one place that ties every control event of the main
// window to its handler, and every input the operator edits to the
// session. Lists answer only the operator's own choice (activated), so that
// selecting from the program raises nothing.

#include "TerminalTestDlg.h"

#include "EditorText.h"
#include "Gbk.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

QByteArray LineText(const QLineEdit *edit)
{
    return Gbk::FromUnicode(edit->text());
}

// The lists name the choices; the session takes them as values. A typed
// text that names no message type is mixed, and one that names no test
// method is 普通模式, as the console has always read them.
MessageType MessageTypeOfLabel(const QByteArray &gbkLabel)
{
    const QString label = Gbk::ToUnicode(gbkLabel);
    if (label == QStringLiteral("代码"))
        return MessageType::Code;
    if (label == QStringLiteral("汉字"))
        return MessageType::Chinese;
    return MessageType::Mixed;
}

TestMethod TestMethodOfLabel(const QByteArray &gbkLabel)
{
    const QString label = Gbk::ToUnicode(gbkLabel);
    if (label == QStringLiteral("连续通信"))
        return TestMethod::ContinuousMessage;
    if (label == QStringLiteral("连续定位"))
        return TestMethod::ContinuousPositioning;
    if (label == QStringLiteral("混合测试"))
        return TestMethod::Mixed;
    return TestMethod::Normal;
}

} // namespace

void CTerminalTestDlg::ConnectHandlers()
{
    struct WindowRoute {
        int id;
        void (CTerminalTestDlg::*handler)();
    };
    struct SessionRoute {
        int id;
        void (CTerminalSession::*handler)();
    };
    static const WindowRoute kClicks[] = {
        {IDC_OPEN, &CTerminalTestDlg::OnOpenClose},
        {IDC_RAW_SEND_BTN, &CTerminalTestDlg::OnSendRaw},
        {IDC_RAW_CLEAR, &CTerminalTestDlg::OnClearRaw},
        {IDC_HEX_SEND, &CTerminalTestDlg::OnHexSendToggled},
        {IDC_HEX_RECV, &CTerminalTestDlg::OnHexRecvToggled},
    };
    static const SessionRoute kSessionClicks[] = {
        {IDC_MSG_CLEAR, &CTerminalSession::OnMsgClear},
        {IDC_SUPPRESS_CLEAR, &CTerminalSession::OnSuppressClear},
        {IDC_POS_CLEAR, &CTerminalSession::OnPosClear},
        {IDC_MSG_RECV_CLEAR, &CTerminalSession::OnMsgRecvClear},
        {IDC_POS_ONCE, &CTerminalSession::SendPositioningRequest},
        {IDC_TIME_OUT, &CTerminalSession::SendTimeOutput},
        {IDC_MSG_ONCE, &CTerminalSession::SendMessageRequest},
        {IDC_SIGNAL_CHECK, &CTerminalSession::SendSignalCheck},
        {IDC_IC_CHECK, &CTerminalSession::SendCardCheck},
        {IDC_BEAM_SET, &CTerminalSession::SendBeamSetting},
        {IDC_BAUD_SET, &CTerminalSession::SendBaudSetting},
    };

    for (const WindowRoute &route : kClicks) {
        auto *button = qobject_cast<QAbstractButton *>(GetDlgItem(route.id));
        Q_ASSERT(button);
        connect(button, &QAbstractButton::clicked, this, route.handler);
    }
    for (const SessionRoute &route : kSessionClicks) {
        auto *button = qobject_cast<QAbstractButton *>(GetDlgItem(route.id));
        Q_ASSERT(button);
        connect(button, &QAbstractButton::clicked, &m_session, route.handler);
    }
    auto *methods = qobject_cast<QComboBox *>(GetDlgItem(IDC_TEST_METHOD));
    connect(methods, &QComboBox::activated, this, &CTerminalTestDlg::OnTestMethodChange);
    connect(&m_session, &CTerminalSession::inputFilled, this, &CTerminalTestDlg::OnInputFilled);
    connect(&m_session, &CTerminalSession::messageRefused, this, &CTerminalTestDlg::MessageBox);
}

// What the operator types or chooses is the session's at once, whoever put
// it into the control (keys, a paste, an input method, assistive
// technology). Texts the session keeps for a control that the operator
// types over are not put back by the next refresh.
void CTerminalTestDlg::ConnectInputs()
{
    COperatorInputs &inputs = m_session.Inputs();
    const struct {
        int id;
        QByteArray COperatorInputs::*field;
    } lineInputs[] = {
        {IDC_MSG_DEST, &COperatorInputs::msgDest},
        {IDC_TEST_FREQ, &COperatorInputs::testFreq},
        {IDC_SIGNAL_FREQ, &COperatorInputs::signalFreq},
        {IDC_TIME_FREQ, &COperatorInputs::timeFreq},
    };
    for (const auto &input : lineInputs) {
        auto *edit = qobject_cast<QLineEdit *>(GetDlgItem(input.id));
        inputs.*input.field = LineText(edit);
        connect(edit, &QLineEdit::textChanged, this,
                [this, edit, field = input.field] { m_session.Inputs().*field = LineText(edit); });
    }
    auto *serialNo = qobject_cast<QLineEdit *>(GetDlgItem(IDC_SERIAL_NO));
    inputs.serialNo = COperatorText::FromUnicode(serialNo->text());
    connect(serialNo, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_session.Inputs().serialNo = COperatorText::FromUnicode(text); });
    auto *msgText = qobject_cast<QPlainTextEdit *>(GetDlgItem(IDC_MSG_TEXT));
    inputs.msgText = TypedEditorText(msgText->toPlainText());
    connect(msgText, &QPlainTextEdit::textChanged, this,
            [this, msgText] { m_session.Inputs().msgText = TypedEditorText(msgText->toPlainText()); });

    const struct {
        int id;
        QByteArray COperatorInputs::*field;
    } listInputs[] = {
        {IDC_BEAM, &COperatorInputs::beam},
        {IDC_BAUD_NEW, &COperatorInputs::baudNew},
    };
    for (const auto &input : listInputs) {
        auto *list = qobject_cast<QComboBox *>(GetDlgItem(input.id));
        connect(list, &QComboBox::activated, this, [this, id = input.id, field = input.field] {
            m_session.Inputs().*field = GetSelectedItemText(id);
        });
    }
    connect(qobject_cast<QComboBox *>(GetDlgItem(IDC_MSG_TYPE)), &QComboBox::activated, this,
            [this] { m_session.Inputs().msgType = MessageTypeOfLabel(GetSelectedItemText(IDC_MSG_TYPE)); });

    for (int id : {IDC_POS_RESULT, IDC_TIME, IDC_SUPPRESS_COUNT}) {
        auto *edit = qobject_cast<QLineEdit *>(GetDlgItem(id));
        connect(edit, &QLineEdit::textChanged, this, [this, edit] {
            if (!m_bProgramSetsText)
                m_view.OperatorEdited(edit);
        });
    }
    auto *msgRecv = qobject_cast<QPlainTextEdit *>(GetDlgItem(IDC_MSG_RECV));
    connect(msgRecv, &QPlainTextEdit::textChanged, this, [this, msgRecv] {
        if (!m_bProgramSetsText)
            m_view.OperatorEdited(msgRecv);
    });
}

void CTerminalTestDlg::OnInputFilled(FilledInput input, const QByteArray &gbkText)
{
    switch (input) {
    case FilledInput::MsgDest: SetDlgItemText(IDC_MSG_DEST, gbkText); break;
    case FilledInput::MsgText: SetDlgItemText(IDC_MSG_TEXT, gbkText); break;
    case FilledInput::TestFreq: SetDlgItemText(IDC_TEST_FREQ, gbkText); break;
    case FilledInput::SignalFreq: SetDlgItemText(IDC_SIGNAL_FREQ, gbkText); break;
    case FilledInput::TimeFreq: SetDlgItemText(IDC_TIME_FREQ, gbkText); break;
    }
}

void CTerminalTestDlg::OnTestMethodChange()
{
    m_session.OnTestMethodChange(TestMethodOfLabel(GetSelectedItemText(IDC_TEST_METHOD)));
    ShowTestMethodControls();
}

// A running test owns the inputs it reads and the single request it repeats.
void CTerminalTestDlg::ShowTestMethodControls()
{
    const TestMethod running = m_session.Scheduler().Running();
    EnableDlgItem(IDC_TEST_FREQ, running == TestMethod::Normal);
    EnableDlgItem(IDC_MSG_ONCE, running != TestMethod::ContinuousMessage && running != TestMethod::Mixed);
    EnableDlgItem(IDC_POS_ONCE, running != TestMethod::ContinuousPositioning && running != TestMethod::Mixed);
}
