#pragma once

#include <QSet>
#include <QString>
#include <memory>
#include <optional>
#include <vector>
#include <zip.h>

struct ZipDiscard {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipHandle = std::unique_ptr<zip_t, ZipDiscard>;

namespace ZipFile {

// Opens a zip file read-only. A self-extractor whose stub in front was never
// counted in the stored offsets opens at the stub's end, since libzip alone
// refuses it. Null when the file is no readable zip.
ZipHandle openForReading(const QString& nativePath);

} // namespace ZipFile

// A zip opened to read its entries, with the directory positions of the
// entries whose stored name holds a NUL (libzip reports such a name with a
// space instead); nothing when the file is no readable zip.
struct OpenZip {
    ZipHandle archive;
    QSet<qint64> namedWithNul;
};
namespace ZipFile {

std::optional<OpenZip> openWithNames(const QString& nativePath);
// The same for an archive libzip has opened already (nothing when it could not).
std::optional<OpenZip> withNames(ZipHandle archive, const QString& nativePath);

} // namespace ZipFile

// What the archive readers need to know of an entry before they trust it.
namespace ZipEntries {

// The entry's stored path with "\" between folders; "" when libzip has none.
QString storedPath(zip_t* archive, zip_uint64_t index);

// Stored as a symbolic link by a Unix zip tool.
bool isSymbolicLink(zip_t* archive, zip_uint64_t index);

// Read to its end through the buffer, where libzip compares the data with
// the stored CRC: false for an entry that is damaged or cannot be read.
bool readsThrough(zip_t* archive, zip_uint64_t index, std::vector<char>& buffer);

} // namespace ZipEntries
