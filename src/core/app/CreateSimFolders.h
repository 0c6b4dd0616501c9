#pragma once

#include <QString>
#include <QStringList>

// What the simulator-folder check found.
enum class SimFoldersResult {
    Ok, // every stock route is there; the missing saves and extras folders exist now
    StockRouteMissing, // not a full installation; nothing was created
    SimulatorFolderUnusable, // empty or not an absolute path; nothing was looked at
};

// Anything but Ok: the window shows this text (OK button, no icon, the
// program's title), unloads every window and the program ends.
inline const QString FullInstallationRequired
    = QStringLiteral("You must have a FULL installation of Train Simulator in order to use this program.")
    + QStringLiteral("\r\n\r\n")
    + QStringLiteral("Sorvane will now close.  Please install the full version of Train Simulator.");

// Every stock route is there: a full installation, which the program may
// write into. False for an unusable folder.
bool HasEveryStockRoute(const QString& simulatorFolder);

// Makes sure the simulator can take a route: every stock route must be there
// (the first missing one stops the check before anything is created); then
// "\Saves", "\Saves\Sorvn-route" and, only when "\Sorvane_Extras" is missing,
// the whole extras tree are created, each folder only when nothing of its name
// exists. The callers read the folder from the settings file themselves.
SimFoldersResult CreateSimFolders(const QString& simulatorFolder);
