/*
 * Builds, stores and reads back the list of library state files that a load copies into the slot.
 * folders pairs each slot folder with its library folder, and lent walks each library folder that
 * exists through addLent, recording every readable file with its size and CRC-32. write stores the
 * list under the numbered keys 1, 2, 3 of the Lent section. read walks those keys back through
 * parse.
 */
#include "core/loader/LentState.h"

#include "core/app/Layout.h"
#include "core/common/EntryPath.h"
#include "core/common/FileCrc.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/WinPath.h"
#include "core/loader/PreviousRoute.h"

#include <QHash>

namespace {

// The record's section: one key per file, numbered from 1, its value
// "<folder>,<size>,<CRC-32 in hex>,<path below the folder>" in double
// quotes, which keep the blanks a name may begin or end with.
const QString Lent = QStringLiteral("Lent");
const QString Saves = QStringLiteral("Saves");

// The folded names a folder listing holds more than once.
QHash<QString, int> foldedCounts(const QList<FileSystem::Entry>& entries)
{
    QHash<QString, int> counts;
    for (const FileSystem::Entry& entry : entries)
        ++counts[WinPath::foldCase(entry.name)];
    return counts;
}

void addLent(const LentState::Folder& folder, const QString& libraryFolder, const QString& below,
    QList<LentState::File>& files)
{
    const std::optional<QList<FileSystem::Entry>> entries
        = FileSystem::trySearch(WinPath::join(libraryFolder, QStringLiteral("*")));
    if (!entries)
        return;
    const QHash<QString, int> counts = foldedCounts(*entries);
    for (const FileSystem::Entry& entry : *entries) {
        const std::optional<QString> path = entryPath(libraryFolder, entry);
        // Both names of a case clash are skipped, not just one: with "A.sav" and "a.sav" side by
        // side, each folds to a count of 2.
        if (!path || counts.value(WinPath::foldCase(entry.name)) > 1)
            continue;
        const QString relative = below.isEmpty() ? entry.name : WinPath::join(below, entry.name);
        // Subfolders are entered only when the folder's withSubfolders is set, and never through a
        // symbolic link.
        if (entry.isFolder && !entry.isSymLink && folder.withSubfolders) {
            addLent(folder, *path, relative, files);
        } else if (entry.isRegular) {
            // A file whose CRC cannot be computed is left out of the list.
            if (const std::optional<quint32> crc = fileCrc32(*path))
                files.append({ folder.name, relative, entry.size, *crc });
        }
    }
}

std::optional<LentState::File> parse(const QString& line)
{
    // Only the first three commas split the line, so the path keeps any commas of its own:
    // "Saves,1024,1a2b,x,y.sav" gives size 1024, CRC 0x1a2b and path "x,y.sav".
    const qsizetype first = line.indexOf(u',');
    const qsizetype second = first < 0 ? -1 : line.indexOf(u',', first + 1);
    const qsizetype third = second < 0 ? -1 : line.indexOf(u',', second + 1);
    if (third < 0)
        return std::nullopt;
    bool isSize = false;
    bool isCrc = false;
    LentState::File file { line.left(first), line.mid(third + 1),
        line.mid(first + 1, second - first - 1).toLongLong(&isSize),
        line.mid(second + 1, third - second - 1).toUInt(&isCrc, 16) };
    // A size or CRC that is not a number, or an empty path, makes the line unreadable, while an
    // empty folder name passes.
    if (!isSize || !isCrc || file.path.isEmpty())
        return std::nullopt;
    return file;
}

} // namespace

namespace LentState {

QList<Folder> folders(const QString& simulatorFolder, const QString& routeKey)
{
    QList<Folder> folders { { Saves, QStringLiteral("saved games"), LoadSlot::savesFolder(simulatorFolder),
        Library::saves(routeKey), true } };
    for (const PreviousRoute::HandedFolder& folder : PreviousRoute::activityFolders()) {
        folders.append({ folder.slotName, folder.kind, PreviousRoute::slotFolderOf(simulatorFolder, folder),
            Library::activityFolder(folder.kind, routeKey), false });
    }
    return folders;
}

QList<File> lent(const LoadPlaces& places)
{
    QList<File> files;
    for (const Folder& folder : folders(places.simulatorFolder, places.routeKey)) {
        // A folder without a library key, or whose library folder is not there, lends nothing.
        if (folder.library && FileSystem::isFolder(*folder.library))
            addLent(folder, *folder.library, QString(), files);
    }
    return files;
}

void write(IniDocument& record, const QList<File>& files)
{
    record.addSection(Lent);
    int n = 0;
    for (const File& file : files) {
        // Keys run from 1 without gaps, which read needs because it stops at the first missing
        // number.
        record.setValue(Lent, QString::number(++n),
            u'"' + file.folder + u',' + QString::number(file.size) + u',' + QString::number(file.crc, 16)
                + u',' + file.path + u'"');
    }
}

std::optional<QList<File>> read(const QString& simulatorFolder)
{
    const QString record = LoadSlot::routeRecord(simulatorFolder);
    const std::optional<IniDocument> document
        = FileSystem::isFile(record) ? IniDocument::fromFile(record) : std::nullopt;
    // A missing record and a record without the section both give none, while a section with no
    // keys gives an empty list.
    if (!document || !document->hasSection(Lent))
        return std::nullopt;
    QList<File> files;
    for (int n = 1;; ++n) {
        const std::optional<QString> line = document->value(Lent, QString::number(n));
        if (!line)
            return files;
        const std::optional<File> file = parse(*line);
        // One unreadable line discards the whole list rather than returning the lines before it.
        if (!file)
            return std::nullopt;
        files.append(*file);
    }
}

} // namespace LentState
