#include "core/app/RouteRemoval.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/LoadedInIndex.h"
#include "core/app/RouteKey.h"
#include "core/app/RouteList.h"
#include "core/app/RoutePopup.h"
#include "core/app/StartupSequence.h"
#include "core/common/DelTree.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"

#include <algorithm>

using namespace LibraryIndex;
using RouteRemoval::Prompts;
using RouteRemoval::Result;
using RouteRemoval::Shown;

namespace {

const QString Versions = QStringLiteral("Versions");

// Deletes one library item; true when it is gone or was never there.
bool deleteItem(const Library::Item& item)
{
    const std::optional<FileSystem::Entry> found = FileSystem::stat(item.path);
    if (!found)
        return true;
    if (found->isSymLink)
        return FileSystem::removeFile(item.path);
    if (found->isFolder)
        return DelTree(item.path) == 0;
    return !FileExists(item.path) || FileSystem::forceRemove(item.path);
}

// The route's entry in one of its sections: the whole section, unless the
// section also serves another route (its other key is there) or is one of
// the index's fixed sections, where only the entry goes.
void removeEntry(IniDocument& index, const QString& section, const QString& entry, const QString& otherEntry)
{
    const QString folded = WinPath::foldCase(Blanks::trim(section));
    const bool fixed = folded == WinPath::foldCase(Current) || folded == WinPath::foldCase(Versions);
    if (fixed || index.value(section, otherEntry))
        index.removeKey(section, entry);
    else
        index.removeSection(section);
}

// A display name's section and a key's section share one name space: a
// display name may be another route's key, a key another route's name.
void removeSections(IniDocument& index, const QString& displayName, const QString& key)
{
    if (Blanks::trim(displayName).isEmpty()) {
        removeEntry(index, key, Name, Zip);
        return;
    }
    if (WinPath::foldCase(Blanks::trim(displayName)) == WinPath::foldCase(Blanks::trim(key))) {
        // One section holds both of this route's entries.
        index.removeKey(key, Zip);
        removeEntry(index, key, Name, Zip);
        return;
    }
    removeEntry(index, displayName, Zip, Name);
    removeEntry(index, key, Name, Zip);
}

std::optional<QString> keyIn(const IniDocument& index, const QString& displayName)
{
    const std::optional<QString> key = index.value(Blanks::trim(displayName), Zip);
    if (!key || !RouteKey::isPlain(*key) || Library::items(*key).isEmpty())
        return std::nullopt;
    return key;
}

// Deletes every item of the key but its archive, in their order; the item
// that could not be deleted, or nothing.
std::optional<QString> deleteAllButTheArchive(
    const QString& key, const QString& archive, const Prompts& prompts)
{
    for (const Library::Item& item : Library::items(key)) {
        if (item.path == archive)
            continue;
        if (!deleteItem(item))
            return item.path;
        if (prompts.yieldToEvents)
            prompts.yieldToEvents();
    }
    return std::nullopt;
}

// Puts the display back on the loaded route, or on nothing loaded, and
// keeps the selection on what it shows.
Result displayAfterwards(IniDocument& index)
{
    Result result;
    if (FileExists(ProgramFolder::indexFile())) {
        const QString nowLoaded = ReadINI(index, Current, Loaded, NoData);
        if (nowLoaded == NoData) {
            result.shown = Shown { NoRouteLoaded, QString(), RouteList::defaultPicture() };
        } else {
            const QString name = ReadINI(index, nowLoaded, Name, NoRouteLoaded);
            result.shown = Shown { name, CurrentlyLoadedRoute, RouteList::pictureOf(nowLoaded) };
            index.setValue(Current, Temp, name);
            index.setValue(Current, Zip, nowLoaded);
        }
    }
    result.pendingPicture = RouteList::pictureOf(Blanks::trim(ReadINI(index, Current, Loaded, NoData)));
    return result;
}

// The record of a removal under way: the route key and display name.
const QString RecordSection = QStringLiteral("Removal");

// Written, and on the disk, before the index stops naming the route: from
// then on until its archive is gone, the route could be neither listed nor
// removed again, and a library rebuild would file it again.
bool writeRecord(const QString& key, const QString& name, const Prompts& prompts)
{
    IniDocument record = IniDocument::fromBytes({});
    record.setValue(RecordSection, Zip, key);
    record.setValue(RecordSection, Name, name);
    if (record.saveTo(ProgramFolder::removalRecord()))
        return true;
    prompts.say(name + QStringLiteral(" could not be removed completely from Sorvane: ")
        + WinPath::forDisplay(ProgramFolder::removalRecord()) + QStringLiteral(" could not be written."));
    return false;
}

// The index names the key anywhere a route is found by it: its own section,
// a display name's section that leads to it (an index restored from before
// the removal, or edited by hand, may hold only that one), or the loaded or
// chosen route of [Current].
bool names(const IniDocument& index, const QString& key)
{
    const QString folded = WinPath::foldCase(key);
    const auto isKey = [&folded](const std::optional<QString>& value) {
        return value && WinPath::foldCase(*value) == folded;
    };
    if (index.value(key, Name) || isKey(index.value(Current, Loaded)))
        return true;
    const QStringList sections = index.sectionNames();
    return std::any_of(sections.cbegin(), sections.cend(),
        [&](const QString& section) { return isKey(index.value(section, Zip)); });
}

// The removal is settled: finished, or the route listed again. A record
// that stays names a key the index names again, or one without items, and
// the next start forgets it.
void forgetRecord()
{
    static_cast<void>(FileSystem::forceRemove(ProgramFolder::removalRecord()));
}

bool save(const IniDocument& index, const Prompts& prompts)
{
    if (index.saveTo(ProgramFolder::indexFile()))
        return true;
    prompts.say(QStringLiteral("The library index could not be written: ")
        + WinPath::forDisplay(ProgramFolder::indexFile()));
    return false;
}

// The archive goes last, after the other items and the index sections:
// while it is there the route is listed under its name and can be removed
// again, so a removal that stops halfway is finished by the next one.
Result removeRoute(const IniDocument& index, const QString& displayName, const QString& key, bool permanent,
    const Prompts& prompts)
{
    ProgramState& state = ProgramState::current();
    // What a killed pass left of its writes of the index goes before this
    // one writes it; one that stays harms nothing and goes with a later pass.
    static_cast<void>(FileSystem::removeTemporaryFiles(ProgramFolder::settingsFolder(), false));
    const Library::Item archive { Library::archive(key).value_or(QString()), false };
    std::optional<QString> stayed = deleteAllButTheArchive(key, archive.path, prompts);
    state.RemovedName = ReadINI(index, key, Name, NoData);

    // The index while the route stays: as it was, but a make-permanent run's
    // route has left the slot.
    IniDocument kept = index;
    if (permanent) {
        LoadedInIndex::set(kept, NoData);
        kept.setValue(Current, Temp, NoData);
    }
    if (!stayed) {
        IniDocument gone = kept;
        if (ReadINI(gone, Current, Zip, NoData) == key) {
            gone.setValue(Current, Zip, NoData);
            gone.setValue(Current, Temp, NoData);
        }
        removeSections(gone, displayName, key);
        Result result = displayAfterwards(gone);
        // A make-permanent run has a record of its own. A failed write may
        // still have put the new index in place: the record stays then.
        if (!permanent && !writeRecord(key, state.RemovedName, prompts))
            return {};
        if (!save(gone, prompts))
            return {};
        if (deleteItem(archive)) {
            if (!permanent) {
                forgetRecord();
                prompts.say(state.RemovedName + QStringLiteral(" has been removed from Sorvane."));
            }
            state.RemovedName = RouteRemoval::withoutNumbers(state.RemovedName);
            result.removed = true;
            return result;
        }
        stayed = archive.path;
    }
    prompts.say(state.RemovedName + QStringLiteral(" could not be removed completely from Sorvane: ")
        + WinPath::forDisplay(*stayed) + QStringLiteral(" could not be deleted."));
    // The route stays listed for another try: the index gets back the
    // sections that went before the archive. Only a make-permanent run,
    // whose route has left the slot already, records that nothing is loaded.
    if (!permanent) {
        if (*stayed == archive.path && save(kept, prompts))
            forgetRecord();
        return {};
    }
    state.RemovedName = RouteRemoval::withoutNumbers(state.RemovedName);
    Result result = displayAfterwards(kept);
    if (!save(kept, prompts))
        return {};
    return result;
}

} // namespace

