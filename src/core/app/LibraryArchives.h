#pragma once

#include <QStringList>

// The file names of the ordinary files (no folder, link or hidden file) that
// match "\routes\*.svz" under the program folder: the library's archives, in
// the folder's order.
QStringList libraryArchiveNames();

// True when the library holds at least one archive: it is not empty.
bool libraryHoldsArchive();
