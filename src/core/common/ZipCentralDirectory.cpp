#include "core/common/ZipCentralDirectory.h"

#include <QByteArray>
#include <algorithm>

namespace {

constexpr quint32 EndSignature = 0x06054b50;
constexpr quint32 Zip64EndSignature = 0x06064b50;
constexpr quint32 Zip64LocatorSignature = 0x07064b50;
constexpr quint32 DirectorySignature = 0x02014b50;
constexpr qint64 EndRecordSize = 22;
constexpr qint64 Zip64LocatorSize = 20;
constexpr qint64 Zip64EndRecordSize = 56;
constexpr qint64 MaxCommentSize = 65535;
constexpr qint64 DirectoryRecordSize = 46;
// Info-ZIP's extra field that gives an entry's name in UTF-8, which libzip
// prefers to the stored bytes.
constexpr quint16 UnicodePathField = 0x7075;

quint64 littleEndian(const char* bytes, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[i]);
    return value;
}

quint16 le16(const char* bytes)
{
    return quint16(littleEndian(bytes, 2));
}
quint32 le32(const char* bytes)
{
    return quint32(littleEndian(bytes, 4));
}
quint64 le64(const char* bytes)
{
    return littleEndian(bytes, 8);
}

// A position before the start wraps around to a huge one: both lie outside.
QByteArray readAt(QIODevice& file, quint64 position, qint64 size)
{
    if (position > quint64(file.size()) || !file.seek(qint64(position)))
        return {};
    QByteArray bytes = file.read(size);
    return bytes.size() == size ? bytes : QByteArray();
}

// The end record's position inside the tail: preferably one whose comment
// runs exactly to the end of the file, since a comment may itself hold the
// signature.
qint64 endRecordIn(const QByteArray& tail)
{
    qint64 fallback = -1;
    for (qint64 i = tail.size() - EndRecordSize; i >= 0; --i) {
        const char* record = tail.constData() + i;
        if (le32(record) != EndSignature)
            continue;
        if (i + EndRecordSize + le16(record + 20) == tail.size())
            return i;
        if (fallback < 0)
            fallback = i;
    }
    return fallback;
}

} // namespace

std::optional<ZipCentralDirectory> ZipCentralDirectory::locate(QIODevice& file)
{
    const qint64 fileSize = file.size();
    const qint64 tailStart = std::max<qint64>(0, fileSize - (MaxCommentSize + EndRecordSize));
    const QByteArray tail = readAt(file, quint64(tailStart), fileSize - tailStart);
    const qint64 found = endRecordIn(tail);
    if (found < 0)
        return std::nullopt;

    const char* end = tail.constData() + found;
    qint64 recordPosition = tailStart + found;
    quint64 entries = le16(end + 10);
    quint64 size = le32(end + 12);
    quint64 offset = le32(end + 16);

    const QByteArray locator = readAt(file, quint64(recordPosition - Zip64LocatorSize), Zip64LocatorSize);
    if (!locator.isEmpty() && le32(locator.constData()) == Zip64LocatorSignature) {
        // The locator's offset is as uncounted as every other one; the record
        // normally sits right in front of the locator.
        const qint64 beforeLocator = recordPosition - Zip64LocatorSize - Zip64EndRecordSize;
        for (quint64 candidate : { quint64(beforeLocator), le64(locator.constData() + 8) }) {
            const QByteArray record = readAt(file, candidate, Zip64EndRecordSize);
            if (record.isEmpty() || le32(record.constData()) != Zip64EndSignature)
                continue;
            recordPosition = qint64(candidate);
            entries = le64(record.constData() + 32);
            size = le64(record.constData() + 40);
            offset = le64(record.constData() + 48);
            break;
        }
    }

    // The sizes and offsets are the file's word: the directory and what
    // precedes it must fit in front of the end record, checked before any sum
    // is formed, since a made-up ZIP64 record can hold any 64-bit value.
    const quint64 position = quint64(recordPosition);
    if (size > position || offset > position - size || entries > quint64(INT64_MAX))
        return std::nullopt;
    ZipCentralDirectory directory;
    directory.m_start = qint64(position - size);
    directory.m_size = qint64(size);
    directory.m_entries = qint64(entries);
    directory.m_stubLength = qint64(position - size - offset);
    return directory;
}

std::optional<QSet<qint64>> ZipCentralDirectory::entriesNamedWithNul(QIODevice& file) const
{
    if (!file.seek(m_start))
        return std::nullopt;
    QSet<qint64> named;
    char header[DirectoryRecordSize];
    QByteArray name;
    for (qint64 i = 0; i < m_entries; ++i) {
        if (file.read(header, DirectoryRecordSize) != DirectoryRecordSize
            || le32(header) != DirectorySignature)
            return std::nullopt;
        const qint64 nameSize = le16(header + 28);
        const qint64 rest = qint64(le16(header + 30)) + le16(header + 32);
        name.resize(nameSize);
        if (file.read(name.data(), nameSize) != nameSize || file.skip(rest) != rest)
            return std::nullopt;
        if (name.contains('\0'))
            named.insert(i);
    }
    return named;
}

std::optional<QStringList> ZipCentralDirectory::plainPaths(QIODevice& file) const
{
    // Each record takes at least its fixed part: a count the directory cannot
    // hold is refused before anything is reserved for it.
    if (m_entries > m_size / DirectoryRecordSize)
        return std::nullopt;
    const QByteArray records = readAt(file, quint64(m_start), m_size);
    if (records.size() != m_size)
        return std::nullopt;
    const char* data = records.constData();
    QStringList paths;
    paths.reserve(m_entries);
    qint64 at = 0;
    for (qint64 i = 0; i < m_entries; ++i) {
        if (m_size - at < DirectoryRecordSize || le32(data + at) != DirectorySignature)
            return std::nullopt;
        const qint64 nameSize = le16(data + at + 28);
        const qint64 extraSize = le16(data + at + 30);
        const qint64 commentSize = le16(data + at + 32);
        const qint64 nameAt = at + DirectoryRecordSize;
        const qint64 extraAt = nameAt + nameSize;
        const qint64 next = extraAt + extraSize + commentSize;
        if (next > m_size)
            return std::nullopt;
        QString path(nameSize, Qt::Uninitialized);
        QChar* out = path.data();
        for (qint64 k = 0; k < nameSize; ++k) {
            const uchar c = uchar(data[nameAt + k]);
            if (c == 0 || c >= 0x80)
                return std::nullopt;
            out[k] = QChar(c == '/' ? u'\\' : char16_t(c));
        }
        for (qint64 field = extraAt; field + 4 <= extraAt + extraSize;) {
            if (le16(data + field) == UnicodePathField)
                return std::nullopt;
            field += 4 + le16(data + field + 2);
        }
        paths.append(path);
        at = next;
    }
    return paths;
}
