#pragma once

#include "core/common/FileSystem.h"

#include <QString>
#include <optional>

// Where the simulator is installed and whether it is there.
namespace SimulatorFolder {

// The registry value the installer leaves and the options screen updates.
inline const QString RegistryKey = QStringLiteral("SOFTWARE\\Olvantis\\Halvetch");
inline const QString RegistryValue = QStringLiteral("TrainSimPath");
inline const QString DefaultPath = QStringLiteral("C:\\Program Files\\Microsoft Games\\Train Simulator");

// The folder the activation settles on: the settings file's [TrainSim] Path
// once it holds one, else the registry's TrainSimPath, else the default.
QString resolve();

// A folder the program may look into: an absolute path below a root, once its
// ".." are taken ("C:\Program Files\.." is the root). An empty path or a root
// would put every simulator path tail ("\Routes\...") at the root of the file
// system, so it counts as no simulator at all.
bool isUsable(const QString& folder);

// Where the folder lies on the disk, whatever the spelling that names it
// (another case, a trailing separator, "/" for "\", the drive letter or the
// native path, a link to it): two spellings of one folder give one identity.
// Nothing for an unusable folder or one that is not there.
std::optional<FileSystem::FolderIdentity> identity(const QString& folder);

// train.exe exists in the folder; never true for an unusable folder.
bool hasTrainExe(const QString& folder);

// The native folder the folder browser opens at to look for the simulator:
// the folder given when it is one, else where a simulator under Wine is
// installed, the prefix's drive_c, when there is one, else the home folder.
// Never the process's working folder, where a browser given no folder opens.
QString browseStart(const QString& folder);

} // namespace SimulatorFolder
