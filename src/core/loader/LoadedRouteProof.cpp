#include "core/loader/LoadedRouteProof.h"

#include "core/app/Layout.h"
#include "core/app/LibraryArchives.h"
#include "core/app/LibraryIndex.h"
#include "core/app/LoadedInIndex.h"
#include "core/common/FileCrc.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/loader/CustomScript.h"
#include "core/loader/ExtractRouteArchive.h"
#include "core/loader/LentState.h"
#include "core/loader/PreviousRoute.h"
#include "core/loader/SlotFiles.h"
#include "core/loader/UndoLists.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <functional>

namespace {

using LoadedRouteProof::Content;

// The record's list of what its load placed: one key per file, numbered
// from 1, its value "<size>,<path relative to the slot>" in double quotes,
// which keep the blanks a name may begin or end with.
const QString Placed = QStringLiteral("Placed");

QString placedValue(qint64 size, const QString& relativePath)
{
    const QString number = QString::number(size);
    QString value;
    value.reserve(number.size() + relativePath.size() + 3);
    return value.append(u'"').append(number).append(u',').append(relativePath).append(u'"');
}

// A placed file in a folder the hand-back takes back, which the
// simulator's editors change while the route is driven.
bool changedByDriver(const QString& relativePath)
{
    const QStringView top = QStringView(relativePath).left(relativePath.indexOf(QLatin1Char('\\')));
    const auto& folders = PreviousRoute::activityFolders();
    return std::any_of(folders.cbegin(), folders.cend(), [&top](const PreviousRoute::HandedFolder& folder) {
        return top.compare(folder.slotName, Qt::CaseInsensitive) == 0;
    });
}

// The slot files the key's custom script places, case-folded.
QSet<QString> scriptedFiles(const LoadPlaces& places)
{
    QSet<QString> scripted;
    for (const QString& path : CustomScript::placedFiles(places))
        scripted.insert(WinPath::foldCase(path));
    return scripted;
}

struct ListedFile {
    QString relativePath;
    qint64 size = 0;
};

// The slot's record of the load that placed its route.
struct LoadRecord {
    QString key;
    QString loadId; // empty in a record an earlier version wrote
    QList<ListedFile> placed;
    bool listReadable = true; // every line of the list is "<size>,<path>"
};

std::optional<LoadRecord> readRecord(const QString& simulatorFolder)
{
    const QString file = LoadSlot::routeRecord(simulatorFolder);
    if (!FileSystem::isFile(file))
        return std::nullopt;
    const std::optional<IniDocument> document = IniDocument::fromFile(file);
    const std::optional<QString> key
        = document ? document->value(LibraryIndex::Current, LibraryIndex::Loaded) : std::nullopt;
    if (!key || key->isEmpty())
        return std::nullopt;
    LoadRecord record { *key,
        document->value(LibraryIndex::Current, LibraryIndex::LoadId).value_or(QString()), {}, true };
    for (int n = 1;; ++n) {
        const std::optional<QString> line = document->value(Placed, QString::number(n));
        if (!line)
            break;
        const qsizetype comma = line->indexOf(u',');
        bool isSize = false;
        const qint64 size = QStringView(*line).left(comma).toLongLong(&isSize);
        if (comma < 0 || !isSize) {
            record.listReadable = false;
            break;
        }
        record.placed.append({ line->mid(comma + 1), size });
    }
    return record;
}

// The record is of a load with an identity, and the slot still holds every
// file it lists as an ordinary file of its listed size.
bool slotHoldsListed(const QString& simulatorFolder, const LoadRecord& record)
{
    if (record.loadId.isEmpty() || !record.listReadable)
        return false;
    SlotFiles slot(LoadSlot::folder(simulatorFolder));
    return std::all_of(record.placed.cbegin(), record.placed.cend(), [&slot](const ListedFile& file) {
        const std::optional<FileSystem::Entry> entry = slot.file(file.relativePath);
        return entry && entry->isRegular && entry->size == file.size;
    });
}

// The library keeps something of the key: its archive or any of its folders.
bool libraryKeeps(const QString& key)
{
    const QList<Library::Item> items = Library::items(key);
    return std::any_of(items.cbegin(), items.cend(),
        [](const Library::Item& item) { return FileSystem::exists(item.path); });
}

// A library archive's directory: its entries' stored paths, sizes and
// CRC-32s. None when the archive is missing or cannot be read.
struct ArchiveDirectory {
    QStringList entries;
    QList<ZipReader::EntryData> data;
};

std::optional<ArchiveDirectory> readDirectory(const QString& key)
{
    const std::optional<QString> archive = Library::archive(key);
    if (!archive || !FileSystem::isFile(*archive))
        return std::nullopt;
    ZipReader reader;
    reader.setInputFile(*archive);
    const std::optional<QList<ZipReader::EntryData>> data
        = reader.readZip() ? reader.entryData() : std::nullopt;
    if (!data || data->size() != reader.entries().size())
        return std::nullopt;
    return ArchiveDirectory { reader.entries(), *data };
}

struct Compared {
    QString path;
    ZipReader::EntryData data;
};

bool sizesAgree(const QList<Compared>& files)
{
    return std::all_of(files.cbegin(), files.cend(), [](const Compared& file) {
        const std::optional<FileSystem::Entry> entry = FileSystem::stat(file.path);
        return entry && entry->isRegular && entry->size == file.data.size;
    });
}

bool crcsAgree(const QList<Compared>& files)
{
    return std::all_of(files.cbegin(), files.cend(), [](const Compared& file) {
        const std::optional<quint32> crc = fileCrc32(file.path);
        return crc && *crc == file.data.crc;
    });
}

// What the slot holds, looked at for one decision: each library archive's
// directory is read at most once, whatever the decision asks of it.
class SlotContent {
public:
    explicit SlotContent(const QString& simulatorFolder)
        : m_simulatorFolder(simulatorFolder)
        , m_slot(LoadSlot::folder(simulatorFolder))
        , m_listed(UndoLists::listedInSlot(m_slot))
    {
    }

