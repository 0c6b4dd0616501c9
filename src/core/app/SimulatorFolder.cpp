/*
 * Finds the simulator folder and checks it. A folder saved in the settings wins over the
 * registry's, and the registry's falls back to DefaultPath when it is empty. identity and
 * hasTrainExe turn away relative or unresolvable paths before they touch the disk.
 */
#include "core/app/SimulatorFolder.h"

#include "core/app/LibraryIndex.h"
#include "core/app/Settings.h"
#include "core/common/FileExists.h"
#include "core/common/IsPathAFolder.h"
#include "core/common/Registry.h"
#include "core/common/WinPath.h"

#include <QDir>

namespace SimulatorFolder {

QString resolve()
{
    QString fromRegistry
        = Registry::QueryValue(Registry::HKEY_LOCAL_MACHINE, RegistryKey, RegistryValue).toString();
    if (fromRegistry.isEmpty())
        fromRegistry = DefaultPath;
    const QString fromSettings = Settings::trainSimPath(LibraryIndex::NoData);
    // A stored value equal to NoData counts as no setting, the same as a missing one.
    return fromSettings == LibraryIndex::NoData ? fromRegistry : fromSettings;
}

bool isUsable(const QString& folder)
{
    return WinPath::isAbsolute(folder) && !WinPath::resolvedComponents(folder).isEmpty();
}

std::optional<FileSystem::FolderIdentity> identity(const QString& folder)
{
    return isUsable(folder) ? FileSystem::folderIdentity(folder) : std::nullopt;
}

bool hasTrainExe(const QString& folder)
{
    return isUsable(folder) && FileExists(WinPath::join(folder, QStringLiteral("train.exe")));
}

QString browseStart(const QString& folder)
{
    if (IsPathAFolder(folder))
        return WinPath::toNative(folder);
    const QString driveC = WinPath::winePrefix() + QStringLiteral("/drive_c");
    // When the folder is missing, browsing starts at the Wine prefix's drive_c, or else at the
    // home folder.
    return IsPathAFolder(driveC) ? driveC : QDir::homePath();
}

} // namespace SimulatorFolder
