#pragma once
// One call on a network port's server, in the background: a connection
// that the server takes says it is there, and is put down at once (the
// port then opens its own). Never waits; a cancel drops a call on its way.

#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

class QTcpSocket;

class CServerCall : public QObject {
    Q_OBJECT

public:
    // How long a call may go unanswered.
    static constexpr int kCallMs = 3000;

    explicit CServerCall(QObject *parent = nullptr);
    ~CServerCall() override;

    // Calls the server of `address` (socket://..., rfc2217://...).
    void Start(const QString &address);
    void Cancel();
    bool IsCalling() const { return m_pSocket != nullptr; }

signals:
    void answered();
    // Why not: the system's words, or that nobody answered in time.
    void failed(const QString &reason);

private:
    void Finish();
    void OnError();
    void OnTimeout();

    std::unique_ptr<QTcpSocket> m_pSocket;
    QTimer m_timeout;
};
