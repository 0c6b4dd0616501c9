#pragma once

#include <QString>

// Hands the state the user built up while driving the previously loaded route
// back to the library: its saved games, activities, paths, services and
// traffic. Runs only when the library still holds the route's archive. Used by
// the load pass and by Clean.
void ReturnPreviousRoute(const QString& simulatorFolder, const QString& previousKey);

// Empties the slot's four activity folders and creates them again.
void EmptySlotActivityFolders(const QString& simulatorFolder);
