/*
 * Copies the tree entry by entry rather than renaming it, so the move also works onto another file
 * system. The original is deleted and replaced by a link only after every entry has been copied.
 */
#include "FolderBehindLink.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

bool moveBehindLink(const QString& nativeFolder, const QString& nativeElsewhere)
{
    const QDir from(nativeFolder);
    const QString to = nativeElsewhere + u'/' + from.dirName();
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(nativeFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        const QString copy = to + u'/' + from.relativeFilePath(entry);
        // Any folder or file that cannot be made returns false with the original untouched,
        // leaving a partial copy behind.
        if (!(it.fileInfo().isDir() ? QDir().mkpath(copy) : QFile::copy(entry, copy)))
            return false;
    }
    return QDir(nativeFolder).removeRecursively() && QFile::link(to, nativeFolder);
}
