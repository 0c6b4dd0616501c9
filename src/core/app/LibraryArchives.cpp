#include "core/app/LibraryArchives.h"

#include "core/app/ProgramFolder.h"
#include "core/common/FileSystem.h"

QStringList libraryArchiveNames()
{
    QStringList names;
    for (const FileSystem::Entry& entry :
        FileSystem::search(ProgramFolder::libraryFolder() + QStringLiteral("\\*.svz"))) {
        if (!entry.isFolder && !entry.isSymLink && !entry.hidden) {
            names.append(entry.name);
        }
    }
    return names;
}

bool libraryHoldsArchive()
{
    return !libraryArchiveNames().isEmpty();
}
