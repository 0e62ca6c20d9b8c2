#pragma once
// "远程查看…": the console's bench served read-only over HTTP (the live
// page, /api/bench, /metrics), so that the lab watches it from a desk, a
// phone or its monitoring. On the loopback unless the operator gives an
// address; any other address gets a new token, shown here once. The address
// is remembered between runs. Closing the window leaves the server running;
// "停止" ends it.

#include "BenchServer.h"

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class CServeDlg : public QDialog {
    Q_OBJECT

public:
    CServeDlg(const CBench &bench, std::function<VerdictCriteria()> criteria, QWidget *parent = nullptr);

    // Serves on the address in the box; false, with the reason shown, when
    // it cannot.
    bool Start();
    void Stop();
    const CBenchServer &Server() const { return m_server; }

private:
    void ShowState(const QString &failure = QString());

    CBenchServer m_server;
    QLineEdit *m_pAddress = nullptr;
    QLabel *m_pState = nullptr;
    QLineEdit *m_pToken = nullptr;
    QPushButton *m_pStart = nullptr;
    QPushButton *m_pStop = nullptr;
};
