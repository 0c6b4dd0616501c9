#pragma once

#include <QStringList>

// The program folder's own tree and the working files the activation keeps in
// place. Everything here is safe to repeat: it tests before it creates, or it
// overwrites.
namespace ProgramFolderTree {

// The folders the program works in, as tails of the program folder, parents
// first.
const QStringList& folders();

// Creates each missing folder, one level at a time, in the order of folders().
// A folder is present when a lookup of its exact path finds anything, a file
// of that name included; "resources" and "misc_info" are shipped.
void createFolders();

// Puts the shipped undo lists in place of missing ones; existing lists stay.
void restoreUndoLists();

// Copies the shipped explanatory pages into the original-zips folders and the
// picture of the "No Data!" key into the library, overwriting. A shipped file
// that is missing is skipped.
void copyShippedPages();

} // namespace ProgramFolderTree
