#include "core/common/ZipCentralDirectory.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace {

QByteArray le(quint64 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes.append(char(value >> (8 * i)));
    return bytes;
}

// An archive without entries whose directory only a ZIP64 end record
// describes, after the given bytes in front.
QByteArray zip64Ending(const QByteArray& front, quint64 entries, quint64 size, quint64 offset)
{
    const QByteArray record = le(0x06064b50, 4) + le(44, 8) + le(45, 2) + le(45, 2) + le(0, 4) + le(0, 4)
        + le(entries, 8) + le(entries, 8) + le(size, 8) + le(offset, 8);
    const QByteArray locator = le(0x07064b50, 4) + le(0, 4) + le(front.size(), 8) + le(1, 4);
    const QByteArray end = le(0x06054b50, 4) + le(0, 4) + le(0xFFFF, 2) + le(0xFFFF, 2) + le(0xFFFFFFFF, 4)
        + le(0xFFFFFFFF, 4) + le(0, 2);
    return front + record + locator + end;
}

std::optional<qint64> stubLengthOf(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const auto directory = ZipCentralDirectory::locate(buffer);
    return directory ? std::optional(directory->stubLength()) : std::nullopt;
}

// The ZIP64 record's values are the file's word: none may reach a sum that
// overflows, and values that cannot fit in front of the record are refused.
TEST(ZipCentralDirectoryTest, RefusesZip64ValuesThatDoNotFitTheFile)
{
    const QByteArray stub(100, 'S');
    const struct {
        const char* label;
        quint64 entries;
        quint64 size;
        quint64 offset;
        std::optional<qint64> stubLength;
    } cases[] = {
        { "empty directory right after the stub", 0, 0, 0, 100 },
        { "empty directory counted from the stub's start", 0, 0, 100, 0 },
        { "directory larger than the file", 0, 101, 0, std::nullopt },
        { "offset past the directory", 0, 0, 101, std::nullopt },
        { "size with the top bit set", 0, quint64(1) << 63, 0, std::nullopt },
        { "size of all ones", 0, UINT64_MAX, 0, std::nullopt },
        { "largest signed offset", 0, 0, INT64_MAX, std::nullopt },
        { "offset and size that wrap around together", 0, 50, UINT64_MAX - 49, std::nullopt },
        { "entry count with the top bit set", quint64(1) << 63, 0, 0, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(stubLengthOf(zip64Ending(stub, c.entries, c.size, c.offset)), c.stubLength);
    }
}

} // namespace
