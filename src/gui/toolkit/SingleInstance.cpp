#include "SingleInstance.h"

#include <QDir>

SingleInstance::SingleInstance(const QString& folder)
    : m_lock(QDir(folder).filePath(QString::fromLatin1(LockFileName)))
{
    // Only a dead holder makes the lock stale, however long the program runs.
    m_lock.setStaleLockTime(0);
}

bool SingleInstance::tryLock()
{
    return m_lock.isLocked() || m_lock.tryLock(0);
}
