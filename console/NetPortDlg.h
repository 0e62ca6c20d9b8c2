#pragma once
// "网络串口": binds one of the port panel's COM entries to a network port
// (socket://HOST:PORT or rfc2217://HOST:PORT), or frees it again. The
// address is checked before the box closes; what is wrong with it is said
// in the box.

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

class CNetPortDlg : public QDialog {
    Q_OBJECT

public:
    // COM1 to `portCount`, `portnr` chosen, its address (if any) shown.
    CNetPortDlg(unsigned portnr, unsigned portCount, QWidget *parent = nullptr);

    unsigned PortNumber() const;
    // The address to bind, as the operator wrote it; empty to unbind.
    QString Address() const;

    void accept() override;

private:
    void ShowBinding();

    QComboBox *m_pPorts;
    QLineEdit *m_pAddress;
    QLabel *m_pProblem;
};
