#include "core/loader/ReturnPreviousRoute.h"

#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolder.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/WinPath.h"
#include "core/loader/LoadSlot.h"

#include <array>

namespace {

// The slot's activity folders and the library folders that keep them per
// route, in the order they are handed back.
struct ActivityFolder {
    QString slotName;
    QString libraryTail;
};

const std::array<ActivityFolder, 4>& activityFolders()
{
    static const std::array<ActivityFolder, 4> folders { {
        { QStringLiteral("Activities"), QStringLiteral("\\activities\\activities") },
        { QStringLiteral("Paths"), QStringLiteral("\\activities\\Paths") },
        { QStringLiteral("Services"), QStringLiteral("\\activities\\Services") },
        { QStringLiteral("Traffic"), QStringLiteral("\\activities\\Traffic") },
    } };
    return folders;
}

// Copies every "*.sav" of the slot's saves folder into the library folder;
// true only when each one arrived.
bool copySavedGames(const QString& slotSaves, const QString& librarySaves)
{
    bool allCopied = true;
    for (const auto& entry : FileSystem::search(slotSaves + QStringLiteral("\\*.sav"))) {
        if (entry.isFolder || entry.isSymLink)
            continue;
        allCopied = FileSystem::copyFile(
                        WinPath::join(slotSaves, entry.name), WinPath::join(librarySaves, entry.name), true)
            && allCopied;
    }
    return allCopied;
}

// The library's saved games of the route become exactly the slot's; the slot's
// folder goes only when every game is safe in the library. Without a slot
// folder there is nothing newer, and the library's games stay.
void returnSavedGames(const QString& simulatorFolder, const QString& librarySaves)
{
    const QString slotSaves = LoadSlot::savesFolder(simulatorFolder);
    if (!FileSystem::isFolder(slotSaves))
        return;
    if (FileSystem::isFolder(librarySaves))
        DelTree(librarySaves);
    FileSystem::makeFolder(librarySaves);
    if (copySavedGames(slotSaves, librarySaves))
        DelTree(slotSaves);
}

} // namespace

void ReturnPreviousRoute(const QString& simulatorFolder, const QString& previousKey)
{
    const QString library = ProgramFolder::libraryFolder();
    const auto archive = WinPath::safeJoin(library, previousKey + QStringLiteral(".svz"));
    if (previousKey == LibraryIndex::NoData || !archive || !FileSystem::isFile(*archive))
        return;

    if (const auto saves = WinPath::safeJoin(library + QStringLiteral("\\Saves"), previousKey))
        returnSavedGames(simulatorFolder, *saves);

    const QString slot = LoadSlot::folder(simulatorFolder);
    for (const auto& folder : activityFolders()) {
        const auto target = WinPath::safeJoin(library + folder.libraryTail, previousKey);
        if (!target)
            continue;
        if (FileSystem::isFolder(*target))
            DelTree(*target);
        // A library missing its activity tree still takes the route's files.
        FileSystem::makePath(*target);
        CopyAllFiles(slot + QLatin1Char('\\') + folder.slotName + QLatin1Char('\\'),
            *target + QLatin1Char('\\'), QStringLiteral("*.*"));
    }

    // The route's state is in the library now. A pass interrupted after this
    // point and run again must not hand the emptied slot back over it.
    WriteINI(LibraryIndex::Current, LibraryIndex::Loaded, LibraryIndex::NoData, ProgramFolder::indexFile());
}

void EmptySlotActivityFolders(const QString& simulatorFolder)
{
    const QString slot = LoadSlot::folder(simulatorFolder);
    for (const auto& folder : activityFolders())
        DelTree(slot + QLatin1Char('\\') + folder.slotName.toLower());
    for (const auto& folder : activityFolders())
        FileSystem::makeFolder(slot + QLatin1Char('\\') + folder.slotName.toUpper());
}
