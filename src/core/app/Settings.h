#pragma once

#include <QString>

// The settings file hvsv.ini: the simulator folder, whether its train.exe was
// found there, and whether the desktop shortcut is wanted.
namespace Settings {

// [TrainSim] Path. Most readers default to "No Data!"; the simulator-folder
// check defaults to "".
QString trainSimPath(const QString& defaultValue);
void setTrainSimPath(const QString& folder);

// [TrainSim] Train.exe, "Yes" or "No"; a missing value reads "No".
QString trainExe();
void setTrainExe(bool found);
// The Load and Manage buttons refuse on exactly "No" (the default counts,
// another spelling does not).
bool trainExeMissing();

// [Shortcut] State, "on" or "off"; a missing value reads "on".
QString shortcutState();
void setShortcutState(bool on);

} // namespace Settings
