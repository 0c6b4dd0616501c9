/*
 * Unpacks an archive with the program's ZipReader into a cleared scratch folder. It then walks
 * every file left there, keyed by its path relative to the folder.
 */
#include "ZipContents.h"

#include "core/common/ZipReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

std::optional<QMap<QString, QByteArray>> zipContents(
    const QString& archiveNative, const QString& scratchNative)
{
    // Clearing the folder first keeps files from an earlier call out of the result.
    QDir(scratchNative).removeRecursively();
    ZipReader reader;
    reader.setInputFile(archiveNative);
    reader.setExtractFolder(scratchNative);
    reader.addFileSpec(QStringLiteral("*"));
    if (!reader.extract().archiveRead)
        return std::nullopt;
    QMap<QString, QByteArray> contents;
    // Hidden and system files are included so that nothing the reader wrote is missed.
    QDirIterator it(scratchNative, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // A file that cannot be opened still appears, with the marker bytes in place of its
        // contents.
        contents.insert(QDir(scratchNative).relativeFilePath(file.fileName()),
            file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return contents;
}
