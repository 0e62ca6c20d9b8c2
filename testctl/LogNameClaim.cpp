/*
 * Keeps a process-wide set of absolute log paths under one mutex, so that a path has at most one
 * holder at a time.
 */
#include "LogNameClaim.h"

#include <QDir>
#include <QMutex>
#include <QSet>

namespace {

QMutex g_claimsLock;
QSet<QString> g_claims;

} // namespace

bool CLogNameClaim::Claim(const QString &fileName)
{
    if (!m_strPath.isEmpty() && fileName == m_strName)
        return true;
    const QString path = QDir::current().absoluteFilePath(fileName);
    if (path == m_strPath)
        return true;
    // Release takes the same non-recursive mutex, so it must run before the lock below; a refused
    // claim therefore leaves nothing held.
    Release();
    QMutexLocker locker(&g_claimsLock);
    if (g_claims.contains(path))
        return false;
    g_claims.insert(path);
    m_strPath = path;
    m_strName = fileName;
    return true;
}

void CLogNameClaim::Release()
{
    if (m_strPath.isEmpty())
        return;
    QMutexLocker locker(&g_claimsLock);
    g_claims.remove(m_strPath);
    m_strPath.clear();
    m_strName.clear();
}
