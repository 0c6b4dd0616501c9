#pragma once

#include "core/manager/ImportRun.h"

#include <QStringList>

// The route keys of the zip files in downloaded_routes, in the listing's
// order, taken whole before any of them is moved. A download whose name gives
// no plain route key is refused on the way (RefuseDownload) and not listed.
QStringList DownloadedZips(ImportRun& run);
