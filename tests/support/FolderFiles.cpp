/*
 * Reads every file below a folder into a map from backslash-separated relative path to its bytes.
 */
#include "FolderFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

QMap<QString, QByteArray> filesBelow(const QString& nativeFolder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(nativeFolder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // Relative paths get backslashes so the keys read like Windows paths.
        const QString path = QDir(nativeFolder).relativeFilePath(file.fileName()).replace(u'/', u'\\');
        // An unreadable file stays in the map with a marker instead of being dropped.
        files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}
