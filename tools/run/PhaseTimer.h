#pragma once
// A single-shot timer for any span a run may last: QTimer counts in an int
// of milliseconds (under 25 days), so a longer span is waited for in steps
// towards one deadline.

#include <QDeadlineTimer>
#include <QObject>
#include <QTimer>

class CPhaseTimer : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kDayMs = 86400000;

    explicit CPhaseTimer(qint64 longestStepMs = kDayMs, QObject *parent = nullptr);

    void Start(qint64 ms);
    void Stop();
    bool IsActive() const { return m_step.isActive(); }
    qint64 RemainingMs() const { return IsActive() ? m_deadline.remainingTime() : -1; }

signals:
    void timeout();

private:
    void Arm();
    void OnStep();

    qint64 m_longestStepMs;
    QDeadlineTimer m_deadline;
    QTimer m_step;
};
