#pragma once

#include "core/manager/ImportRun.h"

#include <QString>
#include <optional>

enum class SetAsideReason {
    Damaged, // original_zips\bad_zip_files, "BAD:" in [Bad zips]
    PatchOrOther, // original_zips\Not_Installed, "MSC:" in [Patch or other]
    ManualInstall, // original_zips\Not_Installed, "EXE:" in [Manual install]
};

// What original_zips\Installed holds under a set-aside zip's key.
enum class KeptCopy {
    OfThisZip, // the zip was accepted, and this is its copy
    // The zip was judged before its copy replaced anything, so a copy there
    // is of an earlier download: the original of the route the library holds.
    OfAnEarlierZip,
};

namespace SetAside {

// A downloaded zip leaves the import: it moves into the original-zips folder
// of its reason, then its kept copy in original_zips\Installed goes, so a
// rebuild of the library does not meet it again. An earlier zip's copy stays
// while the library holds its route: a rebuild restores the route from it.
// The key joins run.badFiles,
// the run notes that a zip was set aside, and the run's record says why. A
// download that cannot be moved stays where it is, held back for a later
// run, and nothing is recorded for it.
// A zip Add Routes made (MadeZips) stands for the user's download it was
// made from, whose copy original_zips\Installed keeps: that copy is what is
// set aside, under its own key, and the made zip goes.
void zip(ImportRun& run, const QString& key, SetAsideReason reason, KeptCopy kept);

// A download whose file name gives no plain route key is moved to
// original_zips\bad_zip_files under a plain stand-in name and recorded under
// that name, so its own name reaches neither a path nor the record.
void refuseDownload(ImportRun& run, const QString& fileName);

// Moves a file into a folder under stem + extension, or, when another file
// has that name, under the next free "stem (2)" + extension, "stem (3)", ...:
// a set-aside file never replaces another. A file there with the same bytes
// is this one kept before, and then the source only goes. The name it is kept
// under, or nothing when it could not be moved (it is then where it was).
std::optional<QString> moveInto(
    const QString& source, const QString& folder, const QString& stem, const QString& extension);

} // namespace SetAside
