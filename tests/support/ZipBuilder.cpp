/*
 * Builds archives in memory. Each builder call only queues an Item. build() turns the queue into
 * libzip entries, closes the archive into a kept buffer and reads the bytes back. The static
 * helpers then rework those finished bytes: they put a stub in front, shift the stored offsets, or
 * flip one byte of entry data.
 */
#include "ZipBuilder.h"

#include <QFile>
#include <QtEndian>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

namespace {

// libzip takes names as C strings: a NUL is written as this byte and put
// back into the finished archive.
constexpr char NulStandIn = '\x01';

// Every entry carries this time, so the same items always give the same bytes.
constexpr time_t FixedEntryTime = 1262304000; // 2010-01-01

// Returns empty bytes if the source cannot be opened. Otherwise it reads in 64 KiB chunks until a
// read returns zero or an error.
QByteArray sourceBytes(zip_source_t* source)
{
    QByteArray bytes;
    if (zip_source_open(source) < 0)
        return bytes;
    char chunk[65536];
    for (zip_int64_t got; (got = zip_source_read(source, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, got);
    zip_source_close(source);
    return bytes;
}

quint32 read32(const QByteArray& bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Adds to a little-endian 32-bit field in place. For example, a field holding 300 with a delta of
// 1000 becomes 1300.
void add32(QByteArray& bytes, qsizetype at, quint32 delta)
{
    qToLittleEndian<quint32>(read32(bytes, at) + delta, bytes.data() + at);
}

} // namespace

ZipBuilder& ZipBuilder::file(const QString& path, const QByteArray& bytes)
{
    m_items.append({ path.toUtf8(), bytes, Kind::Deflated });
    return *this;
}

ZipBuilder& ZipBuilder::storedFile(const QString& path, const QByteArray& bytes)
{
    m_items.append({ path.toUtf8(), bytes, Kind::Stored });
    return *this;
}

ZipBuilder& ZipBuilder::folder(const QString& path)
{
    m_items.append({ path.toUtf8(), {}, Kind::Folder });
    return *this;
}

ZipBuilder& ZipBuilder::symlink(const QString& path, const QByteArray& target)
{
    m_items.append({ path.toUtf8(), target, Kind::Link });
    return *this;
}

ZipBuilder& ZipBuilder::rawFile(const QByteArray& name, const QByteArray& bytes)
{
    m_items.append({ name, bytes, Kind::Stored });
    return *this;
}

QByteArray ZipBuilder::build() const
{
    zip_error_t error;
    zip_error_init(&error);
    // The buffer source starts empty and receives the archive when zip_close writes it.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        ADD_FAILURE() << "cannot start an archive in memory";
        return {};
    }
    // Without keep, zip_close would free the buffer. Keeping it lets sourceBytes read the written
    // archive, and the buffer is then freed explicitly on every path below.
    zip_source_keep(buffer);

    QList<QByteArray> namesWithNul;
    for (const Item& item : m_items) {
        QByteArray name = item.name;
        if (name.contains('\0')) {
            namesWithNul.append(name);
            name.replace('\0', NulStandIn);
        }
        zip_int64_t index = -1;
        if (item.kind == Kind::Folder) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_GUESS);
        } else {
            // The data is not copied and not freed by libzip (freep 0), so item.bytes must outlive
            // zip_close. It does, because m_items is not touched during build.
            zip_source_t* data = zip_source_buffer(archive, item.bytes.constData(), item.bytes.size(), 0);
            index = data ? zip_file_add(archive, name.constData(), data, ZIP_FL_ENC_GUESS) : -1;
            // When adding fails, the source still belongs to the caller and is freed here.
            if (data && index < 0)
                zip_source_free(data);
        }
        if (index < 0) {
            ADD_FAILURE() << "cannot add " << item.name.toStdString() << ": " << zip_strerror(archive);
            // A failed item is reported and skipped, so the archive still holds the other entries.
            continue;
        }
        zip_file_set_mtime(archive, zip_uint64_t(index), FixedEntryTime, 0);
        // A link's target is stored uncompressed as the entry's bytes.
        if (item.kind == Kind::Stored || item.kind == Kind::Link)
            zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // The upper 16 bits of the external attributes hold the Unix mode. S_IFLNK marks the entry
        // as a symbolic link.
        if (item.kind == Kind::Link)
            zip_file_set_external_attributes(
                archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(S_IFLNK | 0777) << 16);
    }
    if (zip_close(archive) < 0) {
        ADD_FAILURE() << "cannot finish the archive: " << zip_strerror(archive);
        zip_discard(archive);
        zip_source_free(buffer);
        return {};
    }
    QByteArray zip = sourceBytes(buffer);
    zip_source_free(buffer);
    // The name appears in both the local header and the central directory, and replace restores
    // each occurrence.
    for (const QByteArray& name : namesWithNul)
        zip.replace(QByteArray(name).replace('\0', NulStandIn), name);
    return zip;
}

bool ZipBuilder::writeTo(const QString& nativePath) const
{
    return write(nativePath, build());
}

bool ZipBuilder::write(const QString& nativePath, const QByteArray& bytes)
{
    QFile file(nativePath);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ZipBuilder::withStub(const QByteArray& zip, const QByteArray& stub)
{
    // The offsets still count from the start of the zip, so they now point stub.size() bytes too
    // early.
    return stub + zip;
}

QByteArray ZipBuilder::withAdjustedStub(const QByteArray& zip, const QByteArray& stub)
{
    QByteArray adjusted = zip;
    // The last end record is used, so that a stub which itself contains the signature is not
    // mistaken for it.
    const qsizetype end = adjusted.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0) {
        ADD_FAILURE() << "no end record to adjust";
        return {};
    }
    // Following the zip format, the 16-bit entry count is read at offset 10 of the end record and
    // the central directory's offset at offset 16.
    const quint16 entries = qFromLittleEndian<quint16>(adjusted.constData() + end + 10);
    qsizetype record = read32(adjusted, end + 16);
    // Each central record is 46 fixed bytes followed by its name, extra field and comment. Their
    // lengths are at offsets 28, 30 and 32, and the local header offset is at 42. For a 1000-byte
    // stub, an entry at 0 moves to 1000.
    for (quint16 i = 0; i < entries; ++i) {
        add32(adjusted, record + 42, quint32(stub.size()));
        record += 46 + qFromLittleEndian<quint16>(adjusted.constData() + record + 28)
            + qFromLittleEndian<quint16>(adjusted.constData() + record + 30)
            + qFromLittleEndian<quint16>(adjusted.constData() + record + 32);
    }
    // The central directory moves by the stub size as well. For example, 300 becomes 1300.
    add32(adjusted, end + 16, quint32(stub.size()));
    return stub + adjusted;
}

QByteArray ZipBuilder::withFlippedByte(const QByteArray& zip, const QByteArray& storedBytes)
{
    QByteArray damaged = zip;
    const qsizetype at = damaged.indexOf(storedBytes);
    if (at < 0) {
        ADD_FAILURE() << "entry data not found in the archive";
        return damaged;
    }
    // XOR with 0x20 flips a single bit. For example, 'a' becomes 'A'. Only the first match of
    // storedBytes is changed, so those bytes should occur only once in the archive.
    damaged[at] = char(damaged[at] ^ 0x20);
    return damaged;
}
