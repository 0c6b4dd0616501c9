#include "core/loader/RouteCompanions.h"

#include "core/app/Layout.h"
#include "core/app/RouteCustomFolder.h"
#include "core/common/CopyAllFiles.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/ProgramState.h"
#include "core/common/ProgressSink.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"

#include <QHash>

#include <algorithm>

namespace {

// A route's folder; empty for a key that is no plain name, which every file
// operation then refuses.
QString orNone(const std::optional<QString>& routeFolder)
{
    return routeFolder.value_or(QString());
}

// The slot's texture folders that loose ".ace" files are spread over.
const char* const TextureSet[] = { "TERRTEX", "TERRTEX\\SNOW", "Textures", "Textures\\Autumn",
    "Textures\\Autumnsnow", "Textures\\Night", "Textures\\Snow", "Textures\\Spring", "Textures\\Springsnow",
    "Textures\\Winter", "Textures\\Wintersnow" };

// The files of a folder copy that did not arrive.
int copyFolder(const QString& source, const QString& target, const QString& pattern)
{
    return CopyAllFiles(source, target, pattern).failed;
}

// Sends the loose files of one of the archive's folders in the slot by kind;
// only Stuffed has a Root folder for files of the route root.
int distributeFolder(const QString& slot, const QString& folderName, bool withRoot)
{
    const QString from = WinPath::join(slot, folderName);
    const QString shapes = WinPath::join(slot, QStringLiteral("SHAPES"));
    const QString sound = WinPath::join(slot, QStringLiteral("SOUND"));

    int failed = 0;
    for (const char* pattern : { "*.s", "*.sd", "*.pal" })
        failed += copyFolder(from, shapes, QLatin1String(pattern));
    for (const char* pattern : { "*.wav", "*.sms" })
        failed += copyFolder(from, sound, QLatin1String(pattern));
    for (const char* textures : TextureSet)
        failed += copyFolder(from, WinPath::join(slot, QLatin1String(textures)), QStringLiteral("*.ace"));
    if (withRoot)
        failed += copyFolder(WinPath::join(from, QStringLiteral("Root")), slot, AllFiles);
    failed += copyFolder(WinPath::join(from, QStringLiteral("SHAPES")), shapes, AllFiles);
    for (const char* pattern : { "*.wav", "*.sms" })
        failed += copyFolder(WinPath::join(from, QStringLiteral("SOUND")), sound, QLatin1String(pattern));
    for (const char* textures : TextureSet) {
        failed += copyFolder(WinPath::join(from, QLatin1String(textures)),
            WinPath::join(slot, QLatin1String(textures)), AllFiles);
    }
    return failed;
}

QString librarySaves(const LoadPlaces& places)
{
    return orNone(Library::saves(places.routeKey));
}

// Adds one copy's failures to those of a larger one, keeping the first
// failure's errno.
void addFailures(CopyAllFilesResult& total, const CopyAllFilesResult& copy)
{
    if (total.failed == 0)
        total.error = copy.error;
    total.failed += copy.failed;
}

// One failure that no copy counted, with errno telling why.
CopyAllFilesResult oneFailure()
{
    CopyAllFilesResult failure;
    failure.failed = 1;
    failure.error = errno;
    return failure;
}

} // namespace

