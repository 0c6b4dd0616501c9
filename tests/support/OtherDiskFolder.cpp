/*
 * Compares the stat device numbers of the given folder and /dev/shm, and makes a temporary folder
 * in /dev/shm only when they differ; moveHere then hands a tree to moveBehindLink.
 */
#include "OtherDiskFolder.h"

#include "FolderBehindLink.h"

#include <QFile>

#include <sys/stat.h>

namespace {

const QString SharedMemory = QStringLiteral("/dev/shm");

std::optional<dev_t> deviceOf(const QString& nativeFolder)
{
    struct stat st;
    // A failed stat or a path that is not a folder gives no device, so a missing /dev/shm leaves
    // no folder.
    if (::stat(QFile::encodeName(nativeFolder).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return st.st_dev;
}

} // namespace

OtherDiskFolder::OtherDiskFolder(const QString& nativeFolder)
{
    const std::optional<dev_t> here = deviceOf(nativeFolder);
    const std::optional<dev_t> there = deviceOf(SharedMemory);
    if (!here || !there || *here == *there)
        return;
    // QTemporaryDir fills the XXXXXX; a folder it could not create is dropped.
    m_dir.emplace(SharedMemory + QStringLiteral("/sorvane-test-XXXXXX"));
    if (!m_dir->isValid())
        m_dir.reset();
}

QString OtherDiskFolder::path() const
{
    return m_dir ? m_dir->path() : QString();
}

bool OtherDiskFolder::moveHere(const QString& nativeFolder) const
{
    return m_dir && moveBehindLink(nativeFolder, m_dir->path());
}