namespace RouteRemoval {

std::optional<QString> keyOf(const QString& displayName)
{
    const std::optional<IniDocument> index = IniDocument::fromFile(ProgramFolder::indexFile());
    if (!index)
        return std::nullopt;
    return keyIn(*index, displayName);
}

QString withoutNumbers(const QString& displayName)
{
    QString name = displayName;
    for (int k = 1; k <= 50; ++k)
        name.remove(QStringLiteral("(%1)").arg(k));
    return name;
}

Result remove(const QString& popupName, const Prompts& prompts)
{
    const QString displayName = Blanks::trim(RoutePopup::popupNameOf(popupName));
    const std::optional<IniDocument> index = IniDocument::fromFile(ProgramFolder::indexFile());
    const std::optional<QString> key = index ? keyIn(*index, displayName) : std::nullopt;
    if (!index || !key) {
        prompts.say(displayName
            + QStringLiteral(" could not be removed from Sorvane: the library index names no route file "
                             "for it."));
        return {};
    }
    const QString loaded = ReadINI(*index, Current, Loaded, NoData);
    const bool permanent = ProgramState::current().PermanentMode;
    if (!permanent && WinPath::foldCase(*key) == WinPath::foldCase(loaded)) {
        prompts.say(displayName + QStringLiteral(" is the loaded route and was not removed from Sorvane."));
        return {};
    }
    return removeRoute(*index, displayName, *key, permanent, prompts);
}

Result removeMadePermanent(const QString& key, const Prompts& prompts)
{
    const QString indexFile = ProgramFolder::indexFile();
    const std::optional<IniDocument> index = IniDocument::fromFile(indexFile);
    if (!index) {
        prompts.say(QStringLiteral("The library index could not be read: ") + WinPath::forDisplay(indexFile));
        return {};
    }
    if (!RouteKey::isPlain(key) || Library::items(key).isEmpty())
        return {};
    // The display name's section is the route's only while it leads back to
    // the key; once both sections are gone only items may be left.
    const QString name = ReadINI(*index, key, Name, QString());
    const bool leadsBack = keyIn(*index, name) == key;
    return removeRoute(*index, leadsBack ? name : QString(), key, true, prompts);
}

std::optional<QString> finishInterrupted()
{
    const QString recordFile = ProgramFolder::removalRecord();
    if (!FileSystem::exists(recordFile))
        return std::nullopt;
    const std::optional<IniDocument> record = IniDocument::fromFile(recordFile);
    const std::optional<IniDocument> index = IniDocument::fromFile(ProgramFolder::indexFile());
    if (!record || !index) {
        return QStringLiteral("What an interrupted removal left could not be read: ")
            + WinPath::forDisplay(record ? ProgramFolder::indexFile() : recordFile);
    }
    const QString key = record->value(RecordSection, Zip).value_or(QString());
    // While the index names the key, the route is listed and whole enough to
    // be removed again; nothing is finished behind the user's back.
    if (RouteKey::isPlain(key) && !names(*index, key)) {
        for (const Library::Item& item : Library::items(key)) {
            if (!deleteItem(item)) {
                return QStringLiteral("The removal of ") + record->value(RecordSection, Name).value_or(key)
                    + QStringLiteral(" from Sorvane could not be finished: ") + WinPath::forDisplay(item.path)
                    + QStringLiteral(" could not be deleted.");
            }
        }
    }
    forgetRecord();
    return std::nullopt;
}

} // namespace RouteRemoval
