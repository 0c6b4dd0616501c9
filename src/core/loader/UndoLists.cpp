#include "core/loader/UndoLists.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/SetAttributes.h"
#include "core/common/TextEncoding.h"
#include "core/common/WinPath.h"

#include <QHash>
#include <QSet>

namespace {

const QString LineEnd = QStringLiteral("\r\n");
const QString BackupMark = QStringLiteral("hv-bak-");

QString withBackslashes(QString path)
{
    return path.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// A file or link; a folder that a line happens to name is left alone.
bool isPlainFile(const QString& path)
{
    const auto entry = FileSystem::stat(path);
    return entry && !entry->isFolder;
}

} // namespace

namespace UndoLists {

QString currentFile()
{
    return WinPath::join(ProgramFolder::settingsFolder(), QStringLiteral("current.hvl"));
}

QString defaultFile()
{
    return WinPath::join(ProgramFolder::settingsFolder(), QStringLiteral("default.hvl"));
}

QStringList read(const QString& file)
{
    const auto bytes = FileSystem::readFile(file);
    if (!bytes || bytes->isEmpty())
        return {};
    QStringList lines = TextEncoding::decode(*bytes).split(LineEnd);
    // The CR LF after the last line leaves an empty piece behind it.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool write(const QString& file, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + LineEnd;
    return TextEncoding::writeFile(file, text);
}

std::optional<QString> insideSlot(const QString& slotFolder, const QString& line)
{
    const QString folder = withBackslashes(slotFolder) + QLatin1Char('\\');
    const QString path = withBackslashes(line);
    if (path.size() <= folder.size()
        || WinPath::foldCase(path.left(folder.size())) != WinPath::foldCase(folder))
        return std::nullopt;
    return WinPath::safeJoin(slotFolder, path.mid(folder.size()));
}

QSet<QString> listedInSlot(const QString& slotFolder)
{
    QSet<QString> listed;
    for (const QString& line : read(currentFile())) {
        if (const std::optional<QString> path = insideSlot(slotFolder, line))
            listed.insert(WinPath::foldCase(*path));
    }
    return listed;
}

QString backupPath(const QString& path)
{
    return WinPath::join(WinPath::parentOf(path), BackupMark + WinPath::fileName(path));
}

bool isBackupName(const QString& fileName)
{
    return fileName.startsWith(BackupMark, Qt::CaseInsensitive);
}

std::optional<QString> restorePath(const QString& backupPath)
{
    const QString name = WinPath::fileName(backupPath);
    if (!name.startsWith(BackupMark) || name.size() == BackupMark.size())
        return std::nullopt;
    return WinPath::join(WinPath::parentOf(backupPath), name.mid(BackupMark.size()));
}

Undone undoLastLoad(const QString& slotFolder)
{
    Undone undone;
    const QString unwritten = QStringLiteral("The undo lists could not be written.");

    // The placed files are deleted folder by folder, each folder read once.
    struct Folder {
        QString path;
        QStringList names;
        QStringList lines;
    };
    QList<Folder> folders;
    QHash<QString, qsizetype> folderIndex;
    for (const QString& line : read(currentFile())) {
        const auto path = insideSlot(slotFolder, line);
        if (!path)
            continue;
        const QString folder = WinPath::parentOf(*path);
        const QString key = WinPath::foldCase(folder);
        if (!folderIndex.contains(key)) {
            folderIndex.insert(key, folders.size());
            folders.append({ folder, {}, {} });
        }
        Folder& into = folders[folderIndex.value(key)];
        into.names.append(WinPath::fileName(*path));
        into.lines.append(line);
    }
    QStringList placedStayed;
    QSet<QString> stayedPaths; // case-folded
    for (const Folder& folder : std::as_const(folders)) {
        const QStringList failed = FileSystem::removeFilesIn(folder.path, folder.names);
        for (qsizetype i = 0; i < folder.names.size(); ++i) {
            if (!failed.contains(folder.names[i]))
                continue;
            placedStayed.append(folder.lines[i]);
            stayedPaths.insert(WinPath::foldCase(WinPath::join(folder.path, folder.names[i])));
        }
    }
    // What was undone leaves the list, and must before a backup comes back:
    // a list naming a restored stock file would have the next load delete it.
    if (!write(currentFile(), placedStayed)) {
        undone.failure = unwritten;
        return undone;
    }

    QStringList backupsStayed;
    for (const QString& line : read(defaultFile())) {
        const auto backup = insideSlot(slotFolder, line);
        const auto original = backup ? restorePath(*backup) : std::nullopt;
        if (!original || !isPlainFile(*backup))
            continue;
        bool done = false;
        if (stayedPaths.contains(WinPath::foldCase(*original))) {
            // The file this backup stands in for is still the placed one.
        } else if (FileSystem::exists(*original)) {
            // Whatever fills the restore path now came after the last load
            // and stays; the older copy is dropped.
            done = FileSystem::removeFile(*backup);
        } else {
            done = SetAttributes(*backup, FileAttribute::Archive) != 0
                && FileSystem::rename(*backup, *original);
        }
        if (!done)
            backupsStayed.append(line);
    }
    if (!write(defaultFile(), backupsStayed))
        undone.failure = unwritten;
    undone.stayed = int(placedStayed.size() + backupsStayed.size());
    return undone;
}

} // namespace UndoLists
