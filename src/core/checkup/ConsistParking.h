#pragma once

#include <QString>

// Moving consists between the simulator's consists folder and the set-aside
// folder. A consist is never lost on the way: it is moved either way by one
// rename, so that it is in exactly one of the folders whenever the program
// stops, and it is deleted only where the set-aside folder holds a
// byte-identical copy of it already. A failed step leaves it where it was.
//
// The copies of one consist are "X.con" and "X (n).con", n from 2: a consist
// set aside beside a different one of its name keeps it, and the later a
// copy was set aside, the higher its number.
namespace ConsistParking {

// Sets the consist aside. When the set-aside folder already holds a
// byte-identical copy of it, the consist is only deleted; otherwise it goes
// under its own name, or, when that is taken, as "<name> (n).con" with n past
// every number its copies take in either folder.
[[nodiscard]] bool parkConsist(const QString& simulator, const QString& fileName);

// Brings back every set-aside consist whose name is free in the consists
// folder. Of the copies of one consist, the one set aside last takes the
// consist's own name when that is free; each other copy comes back under its
// own name when that is free. First deletes the temporary files a killed copy
// left in both folders. Answers how many consists could not be moved.
[[nodiscard]] int restoreFreeNames(const QString& simulator);

} // namespace ConsistParking
