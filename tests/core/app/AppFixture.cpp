/*
 * Holds helpers for the installed-program tests: a folder check and archive placement, both
 * relative to the program folder, and treeOf, which lists every entry below a folder, sorted, with
 * folders marked by a trailing slash.
 */
#include "AppFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

bool AppFixture::isProgramFolder(const QString& relative) const
{
    return QFileInfo(programFile(relative)).isDir();
}

void AppFixture::addArchive(const QString& key) const
{
    putProgramFile(QStringLiteral("routes/") + key + QStringLiteral(".svz"), "PK");
}

QStringList treeOf(const QString& nativeFolder)
{
    QStringList entries;
    const QDir root(nativeFolder);
    QDirIterator it(nativeFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries += root.relativeFilePath(path) + (it.fileInfo().isDir() ? QStringLiteral("/") : QString());
    }
    entries.sort();
    return entries;
}
