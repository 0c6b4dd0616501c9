#include "core/app/PermanentInstall.h"

#include "core/app/DeleteBackupFiles.h"
#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/RouteKey.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/DelTree.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"

#include <QRandomGenerator>

using namespace LibraryIndex;

namespace {

constexpr int HighestNumber = 20;

// What the new folder lacks after the rename; empty when nothing.
QStringList completeFolder(const QString& folder, const QString& key, const RouteRemoval::Prompts& prompts)
{
    QStringList missing;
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
    if (!FileSystem::rename(slot, *folder)) {
        state.PermanentMode = false;
        prompts.say(QStringLiteral("The route could not be made permanent: ") + WinPath::forDisplay(slot)
            + QStringLiteral(" could not be renamed to ") + WinPath::forDisplay(*folder)
            + QStringLiteral(". The route is still loaded and in the library."));
        return {};
    }
    // Nothing leaves the library before the route is seen in its new place.
    if (!FileSystem::isFolder(*folder) || FileSystem::exists(slot)) {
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
    if (!missing.isEmpty()) {
        prompts.say(QStringLiteral("The route is now in ") + WinPath::forDisplay(*folder)
            + QStringLiteral(", but ") + missing.join(QStringLiteral("; ")) + QStringLiteral("."));
    }
    return result;
}

} // namespace PermanentInstall
