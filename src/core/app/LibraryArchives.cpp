#include "core/app/LibraryArchives.h"

#include "core/app/ProgramFolder.h"
#include "core/common/FileSystem.h"

#include <algorithm>

bool libraryHoldsArchive()
{
    const QList<FileSystem::Entry> matches
        = FileSystem::search(ProgramFolder::libraryFolder() + QStringLiteral("\\*.svz"));
    return std::any_of(matches.cbegin(), matches.cend(),
        [](const FileSystem::Entry& entry) { return !entry.isFolder && !entry.isSymLink && !entry.hidden; });
}
