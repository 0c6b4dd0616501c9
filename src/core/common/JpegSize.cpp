#include "core/common/JpegSize.h"

namespace {

int byteAt(const QByteArray& bytes, qsizetype at)
{
    return static_cast<unsigned char>(bytes[at]);
}

int wordAt(const QByteArray& bytes, qsizetype at)
{
    return byteAt(bytes, at) << 8 | byteAt(bytes, at + 1);
}

// Start-of-frame markers: C0 to CF except DHT (C4), JPG (C8) and DAC (CC).
bool isFrameHeader(int marker)
{
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool standsAlone(int marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

} // namespace

namespace Jpeg {

std::optional<QSize> sizeOf(const QByteArray& bytes)
{
    if (bytes.size() < 4 || byteAt(bytes, 0) != 0xFF || byteAt(bytes, 1) != 0xD8)
        return std::nullopt;
    qsizetype at = 2;
    while (at < bytes.size()) {
        if (byteAt(bytes, at) != 0xFF)
            return std::nullopt;
        // Any number of 0xFF fill bytes may stand before a marker.
        while (at < bytes.size() && byteAt(bytes, at) == 0xFF)
            ++at;
        if (at >= bytes.size())
            return std::nullopt;
        const int marker = byteAt(bytes, at++);
        if (standsAlone(marker))
            continue;
        // The image data or its end came before any frame header.
        if (marker == 0xD9 || marker == 0xDA || at + 2 > bytes.size())
            return std::nullopt;
        const int length = wordAt(bytes, at);
        if (length < 2)
            return std::nullopt;
        if (isFrameHeader(marker)) {
            // length, sample precision, height, width
            if (length < 7 || at + 7 > bytes.size())
                return std::nullopt;
            const int height = wordAt(bytes, at + 3);
            const int width = wordAt(bytes, at + 5);
            if (width == 0 || height == 0)
                return std::nullopt;
            return QSize(width, height);
        }
        at += length;
    }
    return std::nullopt;
}

} // namespace Jpeg
