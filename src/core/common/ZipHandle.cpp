#include "core/common/ZipHandle.h"

#include "core/common/ZipCentralDirectory.h"

#include <QFile>

namespace {

qint64 uncountedStubLength(const QString& nativePath)
{
    QFile file(nativePath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const auto directory = ZipCentralDirectory::locate(file);
    return directory ? directory->stubLength() : 0;
}

} // namespace

ZipHandle openZipForReading(const QString& nativePath)
{
    const QByteArray name = QFile::encodeName(nativePath);
    int errorCode = 0;
    if (zip_t* archive = zip_open(name.constData(), ZIP_RDONLY, &errorCode))
        return ZipHandle(archive);

    const qint64 stub = uncountedStubLength(nativePath);
    if (stub <= 0)
        return nullptr;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_file_create(name.constData(), zip_uint64_t(stub), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (source && !archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return ZipHandle(archive);
}
