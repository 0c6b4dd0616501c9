#include "core/common/FileCrc.h"

#include "core/common/FileSystem.h"

#include <algorithm>
#include <zlib.h>

std::optional<quint32> fileCrc32(const QString& path)
{
    const std::optional<QByteArray> bytes = FileSystem::readFile(path);
    if (!bytes)
        return std::nullopt;
    // zlib takes its length as an unsigned int: a larger file goes in parts.
    uLong crc = crc32(0L, Z_NULL, 0);
    for (qsizetype done = 0; done < bytes->size();) {
        const auto part = static_cast<uInt>(std::min<qsizetype>(bytes->size() - done, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes->constData() + done), part);
        done += part;
    }
    return quint32(crc);
}
