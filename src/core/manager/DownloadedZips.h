#pragma once

#include "core/manager/ImportRun.h"

#include <QStringList>

// The zip files in downloaded_routes, as the route keys their names give.
namespace DownloadedZips {

// Renames downloads so that each key can name a route of the library: a key
// loses the blanks at either end and the enclosing quotes that the index
// would take off it when it is read back (IniDocument::stableValue), so that
// the index's key and the archive's name stay one text; and a key that
// another download has already, in any letter case, becomes
// the next free "key (2)", "key (3)", ... as display names do. Keys that are
// no plain file name are left for the import to refuse. A download whose
// rename fails keeps its name and stays out of every listing.
void settleKeys();

// The settled plain keys, in the listing's order.
QStringList keys();

// keys() for a phase of the import, taken whole before any download is
// moved: a download whose name gives no plain key is refused on the way
// (RefuseDownload), and one the run holds back is left out.
QStringList list(ImportRun& run);

} // namespace DownloadedZips
