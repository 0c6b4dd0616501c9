#include "core/loader/ExtractRouteArchive.h"

#include "core/app/Layout.h"
#include "core/common/CaseBlindSearch.h"
#include "core/common/FileSystem.h"
#include "core/common/ProgressSink.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/loader/SlotFiles.h"
#include "core/loader/UndoLists.h"

#include <QSet>
#include <array>
#include <cerrno>
#include <optional>

namespace {

struct RootRule {
    QLatin1StringView folder; // "\tiles\" or "\world\"
    bool nested; // found below an enclosing folder, else at the top
};

} // namespace

namespace ExtractRouteArchive {

RouteArchiveCheck checkArchive(const QString& archive)
{
    RouteArchiveCheck check;
    if (archive.isEmpty() || !FileSystem::isFile(archive)) {
        check.failure = QStringLiteral("The route archive is missing: ") + WinPath::forDisplay(archive);
        return check;
    }
    ZipReader reader;
    reader.setInputFile(archive);
    if (!reader.readZip()) {
        check.failure = QStringLiteral("The route archive cannot be read: ") + WinPath::forDisplay(archive);
        return check;
    }
    check.readable = true;
    for (int i = 0; i < reader.entryCount(); ++i)
        check.entries.append(reader.entry(i));
    return check;
}

QString sizeWarning(int entryCount)
{
    if (entryCount > 800 && entryCount < 1701)
        return QStringLiteral("Due to the large size of this particular route file, it may take a bit longer "
                              "to load than others.");
    if (entryCount > 1700 && entryCount < 1999)
        return QStringLiteral("Due to the huge size of this particular route file, it will take a lot longer "
                              "to load than others.");
    if (entryCount > 1998)
        return QStringLiteral(
            "Due to the massive size of this particular route file, it's going to take a LONG time to load.");
    return {};
}

QString rootPrefix(const QStringList& entryPaths)
{
    static const std::array<RootRule, 4> rules { {
        { QLatin1StringView("\\tiles\\"), true },
        { QLatin1StringView("\\tiles\\"), false },
        { QLatin1StringView("\\world\\"), true },
        { QLatin1StringView("\\world\\"), false },
    } };
    for (const RootRule& rule : rules) {
        for (const QString& path : entryPaths) {
            // An ASCII path is asked case-blind as it is, which answers as its
            // lower-case form would; any other is lowered first.
            const bool ascii = QtPrivate::isAscii(path);
            const QString lowered = ascii ? QString() : path.toLower();
            const QStringView asked = ascii ? QStringView(path) : QStringView(lowered);
            if (!rule.nested) {
                if (asked.startsWith(rule.folder.sliced(1), ascii ? Qt::CaseInsensitive : Qt::CaseSensitive))
                    return {};
                continue;
            }
            const qsizetype at = ascii ? CaseBlind::find(asked, rule.folder) : asked.indexOf(rule.folder);
            if (at >= 0)
                return asked.left(at + 1).toString().toLower();
        }
    }
    return {};
}

bool placesPath(const QString& relativePath)
{
    static const std::array<QString, 5> skippedEndings { QStringLiteral("_e.raw"), QStringLiteral("_n.raw"),
        QStringLiteral(".bk"), QStringLiteral("\\"), QStringLiteral(".con") };
    if (relativePath.isEmpty())
        return false;
    for (const QString& ending : skippedEndings) {
        if (relativePath.endsWith(ending, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

RouteArchiveListing listEntries(const QStringList& entryPaths, const QString& slotFolder)
{
    RouteArchiveListing listing;
    QStringList lowered;
    for (const QString& path : entryPaths)
        lowered.append(path.toLower());
    listing.rootPrefix = rootPrefix(lowered);
    const QString recordFolder = LoadSlot::RecordName.toLower() + u'\\';
    for (const QString& stored : lowered) {
        const QString relative
            = stored.startsWith(listing.rootPrefix) ? stored.mid(listing.rootPrefix.size()) : stored;
        if (!placesPath(relative))
            continue;
        // A wildcard would turn the entry's selection into a pattern; an entry
        // named like a backup would overwrite the one the next load puts back;
        // a folder under the name of the load's record would keep every load
        // from writing it.
        if (FileSystem::hasWildcards(stored) || UndoLists::isBackupName(WinPath::fileName(relative))
            || relative.startsWith(recordFolder) || !WinPath::safeJoin(slotFolder, relative)) {
            ++listing.refused;
            continue;
        }
        listing.storedPaths.append(stored);
        listing.relativePaths.append(relative);
    }
    return listing;
}

RouteArchiveListing listForLoad(const RouteArchiveCheck& check, const QString& slotFolder, ProgressSink& sink)
{
    sink.setCaption(QStringLiteral("Initializing parameters..."));
    return listEntries(check.entries, slotFolder);
}

RouteArchiveExtraction extractListed(
    const QString& archive, const QString& slotFolder, const RouteArchiveListing& listing, ProgressSink& sink)
{
    sink.setCaption(QStringLiteral("Transferring route data..."));
    RouteArchiveExtraction result;
    result.failed = listing.refused;

    // Backups are planned and listed before any rename, so a load cut short
    // leaves no backup that the next load would not put back.
    struct Backup {
        QString target;
        QString path;
        QString relativeFold;
        bool olderKept; // an older backup is there already and stays
    };
    QList<Backup> planned;
    QSet<QString> seen;
    SlotFiles slotFiles(slotFolder);
    for (qsizetype i = 0; i < listing.relativePaths.size(); ++i) {
        const QString& relative = listing.relativePaths[i];
        // A file this load places twice is simply overwritten the second time.
        if (seen.contains(WinPath::foldCase(relative)))
            continue;
        seen.insert(WinPath::foldCase(relative));
        // The name the slot file has on disk, letter case included, so that
        // its backup gives the same name back when it is restored.
        const std::optional<FileSystem::Entry> onDisk = slotFiles.file(relative);
        if (!onDisk)
            continue;
        const QString target
            = WinPath::join(WinPath::parentOf(*WinPath::safeJoin(slotFolder, relative)), onDisk->name);
        const QString backup = UndoLists::backupPath(target);
        result.backups.append(backup);
        // An older backup holds the file from before any load: it stays.
        planned.append({ target, backup, WinPath::foldCase(relative), FileSystem::exists(backup) });
    }
    // Without the list no backup could be put back: the slot files stay. What
    // the last undo could not put back stays listed before this load's.
    const bool listed = UndoLists::write(
        UndoLists::defaultFile(), UndoLists::read(UndoLists::defaultFile()) + result.backups);
    if (!listed)
        result.listError = errno;

    QSet<QString> kept; // slot files that could not be moved aside stay as they are
    for (const Backup& backup : planned) {
        if (!listed) {
            kept.insert(backup.relativeFold);
        } else if (!backup.olderKept
            && (SetAttributes(backup.target, FileAttribute::Archive) == 0
                || !FileSystem::rename(backup.target, backup.path))) {
            kept.insert(backup.relativeFold);
        }
    }

    // The placed files are listed only now that their slot files are safe in
    // backups: listed earlier, a load cut short and run again would delete the
    // stock files the list named. A slot file that stayed is not listed.
    QStringList placed;
    for (const QString& relative : listing.relativePaths) {
        if (!kept.contains(WinPath::foldCase(relative)))
            placed.append(*WinPath::safeJoin(slotFolder, relative));
    }
    if (!UndoLists::write(UndoLists::currentFile(), UndoLists::read(UndoLists::currentFile()) + placed)) {
        result.listError = errno;
        result.failed += int(placed.size());
        return result;
    }

    ZipReader reader;
    reader.setInputFile(archive);
    reader.setExtractFolder(slotFolder);
    reader.setUseFolderNames(true);
    reader.setStripPrefix(listing.rootPrefix);
    reader.onProgress = [&sink](int value) { sink.setValue(value); };
    int masks = 0;
    for (qsizetype i = 0; i < listing.storedPaths.size(); ++i) {
        if (kept.contains(WinPath::foldCase(listing.relativePaths[i]))) {
            ++result.failed;
            continue;
        }
        reader.addFileSpec(listing.storedPaths[i]);
        ++masks;
    }
    if (masks == 0)
        return result;
    const ZipReader::ExtractResult extracted = reader.extract();
    result.failed += extracted.archiveRead ? extracted.failed : masks;
    return result;
}

} // namespace ExtractRouteArchive
