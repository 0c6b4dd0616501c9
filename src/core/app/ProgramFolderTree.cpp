#include "core/app/ProgramFolderTree.h"

#include "core/app/Layout.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

namespace ProgramFolderTree {

// The start-up reports nothing; a folder that cannot be made fails the pass
// that needs it, which says so.
void createFolders()
{
    for (const QString& tail : ProgramFolder::tree()) {
        const QString folder = ProgramFolder::file(tail);
        if (!FileExists(folder))
            static_cast<void>(FileSystem::makeFolder(folder));
    }
}

void restoreUndoLists()
{
    for (const char* list : { "current.hvl", "default.hvl" }) {
        const QString target = WinPath::join(ProgramFolder::settingsFolder(), QLatin1String(list));
        // A list still missing reads as empty: the load then has nothing to undo.
        if (!FileExists(target))
            static_cast<void>(FileSystem::copyFile(
                WinPath::join(ProgramFolder::miscInfo(), QLatin1String(list)), target, false));
    }
}

void copyShippedPages()
{
    const struct {
        const char* source; // in misc_info
        QString folder;
        const char* target;
    } copies[] = {
        { "PLEASE_READ_THIS!.html", ProgramFolder::originalZipsFolder(), "PLEASE_READ_THIS!.html" },
        { "installed_info.html", ProgramFolder::installedZipsFolder(), "installed_info.html" },
        { "not_installed_info.html", ProgramFolder::notInstalledZipsFolder(), "not_installed_info.html" },
        { "bad_files_info.html", ProgramFolder::badZipsFolder(), "bad_files_info.html" },
        // The picture a lookup for the sentinel key "No Data!" finds.
        { "hvnone.jpg", Library::folder(), "hvno data!.jpg" },
    };
    // Explanatory pages and a placeholder picture: the next start-up tries again.
    for (const auto& copy : copies) {
        static_cast<void>(
            FileSystem::copyFile(WinPath::join(ProgramFolder::miscInfo(), QLatin1String(copy.source)),
                WinPath::join(copy.folder, QLatin1String(copy.target)), true));
    }
}

} // namespace ProgramFolderTree
