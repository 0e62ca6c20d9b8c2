#include "DeviceClaim.h"

#include "NetPortAddress.h"

#include <QFileInfo>
#include <QMutex>
#include <QSet>

namespace {

QMutex g_claimsLock;
QSet<QString> g_claims;

} // namespace

bool CDeviceClaim::Claim(const QString &device)
{
    Release();
    // Two terminals of the console on one network port would each see half
    // of its bytes, as on one device.
    const QString canonical = IsNetPortAddress(device) ? device.toLower() : QFileInfo(device).canonicalFilePath();
    if (canonical.isEmpty())
        return true;
    QMutexLocker locker(&g_claimsLock);
    if (g_claims.contains(canonical))
        return false;
    g_claims.insert(canonical);
    m_strDevice = canonical;
    return true;
}

void CDeviceClaim::Release()
{
    if (m_strDevice.isEmpty())
        return;
    QMutexLocker locker(&g_claimsLock);
    g_claims.remove(m_strDevice);
    m_strDevice.clear();
}
