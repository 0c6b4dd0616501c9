/*
 * Opens zip archives through the buffered file source and answers questions about single entries.
 * openForReading tries offsets counted from the file's start and, only when libzip refuses that,
 * asks the central directory reader for an uncounted stub and retries from the stub's end.
 * withNames pairs an opened archive with the directory positions of entries whose names hold a
 * NUL, read from the file itself.
 */
#include "core/common/ZipHandle.h"

#include "core/common/ZipCentralDirectory.h"
#include "core/common/ZipFileSource.h"

#include <QFile>
#include <sys/stat.h>

namespace {

qint64 uncountedStubLength(const QString& nativePath)
{
    QFile file(nativePath);
    // An unreadable file counts as having no stub, so the caller gives up.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const auto directory = ZipCentralDirectory::locate(file);
    return directory ? directory->stubLength() : 0;
}

// The archive whose offsets count from `start` in the file.
ZipHandle openFrom(const QByteArray& nativeName, zip_uint64_t start)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = ZipFileSource::create(nativeName, start, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // libzip takes the source only when the open succeeds; otherwise it is freed here.
    if (source && !archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return ZipHandle(archive);
}

} // namespace

namespace ZipFile {

ZipHandle openForReading(const QString& nativePath)
{
    const QByteArray name = QFile::encodeName(nativePath);
    if (ZipHandle archive = openFrom(name, 0))
        return archive;
    const qint64 stub = uncountedStubLength(nativePath);
    // With no stub, the first open failed for some other reason and a retry would repeat it.
    return stub > 0 ? openFrom(name, zip_uint64_t(stub)) : nullptr;
}

std::optional<OpenZip> openWithNames(const QString& nativePath)
{
    // An empty path opens nothing, so withNames gives nothing.
    return withNames(nativePath.isEmpty() ? nullptr : ZipFile::openForReading(nativePath), nativePath);
}

std::optional<OpenZip> withNames(ZipHandle archive, const QString& nativePath)
{
    QFile file(nativePath);
    const auto directory
        = archive && file.open(QIODevice::ReadOnly) ? ZipCentralDirectory::locate(file) : std::nullopt;
    auto namedWithNul = directory ? directory->entriesNamedWithNul(file) : std::nullopt;
    if (!namedWithNul)
        return std::nullopt;
    return OpenZip { std::move(archive), std::move(*namedWithNul) };
}

} // namespace ZipFile

namespace ZipEntries {

QString storedPath(zip_t* archive, zip_uint64_t index)
{
    const char* name = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    return name ? QString::fromUtf8(name).replace(QLatin1Char('/'), QLatin1Char('\\')) : QString();
}

bool isSymbolicLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    // A Unix tool keeps the file mode in the high 16 bits of the attributes.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

bool readsThrough(zip_t* archive, zip_uint64_t index, std::vector<char>& buffer)
{
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return false;
    zip_int64_t read = 0;
    while ((read = zip_fread(entry, buffer.data(), buffer.size())) > 0) { }
    // A negative last read, as from damaged data, or a failing close gives false.
    return zip_fclose(entry) == 0 && read == 0;
}

} // namespace ZipEntries
