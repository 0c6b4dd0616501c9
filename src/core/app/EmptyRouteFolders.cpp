/*
 * Removes empty route-key folders that the library does not account for. It reads the index once,
 * lists each keyed library folder, and deletes every empty child folder whose name the library
 * does not know as a key. It counts the ones that would not go.
 */
#include "core/app/EmptyRouteFolders.h"

#include "core/app/KnownRouteKey.h"
#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/WinPath.h"

#include <algorithm>

namespace {

bool isDots(const FileSystem::Entry& entry)
{
    return entry.name == QStringLiteral(".") || entry.name == QStringLiteral("..");
}

// A folder that cannot be listed may hold something.
bool holdsNothing(const QString& folder)
{
    const auto entries = FileSystem::trySearch(WinPath::join(folder, QStringLiteral("*")));
    return entries && std::all_of(entries->cbegin(), entries->cend(), isDots);
}

} // namespace

namespace EmptyRouteFolders {

int removeUnlisted()
{
    const QString indexFile = ProgramFolder::indexFile();
    const std::optional<IniDocument> index
        = FileSystem::isFile(indexFile) ? IniDocument::fromFile(indexFile) : std::nullopt;
    // Without a readable index every key would look unknown, so nothing is removed.
    if (!index)
        return 0;
    int stayed = 0;
    for (const QString& parent : Library::keyedFolders()) {
        for (const FileSystem::Entry& entry :
            FileSystem::search(WinPath::join(parent, QStringLiteral("*")))) {
            if (!entry.isFolder || isDots(entry) || !entry.nativeName.isEmpty()
                || libraryKnows(*index, entry.name))
                continue;
            const QString folder = WinPath::join(parent, entry.name);
            // A folder that holds anything stays without being counted; only a failed removal of
            // an empty one counts.
            if (holdsNothing(folder) && !FileSystem::removeEmptyFolder(folder))
                ++stayed;
        }
    }
    return stayed;
}

} // namespace EmptyRouteFolders
