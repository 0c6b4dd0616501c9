// Fuzz target for the zip central-directory reader: any bytes are located
// without undefined behaviour, and a directory found lies inside the file;
// its entries are read for their NUL names and their plain paths.

#include "core/common/ZipCentralDirectory.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    if (const auto directory = ZipCentralDirectory::locate(file)) {
        if (directory->stubLength() < 0 || directory->stubLength() > qint64(size))
            std::abort();
        directory->entriesNamedWithNul(file);
        directory->plainPaths(file);
    }
    return 0;
}
