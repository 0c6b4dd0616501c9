#include "core/loader/LoadedRouteProof.h"

#include "core/app/Layout.h"
#include "core/app/LibraryArchives.h"
#include "core/app/LibraryIndex.h"
#include "core/common/FileCrc.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/loader/CustomScript.h"
#include "core/loader/ExtractRouteArchive.h"
#include "core/loader/PreviousRoute.h"
#include "core/loader/UndoLists.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

using LoadedRouteProof::Content;

// A placed file in a folder the hand-back takes back, which the
// simulator's editors change while the route is driven.
bool changedByDriver(const QString& relativePath)
{
    const QString top = relativePath.section(QLatin1Char('\\'), 0, 0);
    const auto& folders = PreviousRoute::activityFolders();
    return std::any_of(folders.cbegin(), folders.cend(), [&top](const PreviousRoute::HandedFolder& folder) {
        return top.compare(folder.slotName, Qt::CaseInsensitive) == 0;
    });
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

} // namespace

namespace LoadedRouteProof {

bool record(const QString& simulatorFolder, const QString& key)
{
    IniDocument record = IniDocument::fromBytes({});
    record.setValue(LibraryIndex::Current, LibraryIndex::Loaded, key);
    return record.saveTo(LoadSlot::routeRecord(simulatorFolder));
}

bool forget(const QString& simulatorFolder)
{
    const QString record = LoadSlot::routeRecord(simulatorFolder);
    return !FileSystem::exists(record) || FileSystem::forceRemove(record);
}

std::optional<QString> recordedKey(const QString& simulatorFolder)
{
    const QString file = LoadSlot::routeRecord(simulatorFolder);
    if (!FileSystem::isFile(file))
        return std::nullopt;
    const std::optional<IniDocument> record = IniDocument::fromFile(file);
    const std::optional<QString> key
        = record ? record->value(LibraryIndex::Current, LibraryIndex::Loaded) : std::nullopt;
    return key && !key->isEmpty() ? key : std::nullopt;
}

Content placedBy(const QString& simulatorFolder, const QString& key)
{
    const std::optional<QString> archive = Library::archive(key);
    if (!archive || !FileSystem::isFile(*archive))
        return Content::Unknown;
    ZipReader reader;
    reader.setInputFile(*archive);
    const std::optional<QList<ZipReader::EntryData>> data
        = reader.readZip() ? reader.entryData() : std::nullopt;
    if (!data)
        return Content::Unknown;
    // The listing names entries by their stored paths in lower case; where
    // two entries place one file, the later one is what the load left.
    QHash<QString, ZipReader::EntryData> dataOf;
    for (qsizetype i = 0; i < data->size(); ++i)
        dataOf.insert(reader.entries().at(i).toLower(), data->at(i));

    const QString slot = LoadSlot::folder(simulatorFolder);
    QSet<QString> scripted;
    for (const QString& path : CustomScript::placedFiles({ simulatorFolder, slot, key }))
        scripted.insert(WinPath::foldCase(path));
    const RouteArchiveListing listing = ExtractRouteArchive::listEntries(reader.entries(), slot);
    QSet<QString> placed;
    QHash<QString, Compared> compared;
    for (qsizetype i = 0; i < listing.relativePaths.size(); ++i) {
        const QString& relative = listing.relativePaths.at(i);
        const QString path = *WinPath::safeJoin(slot, relative);
        const QString folded = WinPath::foldCase(path);
        placed.insert(folded);
        if (!scripted.contains(folded) && !changedByDriver(relative))
            compared.insert(folded, { path, dataOf.value(listing.storedPaths.at(i)) });
    }
    if (compared.isEmpty())
        return Content::Unknown;
    // A list that names another route's files tells a route whose files
    // are all in this one's (a later version of it, say).
    const QSet<QString> listed = UndoLists::listedInSlot(slot);
    if (!(listed - placed - scripted).isEmpty())
        return Content::NotPlaced;
    // A status call a file tells most other routes apart; only files of
    // the same sizes are read.
    const QList<Compared> files = compared.values();
    return sizesAgree(files) && crcsAgree(files) ? Content::Placed : Content::NotPlaced;
}

std::optional<QString> routePlaced(const QString& simulatorFolder)
{
    const std::optional<QList<FileSystem::Entry>> archives = LibraryArchives::search();
    if (!archives)
        return std::nullopt;
    std::optional<QString> fitting;
    for (const QString& name : LibraryArchives::names(*archives)) {
        const QString key = name.chopped(4);
        if (placedBy(simulatorFolder, key) != Content::Placed)
            continue;
        if (fitting)
            return std::nullopt;
        fitting = key;
    }
    return fitting;
}

} // namespace LoadedRouteProof
