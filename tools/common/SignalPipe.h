#pragma once
// SIGINT, SIGTERM and SIGHUP turned into a Qt signal: the handler only writes the
// signal number into a pipe, and the event loop reads it, so that a tool
// can end cleanly (remove its link, close its port, print its counts).

#include <QObject>

class QSocketNotifier;

class CSignalPipe : public QObject {
    Q_OBJECT

public:
    explicit CSignalPipe(QObject *parent = nullptr);
    ~CSignalPipe() override;

    // Installs the handlers. False when the pipe cannot be made.
    bool Install();

signals:
    void Signalled(int signo);

private:
    void OnReadable();

    QSocketNotifier *m_pNotifier = nullptr;
};
