#pragma once

#include <QString>

class ProgressSink;

// Rebuilds a download that carries a self-extracting installer as a plain
// route zip: "Sorvn-" + key + ".zip" in downloaded_routes holds the
// download's other files, the installer archive's files at its top and the
// marker "Sorvane_Zipped.txt"; the original goes to original_zips\Installed.
// A download without an installer, or whose installer does not open as an
// archive with a file at its top, stays untouched for the import pass.
namespace InstallerZipRebuild {

// Returns the new zip's route key ("Sorvn-" + key), or "" when the download
// stays as it was. The archive work yields to the window through progress.
QString rebuild(const QString& key, ProgressSink& progress);

// Every download in turn, each announced on the bar.
void rebuildAll(ProgressSink& progress);

} // namespace InstallerZipRebuild
