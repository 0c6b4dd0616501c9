/*
 * Answers whether the library holds route archives by listing routes\*.svz and keeping only
 * ordinary, unhidden files.
 */
#include "core/app/LibraryArchives.h"

#include "core/app/Layout.h"
#include "core/common/WinPath.h"

namespace LibraryArchives {

std::optional<QList<FileSystem::Entry>> search()
{
    return FileSystem::trySearch(WinPath::join(Library::folder(), QStringLiteral("*.svz")));
}

QStringList names(const QList<FileSystem::Entry>& matches)
{
    QStringList names;
    for (const FileSystem::Entry& entry : matches) {
        // A folder named like an archive, a link or a hidden file is never counted as an archive.
        if (!entry.isFolder && !entry.isSymLink && !entry.hidden) {
            names.append(entry.name);
        }
    }
    return names;
}

bool holdsOne()
{
    const std::optional<QList<FileSystem::Entry>> matches = LibraryArchives::search();
    // A failed listing makes this false, and isEmpty false too, so neither claim is made about a
    // library that cannot be read.
    return matches && !LibraryArchives::names(*matches).isEmpty();
}

bool isEmpty()
{
    const std::optional<QList<FileSystem::Entry>> matches = LibraryArchives::search();
    return matches && LibraryArchives::names(*matches).isEmpty();
}

} // namespace LibraryArchives
