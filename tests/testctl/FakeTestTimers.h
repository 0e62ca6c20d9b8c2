#pragma once
// Timers that never tick by themselves: the test records what was started
// and stopped, and fires a tick when it chooses, so a day-long period costs
// no time at all.

#include "TestTimers.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>

class CFakeTestTimers : public ITestTimers {
public:
    void SetTimer(int id, unsigned periodMs) override
    {
        m_periods[id] = periodMs;
        m_calls << QStringLiteral("set %1 %2").arg(id).arg(periodMs);
    }
    void KillTimer(int id) override
    {
        m_periods.remove(id);
        m_calls << QStringLiteral("kill %1").arg(id);
    }
    bool IsTimerRunning(int id) const override { return m_periods.contains(id); }

    // The period of a running timer, -1 when it does not run.
    qint64 Period(int id) const { return m_periods.contains(id) ? qint64(m_periods.value(id)) : -1; }
    // A running timer's tick goes to `onTick`; a stopped one has none.
    bool Fire(int id)
    {
        if (!IsTimerRunning(id) || !onTick)
            return false;
        onTick(id);
        return true;
    }
    // What has been started and stopped since the last call, in order.
    QStringList TakeCalls()
    {
        QStringList calls = m_calls;
        m_calls.clear();
        return calls;
    }

    std::function<void(int)> onTick;

private:
    QMap<int, unsigned> m_periods;
    QStringList m_calls;
};
