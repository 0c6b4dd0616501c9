#pragma once

// True when at least one ordinary file (no folder, link or hidden file)
// matches "\routes\*.svz" under the program folder: the library is not empty.
bool libraryHoldsArchive();
