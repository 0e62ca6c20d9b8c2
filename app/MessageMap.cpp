// The message map: the one place that ties every control event of the main
// window to its handler. Lists answer only the operator's own choice
// (activated), so that selecting from the program raises nothing.

#include "TerminalTestDlg.h"

#include <QAbstractButton>
#include <QComboBox>

void CTerminalTestDlg::ConnectHandlers()
{
    using Handler = void (CTerminalTestDlg::*)();
    struct Route {
        int id;
        Handler handler;
    };
    static const Route kClicks[] = {
        {IDC_OPEN, &CTerminalTestDlg::OnOpenClose},
        {IDC_RAW_SEND_BTN, &CTerminalTestDlg::OnSendRaw},
        {IDC_RAW_CLEAR, &CTerminalTestDlg::OnClearRaw},
        {IDC_HEX_SEND, &CTerminalTestDlg::OnHexSendToggled},
        {IDC_HEX_RECV, &CTerminalTestDlg::OnHexRecvToggled},
        {IDC_MSG_CLEAR, &CTerminalTestDlg::OnMsgClear},
        {IDC_SUPPRESS_CLEAR, &CTerminalTestDlg::OnSuppressClear},
        {IDC_POS_CLEAR, &CTerminalTestDlg::OnPosClear},
        {IDC_MSG_RECV_CLEAR, &CTerminalTestDlg::OnMsgRecvClear},
        {IDC_POS_ONCE, &CTerminalTestDlg::SendPositioningRequest},
        {IDC_TIME_OUT, &CTerminalTestDlg::SendTimeOutput},
        {IDC_MSG_ONCE, &CTerminalTestDlg::SendMessageRequest},
        {IDC_SIGNAL_CHECK, &CTerminalTestDlg::SendSignalCheck},
        {IDC_IC_CHECK, &CTerminalTestDlg::SendCardCheck},
        {IDC_BEAM_SET, &CTerminalTestDlg::SendBeamSetting},
        {IDC_BAUD_SET, &CTerminalTestDlg::SendBaudSetting},
    };
    static const Route kSelections[] = {
        {IDC_TEST_METHOD, &CTerminalTestDlg::OnTestMethodChange},
        {IDC_BEAM, &CTerminalTestDlg::OnBeamChange},
        {IDC_BAUD_NEW, &CTerminalTestDlg::OnBaudNewChange},
    };

    for (const Route &route : kClicks) {
        auto *button = qobject_cast<QAbstractButton *>(GetDlgItem(route.id));
        Q_ASSERT(button);
        connect(button, &QAbstractButton::clicked, this, route.handler);
    }
    for (const Route &route : kSelections) {
        auto *list = qobject_cast<QComboBox *>(GetDlgItem(route.id));
        Q_ASSERT(list);
        connect(list, &QComboBox::activated, this, route.handler);
    }
}