    // See LoadedRouteProof::placedBy.
    Content placedBy(const QString& key)
    {
        const std::optional<ArchiveDirectory>& directory = directoryOf(key);
        if (!directory)
            return Content::Unknown;
        // The listing names entries by their stored paths in lower case; where
        // two entries place one file, the later one is what the load left.
        QHash<QString, ZipReader::EntryData> dataOf;
        for (qsizetype i = 0; i < directory->entries.size(); ++i)
            dataOf.insert(directory->entries.at(i).toLower(), directory->data.at(i));
        const QSet<QString> scripted = scriptedFiles({ m_simulatorFolder, m_slot, key });
        const RouteArchiveListing listing = ExtractRouteArchive::listEntries(directory->entries, m_slot);
        QSet<QString> placed;
        QHash<QString, Compared> compared;
        for (qsizetype i = 0; i < listing.relativePaths.size(); ++i) {
            const QString& relative = listing.relativePaths.at(i);
            const QString path = *WinPath::safeJoin(m_slot, relative);
            const QString folded = WinPath::foldCase(path);
            placed.insert(folded);
            if (!scripted.contains(folded) && !changedByDriver(relative))
                compared.insert(folded, { path, dataOf.value(listing.storedPaths.at(i)) });
        }
        if (compared.isEmpty())
            return Content::Unknown;
        // A list that names another route's files tells a route whose files
        // are all in this one's (a later version of it, say).
        if (!(m_listed - placed - scripted).isEmpty())
            return Content::NotPlaced;
        // A status call a file tells most other routes apart; only files of
        // the same sizes are read.
        const QList<Compared> files = compared.values();
        return sizesAgree(files) && crcsAgree(files) ? Content::Placed : Content::NotPlaced;
    }

    // The load of the key placed every file the undo list names, and nothing
    // else: each file its archive places is listed, and every other listed
    // file is one its custom script may place. A route whose files are a
    // part of another's does not fit that other's list, nor a route one of
    // whose files was left unlisted. Names are no proof: many routes share
    // them.
    bool listedFor(const QString& key)
    {
        const std::optional<ArchiveDirectory>& directory = directoryOf(key);
        if (m_listed.isEmpty() || !directory)
            return false;
        QSet<QString> placed;
        for (const QString& relative :
            ExtractRouteArchive::listEntries(directory->entries, m_slot).relativePaths)
            placed.insert(WinPath::foldCase(*WinPath::safeJoin(m_slot, relative)));
        if (placed.isEmpty() || !m_listed.contains(placed))
            return false;
        return (m_listed - placed - scriptedFiles({ m_simulatorFolder, m_slot, key })).isEmpty();
    }

