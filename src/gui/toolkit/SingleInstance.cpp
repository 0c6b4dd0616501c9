#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <signal.h>

namespace {

// The executable a process runs; empty when the system does not say
// (another user's process).
QString executablePath(qint64 pid)
{
    QString target = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    target.remove(QStringLiteral(" (deleted)"));
    return target;
}

// The executable's name, as the lock records its owner.
QString executableName(qint64 pid)
{
    return QFileInfo(executablePath(pid)).fileName();
}

// The lock names an owner that is not running here: its process is gone, or
// the number now belongs to another program. The lock's host name is no help:
// a container restarted under a new name shares the disk with the crashed
// one, and Qt would never take over such a lock by itself.
bool ownerGone(const QLockFile& lock)
{
    qint64 pid = 0;
    QString appName;
    if (!lock.getLockInfo(&pid, nullptr, &appName))
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
        return true;
    const QString running = executableName(pid);
    return !running.isEmpty() && running != appName;
}

SingleInstance::Claim claimOf(const QLockFile& lock)
{
    return lock.error() == QLockFile::LockFailedError ? SingleInstance::Claim::HeldByAnother
                                                      : SingleInstance::Claim::FolderNotWritable;
}

} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& fileName)
    : m_folder(folder)
    , m_lock(QDir(folder).filePath(fileName))
{
    // Only a dead holder makes the lock stale, however long the program runs.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Claim SingleInstance::tryLock()
{
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return Claim::Held;
    if (m_lock.error() == QLockFile::LockFailedError && ownerGone(m_lock) && m_lock.removeStaleLockFile()
        && m_lock.tryLock(0))
        return Claim::Held;
    return claimOf(m_lock);
}

QString SingleInstance::holderFolder() const
{
    qint64 pid = 0;
    if (!m_lock.getLockInfo(&pid, nullptr, nullptr))
        return {};
    const QString executable = executablePath(pid);
    return executable.isEmpty() ? QString() : QFileInfo(executable).absolutePath();
}