namespace RouteCompanions {

StateCopy copyState(const LoadPlaces& places, ProgressSink& sink)
{
    if (const CopyAllFilesResult activities = copyActivities(places, sink); activities.failed > 0)
        return { QStringLiteral("the activities of %1 could not be copied into the load slot")
                     .arg(places.routeKey),
            activities.error };
    if (const CopyAllFilesResult games = copySavedGames(places); games.failed > 0)
        return { QStringLiteral("the saved games of %1 could not be copied into the simulator")
                     .arg(places.routeKey),
            games.error };
    return {};
}

int copyAll(const LoadPlaces& places, ProgressSink& sink)
{
    // The window repaints itself after the consists; nothing to copy there.
    return installConsists(places, sink) + copyTrackTextures(places) + copyExtras(places)
        + copyCustomFiles(places) + distributeLooseFiles(places);
}

CopyAllFilesResult copyActivities(const LoadPlaces& places, ProgressSink& sink)
{
    sink.setCaption(QStringLiteral("Transferring activity data..."));
    const QString& key = places.routeKey;
    CopyAllFilesResult failed;

    const QString defaults = orNone(ProgramFolder::defaultActivityFolder(Library::Activities, key));
    if (!defaults.isEmpty() && FileExists(WinPath::join(defaults, QStringLiteral("*.act")))) {
        for (const QString& kind :
            { Library::Activities, Library::Paths, Library::Services, Library::Traffic }) {
            addFailures(failed,
                CopyAllFiles(orNone(ProgramFolder::defaultActivityFolder(kind, key)),
                    WinPath::join(places.slot, kind), AllFiles));
        }
    }

    // The library's own files replace defaults of the same name.
    for (const QString& kind : { Library::Activities, Library::Services, Library::Paths, Library::Traffic }) {
        const QString library = orNone(Library::activityFolder(kind, key));
        const QString slotFolder = WinPath::join(places.slot, kind);
        if (library.isEmpty())
            continue;
        for (const QString& name : OrdinaryFiles::find(WinPath::join(library, AllFiles))) {
            const QString target = WinPath::join(slotFolder, name);
            if (FileExists(target) && SetAttributes(target, FileAttribute::Archive) == 0)
                addFailures(failed, oneFailure());
        }
        addFailures(failed, CopyAllFiles(library, slotFolder, AllFiles));
    }
    sink.setValue(100);
    return failed;
}

CopyAllFilesResult copySavedGames(const LoadPlaces& places)
{
    const QString saves = LoadSlot::savesFolder(places.simulatorFolder);
    if (!FileSystem::exists(saves) && !FileSystem::makeFolder(saves))
        return oneFailure();
    const QString library = librarySaves(places);
    if (library.isEmpty())
        return {};
    // The games come back with every file and folder that went to the
    // library beside them.
    const CopyAllFilesResult copied = CopyFolderTree(library, saves);
    // Games of this route left in the simulator while the index does not say
    // it is loaded would be handed back under the next route's key.
    if (copied.failed > 0)
        static_cast<void>(withdrawSavedGames(places));
    return copied;
}

bool withdrawSavedGames(const LoadPlaces& places)
{
    const QString library = librarySaves(places);
    if (library.isEmpty())
        return true;
    // Each file the copy took, hidden ones too, at any depth; the folders
    // it made go when they are left empty.
    const std::optional<QStringList> copied = OrdinaryFiles::tryFindCopiedBelow(library);
    if (!copied)
        return false;
    const QString saves = LoadSlot::savesFolder(places.simulatorFolder);
    QHash<QString, QStringList> byFolder;
    for (const QString& path : *copied) {
        byFolder[WinPath::parentOf(path)].append(WinPath::fileName(path));
        for (QString above = WinPath::parentOf(path); !above.isEmpty(); above = WinPath::parentOf(above))
            byFolder[above];
    }
    QStringList folders = byFolder.keys();
    // A folder is emptied before its parent: its path is the longer.
    std::sort(folders.begin(), folders.end(),
        [](const QString& a, const QString& b) { return a.size() > b.size(); });
    // The copy wrote nothing through a link the user keeps in the saves
    // folder: what lies behind one is not the load's to take back.
    const auto behindLink = [&saves](QString below) {
        for (; !below.isEmpty(); below = WinPath::parentOf(below)) {
            const std::optional<FileSystem::Entry> entry = FileSystem::stat(WinPath::join(saves, below));
            if (entry && entry->isSymLink)
                return true;
        }
        return false;
    };
    for (const QString& below : folders) {
        if (behindLink(below))
            continue;
        const QString folder = below.isEmpty() ? saves : WinPath::join(saves, below);
        if (!FileSystem::removeFilesIn(folder, byFolder.value(below)).isEmpty())
            return false;
        // One the user filled since holds more; it stays.
        if (!below.isEmpty())
            static_cast<void>(FileSystem::removeEmptyFolder(folder));
    }
    return true;
}

int installConsists(const LoadPlaces& places, ProgressSink& sink)
{
    sink.setCaption(QStringLiteral("Transferring path data..."));
    const QString library = orNone(Library::consists(places.routeKey));
    if (library.isEmpty())
        return 0;
    const QString consists = Simulator::consistsFolder(places.simulatorFolder);
    const QString setAside = Simulator::setAsideConsistsFolder(places.simulatorFolder);

    int failed = 0;
    for (const QString& name : OrdinaryFiles::find(WinPath::join(library, QStringLiteral("*.con")))) {
        const auto source = WinPath::safeJoin(library, name);
        const auto target = WinPath::safeJoin(consists, name);
        const auto setAsideCopy = WinPath::safeJoin(setAside, name);
        if (!source || !target || !setAsideCopy)
            continue;
        // An installed consist is never overwritten, and one set aside for
        // missing rolling stock stays out of the simulator.
        if (FileSystem::exists(*setAsideCopy) || FileSystem::exists(*target))
            continue;
        if (SetAttributes(*source, FileAttribute::Archive) != 0
            && FileSystem::copyFile(*source, *target, true))
            ProgramState::current().ConsistInstalled = true;
        else
            ++failed;
    }
    return failed;
}

int copyTrackTextures(const LoadPlaces& places)
{
    const QString stock = Simulator::routeFolder(places.simulatorFolder, QStringLiteral("USA1"));
    int failed = 0;
    for (const char* folder : { "Textures", "Textures\\Snow" }) {
        // The snow folder may be missing from a slot the user has changed.
        const QString targetFolder = WinPath::join(places.slot, QLatin1String(folder));
        bool folderReady = FileSystem::isFolder(targetFolder);
        for (const char* name : { "ACleanTrack1.ace", "ACleanTrack2.ace", "ACleanTrackBase.ace",
                 "ATrackTunFloor.ace", "ATrackTunWall.ace" }) {
            const QString source
                = WinPath::join(WinPath::join(stock, QLatin1String(folder)), QLatin1String(name));
            if (!FileSystem::exists(source))
                continue;
            folderReady = folderReady || FileSystem::makePath(targetFolder);
            if (!folderReady
                || !FileSystem::copyFile(source, WinPath::join(targetFolder, QLatin1String(name)), true))
                ++failed;
        }
    }
    return failed;
}

int copyExtras(const LoadPlaces& places)
{
    const QString extras = Simulator::extrasFolder(places.simulatorFolder);
    struct Row {
        const char* source;
        const char* target;
    };
    static const Row rows[] = {
        { "EnvFiles", "EnvFiles" },
        { "EnvFiles\\Textures", "EnvFiles\\Textures" },
        { "Shapes", "Shapes" },
        { "Sound", "Sound" },
        { "Terrtex", "Terrtex" },
        { "Terrtex\\Snow", "Terrtex\\Snow" },
        { "Textures", "Textures" },
        { "Textures\\Autumn", "Textures\\Autumn" },
        { "Textures\\AutumnSnow", "Textures\\AutumnSnow" },
        { "Textures\\Night", "Textures\\Night" },
        { "Textures\\Snow", "Textures\\Snow" },
        { "Textures\\Spring", "Textures\\Spring" },
        { "Textures\\SpringSnow", "Textures\\SpringSnow" },
        { "Textures\\Winter", "Textures\\Winter" },
        { "Textures\\WinterSnow", "Textures\\WinterSnow" },
        { "swe_objects_1\\Extras", "Extras" },
        { "swe_objects_1\\Shapes", "Shapes" },
        { "swe_objects_1\\Textures", "Textures" },
    };
    int failed = 0;
    for (const Row& row : rows) {
        failed += copyFolder(WinPath::join(extras, QLatin1String(row.source)),
            WinPath::join(places.slot, QLatin1String(row.target)), AllFiles);
    }
    return failed;
}

int copyCustomFiles(const LoadPlaces& places)
{
    const QString custom = orNone(Library::custom(places.routeKey));
    if (custom.isEmpty())
        return 0;
    int failed = copyFolder(custom, places.slot, AllFiles);
    for (const QString& folder : RouteCustomFolder::subfolders()) {
        // The custom folder's Extras folder is the one left out.
        if (folder != QLatin1String("Extras"))
            failed += copyFolder(WinPath::join(custom, folder), WinPath::join(places.slot, folder), AllFiles);
    }
    return failed;
}

int distributeLooseFiles(const LoadPlaces& places)
{
    return distributeFolder(places.slot, QStringLiteral("Custom"), false)
        + distributeFolder(places.slot, QStringLiteral("Stuffed"), true);
}

} // namespace RouteCompanions
