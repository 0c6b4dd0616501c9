#pragma once

#include <QString>

// Rebuilds one download that carries a self-extracting installer as a plain
// route zip: "Sorvn-" + name + ".zip" in downloaded_routes holds the
// download's other files, the installer archive's files at its top and the
// marker "Sorvane_Zipped.txt"; the original goes to original_zips\Installed.
// A download without an installer, or whose installer does not open as an
// archive with a file at its top, stays untouched for the import pass.
namespace InstallerZipRebuild {

// Returns the new zip's route key ("Sorvn-" + name), or "" when the download
// stays as it was.
QString rebuild(const QString& name);

} // namespace InstallerZipRebuild
