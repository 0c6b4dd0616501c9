#include "core/app/PermanentInstall.h"

#include "core/app/DeleteBackupFiles.h"
#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/RouteKey.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"

#include <QRandomGenerator>

using namespace LibraryIndex;

namespace {

constexpr int HighestNumber = 20;

// The record of a run under way: the simulator, the route key and display
// name, and the folder name the slot is given in the simulator's Routes.
const QString RecordSection = QStringLiteral("Permanent");
const QString SimulatorEntry = QStringLiteral("Simulator");
const QString FolderEntry = QStringLiteral("Folder");

// Written, and on the disk, before the slot is renamed: a run that is cut
// short from then on is settled by the next Clean.
bool writeRecord(
    const QString& simulatorFolder, const QString& key, const QString& name, const QString& folder)
{
    IniDocument record = IniDocument::fromBytes({});
    record.setValue(RecordSection, SimulatorEntry, simulatorFolder);
    record.setValue(RecordSection, Zip, key);
    record.setValue(RecordSection, Name, name);
    record.setValue(RecordSection, FolderEntry, WinPath::fileName(folder));
    return record.saveTo(ProgramFolder::permanentRecord());
}

// The run is settled. A record that stays is settled again by the next
// Clean, which then finds nothing left to do: the slot is there, or the
// route has left the library already.
void forgetRecord()
{
    static_cast<void>(FileSystem::forceRemove(ProgramFolder::permanentRecord()));
}

// What the new folder lacks after the rename; empty when nothing.
QStringList completeFolder(const QString& folder, const QString& key, const RouteRemoval::Prompts& prompts)
{
    QStringList missing;
    // Copies into the folder that a run cut short left unnamed.
    if (FileSystem::removeTemporaryFiles(folder, true) > 0)
        missing.append(
            QStringLiteral("some temporary files could not be deleted from ") + WinPath::forDisplay(folder));
    if (DeleteBackupFiles(WinPath::join(folder, QStringLiteral("*.*")), prompts.yieldToEvents) > 0)
        missing.append(
            QStringLiteral("some backup files could not be deleted from ") + WinPath::forDisplay(folder));

    const std::optional<QString> picture = Library::picture(key);
    if (picture && FileExists(*picture)) {
        const QString copy = WinPath::join(folder, WinPath::fileName(*picture));
        if (!FileSystem::copyFile(*picture, copy, true))
            missing.append(
                QStringLiteral("the route picture could not be copied to ") + WinPath::forDisplay(copy));
    }

    const QString environment = WinPath::join(folder, QStringLiteral("ENVFILES"));
    const bool hasEnvironment = FileSystem::exists(environment) || FileSystem::makeFolder(environment);
    if (!hasEnvironment
        || CopyAllFiles(ProgramFolder::envDefaultsFolder(), WinPath::join(folder, QStringLiteral("EnvFiles")),
               QStringLiteral("*.*"))
                .failed
            > 0)
        missing.append(QStringLiteral("the environment files could not all be copied to ")
            + WinPath::forDisplay(environment));
    return missing;
}

QString nowIn(const QString& folder, const QStringList& missing)
{
    return QStringLiteral("The route is now in ") + WinPath::forDisplay(folder) + QStringLiteral(", but ")
        + missing.join(QStringLiteral("; ")) + QStringLiteral(".");
}

// The slot's saved games go (the user was told they would); an empty folder
// of the slot's stays for the next route.
QStringList emptySaves(const QString& simulatorFolder)
{
    const QString saves = LoadSlot::savesFolder(simulatorFolder);
    const bool emptied = !FileSystem::exists(saves) || DelTree(saves) == 0;
    const bool there = FileSystem::exists(saves) || FileSystem::makeFolder(saves);
    if (emptied && there)
        return {};
    return { WinPath::forDisplay(saves) + QStringLiteral(" could not be emptied") };
}

} // namespace

