#pragma once

#include <QString>
#include <memory>
#include <zip.h>

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

// Opens a zip file read-only. A self-extractor whose stub in front was never
// counted in the stored offsets opens at the stub's end, since libzip alone
// refuses it. Null when the file is no readable zip.
ZipHandle openZipForReading(const QString& nativePath);
