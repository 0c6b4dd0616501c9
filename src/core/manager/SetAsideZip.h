#pragma once

#include "core/manager/ImportRun.h"

#include <QString>

enum class SetAsideReason {
    Damaged, // original_zips\bad_zip_files, "BAD:" in [Bad zips]
    PatchOrOther, // original_zips\Not_Installed, "MSC:" in [Patch or other]
    ManualInstall, // original_zips\Not_Installed, "EXE:" in [Manual install]
};

// A downloaded zip leaves the import: it is kept in the original-zips folder
// of its reason (replacing an older file), then its download and its kept
// copy in original_zips\Installed go, so a rebuild of the library does not
// meet it again. The key joins run.badFiles, the run notes that a zip was set
// aside, and the run's report says why. The download is deleted only when
// its copy was made.
void SetAsideZip(ImportRun& run, const QString& key, SetAsideReason reason);

// A download whose file name gives no plain route key is moved to
// original_zips\bad_zip_files under a plain stand-in name and reported under
// that name, so its own name reaches neither a path nor the report.
void RefuseDownload(ImportRun& run, const QString& fileName);
