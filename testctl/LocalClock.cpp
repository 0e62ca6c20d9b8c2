/*
 * Turns epoch milliseconds into local times, looking the UTC offset up again only when the second
 * differs from the previous call's.
 */
#include "LocalClock.h"

#include <QtGlobal>

QDateTime CLocalClock::Now()
{
    return At(QDateTime::currentMSecsSinceEpoch());
}

QDateTime CLocalClock::At(qint64 msSinceEpoch)
{
    // Whole seconds rounded down, before 1970 too.
    const qint64 second = msSinceEpoch >= 0 ? msSinceEpoch / 1000 : -((-msSinceEpoch + 999) / 1000);
    // Without m_bKnown, a first time within second 0 would match the initial m_second and skip its
    // look-up.
    if (!m_bKnown || second != m_second) {
        m_second = second;
        m_offsetSeconds = QDateTime::fromSecsSinceEpoch(second).offsetFromUtc();
        m_bKnown = true;
    }
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::OffsetFromUTC, m_offsetSeconds);
}
