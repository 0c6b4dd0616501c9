#pragma once

#include <QString>

// Deletes a folder with everything below it, read-only files included.
// -1 when nothing was touched: the text is empty, relative, has no separator,
// names a drive or file-system root, or is not an existing folder (a link to
// a folder is not one). 0 when everything is gone. Otherwise the errno of the
// first operation that failed; what was deleted before stays deleted. Links
// inside are removed as links, never followed, and names that are not UTF-8
// go by their bytes on the disk.
[[nodiscard]] long DelTree(const QString& path);

// True when no folder is left there: DelTree deleted it, or found none to
// delete (its -1), which leaves nothing to do.
[[nodiscard]] bool deleteTree(const QString& folder);
