#include "core/loader/UndoLists.h"

#include "core/app/ProgramFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/SetAttributes.h"
#include "core/common/TextEncoding.h"
#include "core/common/WinPath.h"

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
    return ProgramFolder::settingsFolder() + QStringLiteral("\\current.hvl");
}

QString defaultFile()
{
    return ProgramFolder::settingsFolder() + QStringLiteral("\\default.hvl");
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

std::optional<QString> restorePath(const QString& backupPath)
{
    const QString name = WinPath::fileName(backupPath);
    if (!name.startsWith(BackupMark) || name.size() == BackupMark.size())
        return std::nullopt;
    return WinPath::join(WinPath::parentOf(backupPath), name.mid(BackupMark.size()));
}

int deletePlacedFiles(const QString& slotFolder)
{
    int failed = 0;
    for (const QString& line : read(currentFile())) {
        const auto path = insideSlot(slotFolder, line);
        if (!path || !isPlainFile(*path))
            continue;
        SetAttributes(*path, FileAttribute::Archive);
        if (!FileSystem::removeFile(*path))
            ++failed;
    }
    // Once undone, the list goes: a load cut short after the backups are back
    // would otherwise delete the restored stock files when it runs again.
    if (failed == 0)
        write(currentFile(), {});
    return failed;
}

int restoreBackups(const QString& slotFolder)
{
    int failed = 0;
    for (const QString& line : read(defaultFile())) {
        const auto backup = insideSlot(slotFolder, line);
        const auto original = backup ? restorePath(*backup) : std::nullopt;
        if (!original || !isPlainFile(*backup))
            continue;
        bool done = false;
        if (FileSystem::exists(*original)) {
            // Whatever fills the restore path now came after the last load
            // and stays; the older copy is dropped.
            done = FileSystem::removeFile(*backup);
        } else {
            SetAttributes(*backup, FileAttribute::Archive);
            done = FileSystem::rename(*backup, *original);
        }
        if (!done)
            ++failed;
    }
    if (failed == 0)
        write(defaultFile(), {});
    return failed;
}

} // namespace UndoLists
