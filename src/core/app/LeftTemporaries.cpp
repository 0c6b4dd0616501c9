#include "core/app/LeftTemporaries.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/Settings.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

#include <QHash>

#include <map>

namespace {

struct Stayed {
    int count = 0;
    QStringList folders;
};

// Sweeps each linkable folder that no sweep before it reached: one that
// lies as a real folder, not behind a link, in a folder whose tree was
// swept whole (the program folder, when its walk went first) is done.
Stayed sweepLinkableFolders(bool programFolderSwept)
{
    Stayed stayed;
    // Whether all below a folder is swept, by its path and by where it lies.
    QHash<QString, bool> sweptWhole;
    std::map<FileSystem::FolderIdentity, bool> swept;
    for (const ProgramFolder::LinkableFolder& folder : ProgramFolder::linkableFolders()) {
        const bool parentSweptWhole = sweptWhole.value(WinPath::parentOf(folder.path), programFolderSwept);
        const std::optional<FileSystem::FolderIdentity> identity = FileSystem::folderIdentity(folder.path);
        if (!identity) {
            sweptWhole.insert(folder.path, false);
            continue;
        }
        if (parentSweptWhole && FileSystem::isFolder(folder.path)) {
            swept[*identity] = true;
            sweptWhole.insert(folder.path, true);
            continue;
        }
        const auto before = swept.find(*identity);
        if (before == swept.end() || (folder.whole && !before->second)) {
            if (const int left = FileSystem::removeTemporaryFiles(folder.path, folder.whole); left > 0) {
                stayed.count += left;
                stayed.folders.append(folder.path);
            }
            swept[*identity] = folder.whole;
        }
        sweptWhole.insert(folder.path, swept[*identity]);
    }
    return stayed;
}

} // namespace

namespace LeftTemporaries {

int removeAll()
{
    int stayed = FileSystem::removeTemporaryFiles(ProgramFolder::path(), true);
    stayed += sweepLinkableFolders(true).count;
    const QString simulatorFolder = Settings::trainSimPath(LibraryIndex::NoData);
    if (!SimulatorFolder::isUsable(simulatorFolder) || !FileSystem::isFolder(simulatorFolder))
        return stayed;
    stayed += FileSystem::removeTemporaryFiles(LoadSlot::folder(simulatorFolder), true);
    stayed += FileSystem::removeTemporaryFiles(LoadSlot::savesFolder(simulatorFolder), true);
    stayed += FileSystem::removeTemporaryFiles(Simulator::consistsFolder(simulatorFolder), false);
    return stayed;
}

QStringList removeFromLinkableFolders()
{
    return sweepLinkableFolders(false).folders;
}

} // namespace LeftTemporaries
