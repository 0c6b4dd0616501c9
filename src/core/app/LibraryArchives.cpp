#include "core/app/LibraryArchives.h"

#include "core/app/Layout.h"
#include "core/common/WinPath.h"

std::optional<QList<FileSystem::Entry>> searchLibrary()
{
    return FileSystem::trySearch(WinPath::join(Library::folder(), QStringLiteral("*.svz")));
}

QStringList archiveNames(const QList<FileSystem::Entry>& matches)
{
    QStringList names;
    for (const FileSystem::Entry& entry : matches) {
        if (!entry.isFolder && !entry.isSymLink && !entry.hidden) {
            names.append(entry.name);
        }
    }
    return names;
}

bool libraryHoldsArchive()
{
    const std::optional<QList<FileSystem::Entry>> matches = searchLibrary();
    return matches && !archiveNames(*matches).isEmpty();
}

bool libraryIsEmpty()
{
    const std::optional<QList<FileSystem::Entry>> matches = searchLibrary();
    return matches && archiveNames(*matches).isEmpty();
}
