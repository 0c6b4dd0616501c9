#pragma once

#include <QString>

// The library index routes.ini: its fixed section and keys and the sentinel
// texts that stand in it and in the main window's labels.
namespace LibraryIndex {

inline const QString Current = QStringLiteral("Current");
inline const QString Loaded = QStringLiteral("Loaded");
// Beside Loaded: the identity of the load that placed that route in the slot
// (LoadedInIndex), none while no route is loaded.
inline const QString LoadId = QStringLiteral("LoadId");
inline const QString Zip = QStringLiteral("Zip");
inline const QString Temp = QStringLiteral("Temp");
inline const QString Name = QStringLiteral("Name");

// Nothing set; also the usual default of the program's INI reads.
inline const QString NoData = QStringLiteral("No Data!");
inline const QString NoRouteLoaded = QStringLiteral("No route loaded.");
inline const QString AddSomeRoutes = QStringLiteral("You'll have to add some routes!");
// The route list's text for an archive whose key has no Name.
inline const QString RunCleanup = QStringLiteral("There has been an error.  Please run Cleanup.");

} // namespace LibraryIndex
