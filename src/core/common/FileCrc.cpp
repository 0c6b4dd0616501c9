#include "core/common/FileCrc.h"

#include "core/common/FileSystem.h"

#include <zlib.h>

namespace {

// A route's largest files run to hundreds of megabytes: the file is read in
// pieces of this size, never whole.
constexpr qint64 PieceSize = 1 << 20;

} // namespace

std::optional<quint32> fileCrc32(const QString& path)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const bool read = FileSystem::readInPieces(path, PieceSize, [&crc](QByteArrayView piece) {
        crc = crc32(crc, reinterpret_cast<const Bytef*>(piece.data()), static_cast<uInt>(piece.size()));
    });
    return read ? std::optional(quint32(crc)) : std::nullopt;
}
