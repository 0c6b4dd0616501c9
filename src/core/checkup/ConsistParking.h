#pragma once

#include <QString>

// Moving consists between the simulator's consists folder and the set-aside
// folder. A consist is never lost on the way: every copy is read back and
// compared before its source is deleted, and a failed step leaves the source
// where it was.
namespace ConsistParking {

// Sets the consist aside. When the set-aside folder already holds a file of
// that name, a byte-identical consist is only deleted; a different one is
// kept beside it as "<name> (2).con" (or the next number free in both
// folders).
[[nodiscard]] bool parkConsist(const QString& simulator, const QString& fileName);

// Puts a set-aside consist back under its own name, which must be free.
[[nodiscard]] bool restoreConsist(const QString& simulator, const QString& fileName);

} // namespace ConsistParking
