/*
 * Copies a folder tree into a temporary folder when constructed, then either copies it back or
 * compares the two trees. Both directions go through copyTree, which clears the target before
 * copying. changes maps each tree from relative path to content with entriesBelow and compares the
 * two maps. The saved tree lives in the "tree" subfolder of m_copy and is removed together with
 * the snapshot.
 */
#include "DiskSnapshot.h"

#include "core/common/WinPath.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

void copyTree(const QString& from, const QString& to)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // Clearing first leaves no entries that the copy lacks. If the removal fails, the copy is
    // skipped.
    fs::remove_all(QFile::encodeName(to).constData(), error);
    if (!error)
        fs::copy(QFile::encodeName(from).constData(), QFile::encodeName(to).constData(),
            fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    if (error)
        ADD_FAILURE() << "cannot copy " << from.toStdString() << ": " << error.message();
}

// Each path below the folder with what it holds: a folder's mark, a link's
// target or a file's bytes.
QMap<QString, QByteArray> entriesBelow(const QString& nativeFolder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(nativeFolder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        QByteArray held;
        // Links are tested before folders, so a link to a folder is recorded by its target and not
        // as a folder.
        if (entry.isSymLink()) {
            std::error_code error;
            held = "link to "
                + QByteArray::fromStdString(
                    std::filesystem::read_symlink(QFile::encodeName(entry.filePath()).constData(), error)
                        .string());
        } else if (entry.isDir()) {
            held = "folder";
        } else {
            QFile file(entry.filePath());
            // The "file " prefix keeps a file whose bytes happen to read "folder" from matching a
            // folder's mark.
            held = file.open(QIODevice::ReadOnly) ? "file " + file.readAll() : "unreadable";
        }
        // Keys are relative to each tree's root, so the saved tree and the live tree compare path
        // by path.
        entries.insert(QDir(nativeFolder).relativeFilePath(entry.filePath()), held);
    }
    return entries;
}

} // namespace

DiskSnapshot::DiskSnapshot(const QString& nativeFolder)
    : m_folder(nativeFolder)
{
    copyTree(m_folder, m_copy.path() + QStringLiteral("/tree"));
}

void DiskSnapshot::restore() const
{
    copyTree(m_copy.path() + QStringLiteral("/tree"), m_folder);
    // The resolver's cache may still describe the tree as it was before the restore.
    WinPath::clearCache();
}

QStringList DiskSnapshot::changes() const
{
    const QMap<QString, QByteArray> before = entriesBelow(m_copy.path() + QStringLiteral("/tree"));
    const QMap<QString, QByteArray> now = entriesBelow(m_folder);
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        // Catches removed and changed paths: a removed path yields an empty value from now, and no
        // recorded value is ever empty.
        if (now.value(it.key()) != it.value())
            changed.append(it.key());
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // Only added paths are appended here; changed ones were caught above, so no path appears
        // twice.
        if (!before.contains(it.key()))
            changed.append(it.key());
    }
    changed.sort();
    return changed;
}
