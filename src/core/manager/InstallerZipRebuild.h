#pragma once

#include "core/common/ProgramState.h"

#include <QString>
#include <QStringList>

class ProgressSink;

// Rebuilds a download that carries a self-extracting installer as a plain
// route zip: "Sorvn-" + key + ".zip" in downloaded_routes holds the
// download's other files, the installer archive's files at its top and the
// marker "Sorvane_Zipped.txt"; the original goes to original_zips\Installed.
// A download without an installer, or whose installer does not open as an
// archive with a file at its top, stays untouched for the import pass. One
// whose conversion the disk failed stays untouched too, but the import must
// not judge it: it is no manual install, only not converted yet.
namespace InstallerZipRebuild {

enum class Conversion {
    Made, // "Sorvn-" + key replaced the download
    // No installer route, or the new zip's name is taken: the import pass
    // judges the download.
    LeftForImport,
    DiskFailed, // a write, copy, rename or delete failed: a later run tries again
    // The new zip was made but could not be moved from the build folder
    // into downloaded_routes: a later run tries again.
    NotMoved,
};

// The archive work yields to the window through progress.
[[nodiscard]] Conversion rebuild(const QString& key, ProgressSink& progress);

// Every download in turn, each announced on the bar. Returns the downloads
// whose conversion the disk failed, each with the step that failed, for the
// import pass to hold back.
[[nodiscard]] QList<HeldBackZip> rebuildAll(ProgressSink& progress);

} // namespace InstallerZipRebuild
