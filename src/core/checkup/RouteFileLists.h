#pragma once

#include <QStringList>

class CheckupRun;

// The service and activity files of every route below the simulator's Routes
// folder, at any depth: the files lying directly in a folder named
// "services" (or "activities"), any letter case, each given as the routes
// folder followed by the rest of its path in lower case, sorted without regard
// to letter case. The walks follow links to folders (a route linked in from
// elsewhere) and let events through after every entry.
QStringList ListServiceFiles(CheckupRun& run);
// Every activity listed advances the bar by one, starting again at 0 past its
// maximum.
QStringList ListActivityFiles(CheckupRun& run);
