#pragma once
// The serial data panel ("串口数据"): arbitrary bytes out, as typed text or
// hexadecimal, and the send box's view switch. The receive box is a widget
// of its own (RawView). The window's message map ties the buttons to these
// handlers, and shows what the panel refuses to send.

#include <QObject>
#include <QString>

class CTerminal;
class QAbstractButton;
class QPlainTextEdit;

class CDataPanel : public QObject {
    Q_OBJECT

public:
    CDataPanel(CTerminal &terminal, QPlainTextEdit *send, QAbstractButton *hexSend);

    void OnSendRaw();
    // The box shows its text converted at once, so whatever the operator
    // puts in next lands in the converted text.
    void OnHexSendToggled();

signals:
    // Why nothing was sent, for the operator to read.
    void refused(const QString &reason);

private:
    CTerminal &m_terminal;
    QPlainTextEdit *m_pSend;
    QAbstractButton *m_pHexSend;
};
