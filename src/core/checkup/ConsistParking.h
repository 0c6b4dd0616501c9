#pragma once

#include <QString>

// Moving consists between the simulator's consists folder and the set-aside
// folder. A consist is never lost on the way: it is moved either way by one
// rename, so that it is in exactly one of the folders whenever the program
// stops, and it is deleted only where a byte-identical copy of it is kept
// already. A failed step leaves it where it was.
//
// The set-aside folder holds consists under their own names only, so that
// each comes back as the very file set aside under that name. An earlier,
// different copy that a consist set aside under its name displaces goes to
// the folder of earlier copies (Simulator::earlierConsistCopiesFolder),
// under its own name or, when that is taken, as "<name> (n).con"; nothing
// brings it back by itself.
namespace ConsistParking {

// Sets the consist aside under its own name. When the set-aside folder
// already holds a byte-identical copy of it, the consist is only deleted;
// when it holds a different one, that one moves to the earlier copies
// first (or goes, where those hold a byte-identical copy of it). A name
// taken by anything but an ordinary file is not made free: the consist
// stays.
[[nodiscard]] bool parkConsist(const QString& simulator, const QString& fileName);

// Brings back every set-aside consist (ordinary files only) whose name is
// free in the consists folder. First deletes the temporary files a killed
// copy left in both folders. Answers how many consists could not be moved.
[[nodiscard]] int restoreFreeNames(const QString& simulator);

} // namespace ConsistParking
