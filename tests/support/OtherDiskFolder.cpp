#include "OtherDiskFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>

namespace {

const QString SharedMemory = QStringLiteral("/dev/shm");

std::optional<dev_t> deviceOf(const QString& nativeFolder)
{
    struct stat st;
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
    if (!m_dir)
        return false;
    const QDir from(nativeFolder);
    const QString to = m_dir->filePath(from.dirName());
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(nativeFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString copy = to + u'/' + from.relativeFilePath(entry);
        if (!(it.fileInfo().isDir() ? QDir().mkpath(copy) : QFile::copy(entry, copy)))
            return false;
    }
    return QDir(nativeFolder).removeRecursively() && QFile::link(to, nativeFolder);
}
