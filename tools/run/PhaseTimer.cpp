/*
 * Waits in steps of at most m_longestStepMs until one fixed deadline has passed, then emits
 * timeout once; Stop ends the wait silently.
 */
#include "PhaseTimer.h"

#include <algorithm>

CPhaseTimer::CPhaseTimer(qint64 longestStepMs, QObject *parent)
    : QObject(parent), m_longestStepMs(longestStepMs)
{
    m_step.setSingleShot(true);
    m_step.setTimerType(Qt::PreciseTimer);   // a coarse one may end a timed run 5 % early
    connect(&m_step, &QTimer::timeout, this, &CPhaseTimer::OnStep);
}

void CPhaseTimer::Start(qint64 ms)
{
    m_deadline = QDeadlineTimer(std::max<qint64>(ms, 0), Qt::PreciseTimer);
    Arm();
}

void CPhaseTimer::Stop()
{
    m_step.stop();
}

void CPhaseTimer::Arm()
{
    // With one-day steps, 60 hours takes steps of 24, 24 and 12 hours.
    m_step.start(int(std::clamp<qint64>(m_deadline.remainingTime(), 0, m_longestStepMs)));
}

void CPhaseTimer::OnStep()
{
    if (!m_deadline.hasExpired()) {
        Arm();
        return;
    }
    emit timeout();
}
