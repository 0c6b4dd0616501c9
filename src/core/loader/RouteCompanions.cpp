#include "core/loader/RouteCompanions.h"

#include "core/app/ProgramFolder.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/ProgressSink.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/loader/LoadSlot.h"

namespace {

const QString AllFiles = QStringLiteral("*.*");

// The route's folder below a library folder; empty for a key that is no plain
// name, which every file operation then refuses.
QString routeFolderIn(const QString& libraryFolder, const QString& key)
{
    return WinPath::safeJoin(libraryFolder, key).value_or(QString());
}

QString defaultActivities(const QString& kind)
{
    return ProgramFolder::miscInfo() + QStringLiteral("\\default_activities\\") + kind;
}

QString libraryActivities(const QString& kind)
{
    return ProgramFolder::file(QStringLiteral("\\routes\\activities\\")) + kind;
}

} // namespace

namespace RouteCompanions {

void copyAll(const LoadSteps::Places& places, ProgressSink& sink)
{
    copyActivities(places, sink);
    copySavedGames(places);
}

void copyActivities(const LoadSteps::Places& places, ProgressSink& sink)
{
    sink.setCaption(QStringLiteral("Transferring activity data..."));
    const QString& key = places.routeKey;

    const QString defaults = routeFolderIn(defaultActivities(QStringLiteral("activities")), key);
    if (!defaults.isEmpty() && FileExists(WinPath::join(defaults, QStringLiteral("*.act")))) {
        for (const char* kind : { "activities", "paths", "services", "traffic" }) {
            CopyAllFiles(routeFolderIn(defaultActivities(QLatin1String(kind)), key),
                WinPath::join(places.slot, QLatin1String(kind)), AllFiles);
        }
    }

    // The library's own files replace defaults of the same name.
    for (const char* kind : { "activities", "services", "paths", "traffic" }) {
        const QString library = routeFolderIn(libraryActivities(QLatin1String(kind)), key);
        const QString slotFolder = WinPath::join(places.slot, QLatin1String(kind));
        if (library.isEmpty())
            continue;
        for (const QString& name : ordinaryFiles(WinPath::join(library, AllFiles))) {
            const QString target = WinPath::join(slotFolder, name);
            if (FileExists(target))
                SetAttributes(target, FileAttribute::Archive);
        }
        CopyAllFiles(library, slotFolder, AllFiles);
    }
    sink.setValue(100);
}

void copySavedGames(const LoadSteps::Places& places)
{
    const QString saves = LoadSlot::savesFolder(places.simulatorFolder);
    if (!FileSystem::exists(saves))
        FileSystem::makeFolder(saves);
    const QString library
        = routeFolderIn(ProgramFolder::file(QStringLiteral("\\routes\\Saves")), places.routeKey);
    if (!library.isEmpty())
        CopyAllFiles(library, saves, QStringLiteral("*.sav"));
}

} // namespace RouteCompanions