    // The one library route that fits; none when no route, or more than
    // one, does.
    std::optional<QString> onlyRoute(const std::function<bool(SlotContent&, const QString& key)>& fits)
    {
        if (!m_keys) {
            const std::optional<QList<FileSystem::Entry>> archives = LibraryArchives::search();
            m_keys = QStringList();
            for (const QString& name : archives ? LibraryArchives::names(*archives) : QStringList())
                m_keys->append(name.chopped(4));
        }
        std::optional<QString> fitting;
        for (const QString& key : *m_keys) {
            if (!fits(*this, key))
                continue;
            if (fitting)
                return std::nullopt;
            fitting = key;
        }
        return fitting;
    }

private:
    const std::optional<ArchiveDirectory>& directoryOf(const QString& key)
    {
        const QString folded = WinPath::foldCase(key);
        auto found = m_directories.find(folded);
        if (found == m_directories.end())
            found = m_directories.insert(folded, readDirectory(key));
        return *found;
    }

    QString m_simulatorFolder;
    QString m_slot;
    QSet<QString> m_listed;
    std::optional<QStringList> m_keys;
    QHash<QString, std::optional<ArchiveDirectory>> m_directories;
};

} // namespace

namespace LoadedRouteProof {

QString newLoadId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

bool record(const LoadPlaces& places, const QStringList& archivePlaced, const QString& loadId)
{
    QStringList placed = archivePlaced;
    for (const QString& path : CustomScript::placedFiles(places)) {
        if (const std::optional<QString> inside = UndoLists::insideSlot(places.slot, path))
            placed.append(inside->mid(places.slot.size() + 1));
    }
    IniDocument record = IniDocument::fromBytes({});
    record.setValue(LibraryIndex::Current, LibraryIndex::Loaded, places.routeKey);
    record.setValue(LibraryIndex::Current, LibraryIndex::LoadId, loadId);
    SlotFiles slot(places.slot);
    QSet<QString> seen;
    int listed = 0;
    for (const QString& relative : placed) {
        if (!ExtractRouteArchive::placesPath(relative) || changedByDriver(relative))
            continue;
        const qsizetype seenBefore = seen.size();
        seen.insert(WinPath::foldCase(relative));
        if (seen.size() == seenBefore)
            continue;
        // A file the load could not place is no part of what it left.
        if (const std::optional<FileSystem::Entry> entry = slot.file(relative); entry && entry->isRegular) {
            record.setValue(Placed, QString::number(++listed), placedValue(entry->size, relative));
        }
    }
    LentState::write(record, LentState::lent(places));
    return record.saveTo(LoadSlot::routeRecord(places.simulatorFolder));
}

bool forget(const QString& simulatorFolder)
{
    const QString record = LoadSlot::routeRecord(simulatorFolder);
    return !FileSystem::exists(record) || FileSystem::forceRemove(record);
}

Proof proof(const QString& simulatorFolder, const QString& loadedKey)
{
    return proof(simulatorFolder, loadedKey, LoadedInIndex::loadId());
}

Proof proof(const QString& simulatorFolder, const QString& key, const QString& loadId)
{
    const std::optional<LoadRecord> record = readRecord(simulatorFolder);
    if (!record || record->loadId.isEmpty())
        return Proof::Unrecorded;
    const bool ofThatLoad = record->key.compare(key, Qt::CaseInsensitive) == 0 && record->loadId == loadId;
    return ofThatLoad && slotHoldsListed(simulatorFolder, *record) ? Proof::Proven : Proof::Unproven;
}

std::optional<QString> routeTold(const QString& simulatorFolder, const QString& loadedKey)
{
    const std::optional<LoadRecord> record = readRecord(simulatorFolder);
    const bool recordKept = record && libraryKeeps(record->key);
    if (recordKept && slotHoldsListed(simulatorFolder, *record))
        return record->key;
    SlotContent content(simulatorFolder);
    if (const std::optional<QString> placed = content.onlyRoute(
            [](SlotContent& slot, const QString& key) { return slot.placedBy(key) == Content::Placed; }))
        return placed;
    // A key whose archive went while its route was loaded is a route's, not
    // a slip of the pen, while the library keeps its folders.
    if (loadedKey != LibraryIndex::NoData && libraryKeeps(loadedKey)
        && content.placedBy(loadedKey) == Content::Unknown)
        return loadedKey;
    if (const std::optional<QString> listed = content.onlyRoute(&SlotContent::listedFor))
        return listed;
    return recordKept ? std::optional(record->key) : std::nullopt;
}

Content placedBy(const QString& simulatorFolder, const QString& key)
{
    return SlotContent(simulatorFolder).placedBy(key);
}

} // namespace LoadedRouteProof
