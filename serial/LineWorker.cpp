/*
 * Counts written bytes and posts events on behalf of the derived line workers. Each write taken is
 * recorded by its end in a running byte total, and that total less BytesNotHandedOn() shows how
 * far the line has got. CollectUnsentWrites() has to run while the line object still exists,
 * because the count of waiting bytes goes with it.
 */
#include "LineWorker.h"

#include "CommError.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <algorithm>

CLineWorker::CLineWorker(QObject *pPortOwner, unsigned portnr, unsigned session, RxBacklogLimit rxBacklog)
    : m_pPortOwner(pPortOwner), m_nPortNumber(portnr), m_nSession(session), m_rxBacklog(std::move(rxBacklog))
{
}

void CLineWorker::NoteWriteTaken(quint64 id, qint64 written)
{
    ForgetDeliveredWrites();
    m_nQueuedBytes += written;
    m_writeRecords.push_back(WriteRecord{id, m_nQueuedBytes});
}

void CLineWorker::NoteWriteRefused(quint64 id, qint64 size)
{
    m_closeResult.unsentWriteIds.append(id);
    m_closeResult.unsentBytes += size;
}

void CLineWorker::ForgetDeliveredWrites()
{
    // With writes ending at 10 and 30 and 15 bytes still waiting, 15 are delivered: the first
    // record goes, the second stays.
    const qint64 delivered = m_nQueuedBytes - BytesNotHandedOn();
    while (!m_writeRecords.empty() && m_writeRecords.front().end <= delivered)
        m_writeRecords.pop_front();
}

void CLineWorker::CollectUnsentWrites()
{
    const qint64 unsent = BytesNotHandedOn();
    for (const WriteRecord &record : m_writeRecords) {
        // A write sent only in part counts as unsent too, since its end lies beyond the delivered
        // bytes.
        if (record.end > m_nQueuedBytes - unsent)
            m_closeResult.unsentWriteIds.append(record.id);
    }
    m_writeRecords.clear();
    m_closeResult.unsentBytes += unsent;
    QList<quint64> &ids = m_closeResult.unsentWriteIds;
    // Refused writes were added earlier, and std::unique drops only neighbouring duplicates, so
    // the ids are sorted first.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

void CLineWorker::PostReceived(QByteArray bytes)
{
    *m_rxBacklog.count += bytes.size();   // before the owner can handle it
    QCoreApplication::postEvent(
        m_pPortOwner, new CCommRxEvent(m_nPortNumber, std::move(bytes), m_nSession, m_rxBacklog.count));
}

void CLineWorker::ReportError(const QString &call, const QString &systemText)
{
    // Only the call's name is compared: a later failure with another system text is dropped as
    // well.
    if (m_reportedCalls.contains(call))
        return;
    m_reportedCalls.insert(call);
    const QString text = FormatCommError(call, systemText, m_nPortNumber);
    QCoreApplication::postEvent(m_pPortOwner, new CCommErrorEvent(m_nPortNumber, text, m_nSession));
}

void CLineWorker::PostPortLost()
{
    QCoreApplication::postEvent(m_pPortOwner, new CCommPortLostEvent(m_nPortNumber, m_nSession));
}

void CLineWorker::PostNotice(const QString &text)
{
    QCoreApplication::postEvent(m_pPortOwner, new CCommNoticeEvent(m_nPortNumber, text, m_nSession));
}

QSocketNotifier *ReadNotifierOf(const QObject &device)
{
    for (QSocketNotifier *notifier : device.findChildren<QSocketNotifier *>()) {
        if (notifier->type() == QSocketNotifier::Read)
            return notifier;
    }
    return nullptr;
}
