#include "core/app/SimulatorFolder.h"

#include "core/app/LibraryIndex.h"
#include "core/app/Settings.h"
#include "core/common/FileExists.h"
#include "core/common/Registry.h"
#include "core/common/WinPath.h"

namespace SimulatorFolder {

QString resolve()
{
    QString fromRegistry
        = Registry::QueryValue(Registry::HKEY_LOCAL_MACHINE, RegistryKey, RegistryValue).toString();
    if (fromRegistry.isEmpty())
        fromRegistry = DefaultPath;
    const QString fromSettings = Settings::trainSimPath(LibraryIndex::NoData);
    return fromSettings == LibraryIndex::NoData ? fromRegistry : fromSettings;
}

bool isUsable(const QString& folder)
{
    return WinPath::isAbsolute(folder) && !WinPath::resolvedComponents(folder).isEmpty();
}

bool hasTrainExe(const QString& folder)
{
    return isUsable(folder) && FileExists(WinPath::join(folder, QStringLiteral("train.exe")));
}

} // namespace SimulatorFolder
