#pragma once

#include <QString>
#include <functional>

// The list of the simulator's stock files, stuff.hvl in the Checkup's
// working folder: every file of the simulator's TEMPLATE folder and of the
// six stock routes, once per route-relative path, leaving out the files that
// lie directly in terrain, world, traffic and activity folders. A line is the
// walked folder as the walk built it (the root as the caller gave it, every
// folder below it in lower case) and the file name in lower case. The list
// is only ever appended to; the route-relative paths written in this run are
// kept in ProgramState's StockFiles, so a second run writes only new ones.

// Walks one root. mask: the root followed by "\*.*". afterEach runs after
// every entry, for the window's pending events. Answers the number of lines
// that could not be written.
[[nodiscard]] int IndexStockFiles(const QString& mask, const std::function<void()>& afterEach = {});

namespace StockFileList {

// The list file.
QString file();

// TEMPLATE, then the stock routes from USA2 back to EUROPE1, of the
// simulator in ProgramState's TrainSimPath. Answers the number of lines that
// could not be written.
[[nodiscard]] int write(const std::function<void()>& afterEach = {});

} // namespace StockFileList