namespace PermanentInstall {

QString folderNameOf(const QString& key)
{
    QString name = key;
    name.remove(QStringLiteral("Sorvn-")).remove(QStringLiteral("SVPacked-"));
    name = Blanks::trim(name);
    return RouteKey::isPlain(name) ? name : QStringLiteral("Route");
}

std::optional<QString> freeFolder(
    const QString& simulatorFolder, const QString& name, const std::function<int()>& drawNumber)
{
    const QString routes = Simulator::routesFolder(simulatorFolder);
    const auto freeFor = [&](const QString& candidate) -> std::optional<QString> {
        const std::optional<QString> folder = WinPath::safeJoin(routes, candidate);
        if (folder && !FileSystem::exists(*folder))
            return folder;
        return std::nullopt;
    };
    if (const std::optional<QString> folder = freeFor(name))
        return folder;
    const int drawn = drawNumber ? drawNumber()
                                 : static_cast<int>(QRandomGenerator::global()->bounded(HighestNumber)) + 1;
    const auto numbered = [&](int k) { return Blanks::trim(name + QLatin1Char(' ') + QString::number(k)); };
    if (const std::optional<QString> folder = freeFor(numbered(drawn)))
        return folder;
    for (int k = 1; k <= HighestNumber; ++k) {
        if (const std::optional<QString> folder = freeFor(numbered(k)))
            return folder;
    }
    return std::nullopt;
}

Result makePermanent(
    const QString& popupName, const RouteRemoval::Prompts& prompts, const std::function<int()>& drawNumber)
{
    ProgramState& state = ProgramState::current();
    state.PermanentMode = false;
    const QString slot = LoadSlot::folder(state.TrainSimPath);
    if (!FileSystem::isFolder(slot)) {
        prompts.say(QStringLiteral("There is no loaded route to make permanent: ") + WinPath::forDisplay(slot)
            + QStringLiteral(" is not there."));
        return {};
    }
    const QString index = ProgramFolder::indexFile();
    const std::optional<QString> key = RouteRemoval::keyOf(popupName);
    if (!key || *key != ReadINI(Current, Loaded, NoData, index)) {
        prompts.say(Blanks::trim(popupName)
            + QStringLiteral(" cannot be made permanent: the library index does not name it as the "
                             "loaded route."));
        return {};
    }
    const QString name = folderNameOf(ReadINI(Current, Zip, QStringLiteral("Route"), index));
    const std::optional<QString> folder = freeFolder(state.TrainSimPath, name, drawNumber);
    if (!folder) {
        prompts.say(QStringLiteral("The route could not be made permanent: ") + name
            + QStringLiteral(" and every numbered name after it are taken in ")
            + WinPath::forDisplay(Simulator::routesFolder(state.TrainSimPath)) + QStringLiteral("."));
        return {};
    }

    state.PermanentMode = true;
    if (!writeRecord(state.TrainSimPath, *key, ReadINI(*key, Name, NoData, index), *folder)) {
        state.PermanentMode = false;
        prompts.say(QStringLiteral("The route could not be made permanent: ")
            + WinPath::forDisplay(ProgramFolder::permanentRecord())
            + QStringLiteral(" could not be written. The route is still loaded and in the library."));
        return {};
    }
    if (!FileSystem::rename(slot, *folder)) {
        forgetRecord();
        state.PermanentMode = false;
        prompts.say(QStringLiteral("The route could not be made permanent: ") + WinPath::forDisplay(slot)
            + QStringLiteral(" could not be renamed to ") + WinPath::forDisplay(*folder)
            + QStringLiteral(". The route is still loaded and in the library."));
        return {};
    }
    // Nothing leaves the library before the route is seen in its new place.
    if (!FileSystem::isFolder(*folder) || FileSystem::exists(slot)) {
        forgetRecord();
        state.PermanentMode = false;
        prompts.say(QStringLiteral("The route could not be made permanent: after renaming ")
            + WinPath::forDisplay(slot) + QStringLiteral(" to ") + WinPath::forDisplay(*folder)
            + QStringLiteral(" the new folder was not found. The route is still in the library."));
        return {};
    }

    QStringList missing = completeFolder(*folder, *key, prompts);
    missing.append(emptySaves(state.TrainSimPath));
    state.CleanDone = false;
    Result result;
    result.outcome = Outcome::HandedToClean;
    result.folder = *folder;
    result.removal = RouteRemoval::remove(popupName, prompts);
    // A removal that stopped halfway has told the user which file stayed; the
    // Clean that follows tries again.
    if (result.removal.removed)
        forgetRecord();
    if (!missing.isEmpty())
        prompts.say(nowIn(*folder, missing));
    return result;
}

std::optional<QString> finishInterrupted()
{
    const QString recordFile = ProgramFolder::permanentRecord();
    if (!FileSystem::exists(recordFile))
        return std::nullopt;
    const std::optional<IniDocument> record = IniDocument::fromFile(recordFile);
    if (!record) {
        return QStringLiteral("What an interrupted permanent install left could not be read: ")
            + WinPath::forDisplay(recordFile);
    }
    const QString simulatorFolder = record->value(RecordSection, SimulatorEntry).value_or(QString());
    const QString key = record->value(RecordSection, Zip).value_or(QString());
    const std::optional<QString> folder = WinPath::safeJoin(Simulator::routesFolder(simulatorFolder),
        record->value(RecordSection, FolderEntry).value_or(QString()));
    // Unless the slot was renamed, the run changed nothing: the route is
    // still loaded and in the library, and the Clean hands it back as usual.
    const bool renamed = !simulatorFolder.isEmpty() && folder
        && !FileSystem::exists(LoadSlot::folder(simulatorFolder)) && FileSystem::isFolder(*folder);
    if (!renamed || !RouteKey::isPlain(key) || Library::items(key).isEmpty()) {
        forgetRecord();
        return std::nullopt;
    }

    // The route is in its folder: the run is finished as it would have
    // finished, the user having confirmed it.
    QStringList told;
    const RouteRemoval::Prompts prompts { [&told](const QString& text) { told.append(text); }, {} };
    QStringList missing = completeFolder(*folder, key, prompts);
    missing.append(emptySaves(simulatorFolder));
    ProgramState& state = ProgramState::current();
    if (!RouteRemoval::removeMadePermanent(key, prompts).removed) {
        // No closing message may say that the route left the library.
        state.PermanentMode = false;
        return told.join(QLatin1Char(' '));
    }
    forgetRecord();
    state.PermanentMode = true;
    state.RemovedName = RouteRemoval::withoutNumbers(record->value(RecordSection, Name).value_or(NoData));
    if (!missing.isEmpty())
        return nowIn(*folder, missing);
    return std::nullopt;
}

} // namespace PermanentInstall
