#pragma once

// The program folder's own tree and the working files the activation keeps in
// place. Everything here is safe to repeat: it tests before it creates, or it
// overwrites.
namespace ProgramFolderTree {

// Creates each missing folder of ProgramFolder::tree(), one level at a time,
// in its order.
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
