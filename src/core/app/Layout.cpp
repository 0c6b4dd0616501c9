/*
 * Maps every location the program uses to a path. ProgramFolder names the program's own tree and
 * settings files from one folder set at start, and Library names a route key's items across the
 * library folders. Simulator names folders inside a simulator installation, and LoadSlot names the
 * route slot that loads are built into. A route key's items come from a safe join and are nothing
 * when the key cannot be placed under its folder. LoadSlot::isSetUp alone also consults the disk
 * and the Clean records.
 */
#include "core/app/Layout.h"

#include "core/app/CleanRecord.h"
#include "core/common/FileExists.h"
#include "core/common/WinPath.h"

#include <utility>

namespace {

// The program folder without trailing separators; empty until set runs, and every ProgramFolder
// and Library path is joined onto it.
QString g_programFolder;

// The program folder's tree, as tails.
const QString Settings = QStringLiteral("\\resources\\Do_Not_Delete!");
const QString MiscInfo = QStringLiteral("\\resources\\Do_Not_Delete!\\misc_info");
const QString Trains = QStringLiteral("\\resources\\Do_Not_Delete!\\misc_info\\trains");
const QString Temp = QStringLiteral("\\resources\\temp");
const QString ZipTemp = QStringLiteral("\\resources\\ziptemp");
const QString ZipTemp2 = QStringLiteral("\\resources\\ziptemp2");
const QString ZipBuild = QStringLiteral("\\resources\\zipbuild");
const QString Downloads = QStringLiteral("\\downloaded_routes");
const QString OriginalZips = QStringLiteral("\\original_zips");
const QString Installed = QStringLiteral("\\original_zips\\Installed");
const QString NotInstalled = QStringLiteral("\\original_zips\\Not_Installed");
const QString BadZips = QStringLiteral("\\original_zips\\bad_zip_files");
const QString Routes = QStringLiteral("\\routes");
const QString TerrainCache = QStringLiteral("\\routes\\terrain_cache");
const QString ActivityFolders = QStringLiteral("\\routes\\activities");
const QString Custom = QStringLiteral("\\routes\\custom");
const QString Consists = QStringLiteral("\\routes\\consists");
const QString RouteInfo = QStringLiteral("\\routes\\route_info");
const QString RoutePictures = QStringLiteral("\\routes\\route_pics");
const QString Saves = QStringLiteral("\\routes\\Saves");
const QString Unclaimed = QStringLiteral("\\routes\\unclaimed");

// A route's own folder or file in a folder of the program's.
std::optional<QString> itemIn(const QString& tail, const QString& name)
{
    // Nothing when the name cannot be joined safely under the tail's folder; each Library item
    // passes that on instead of a path.
    return WinPath::safeJoin(ProgramFolder::file(tail), name);
}

} // namespace

namespace ProgramFolder {

void set(const QString& folder)
{
    g_programFolder = folder;
    // Chops trailing backslashes and slashes but keeps at least one character: "C:\Sorv\\" becomes
    // "C:\Sorv", "C:\" becomes "C:", and "\" stays as it is.
    while (g_programFolder.size() > 1
        && (g_programFolder.endsWith(QLatin1Char('\\')) || g_programFolder.endsWith(QLatin1Char('/')))) {
        g_programFolder.chop(1);
    }
}

QString path()
{
    return g_programFolder;
}

QString file(const QString& tail)
{
    return WinPath::join(g_programFolder, tail);
}

const QStringList& tree()
{
    // Built once on first call; the four activity-kind folders take their names from Library's
    // constants joined under the activities tail.
    static const QStringList tails {
        OriginalZips,
        Downloads,
        Routes,
        TerrainCache,
        ActivityFolders,
        Custom,
        WinPath::join(ActivityFolders, Library::Activities),
        WinPath::join(ActivityFolders, Library::Paths),
        WinPath::join(ActivityFolders, Library::Services),
        WinPath::join(ActivityFolders, Library::Traffic),
        Consists,
        RouteInfo,
        RoutePictures,
        Trains,
        Temp,
        ZipTemp,
        ZipTemp2,
        NotInstalled,
        BadZips,
        Installed,
        Saves,
    };
    return tails;
}

QString settingsFolder()
{
    return file(Settings);
}

QString settingsFile()
{
    // The settings, index and record files all sit in the settings folder, so they follow the
    // program folder wherever set puts it.
    return WinPath::join(settingsFolder(), QStringLiteral("hvsv.ini"));
}

QString indexFile()
{
    return WinPath::join(settingsFolder(), QStringLiteral("routes.ini"));
}

QString scriptsIndex()
{
    return WinPath::join(settingsFolder(), QStringLiteral("scripts.ini"));
}

QString permanentRecord()
{
    return WinPath::join(settingsFolder(), QStringLiteral("permanent.ini"));
}

QString removalRecord()
{
    return WinPath::join(settingsFolder(), QStringLiteral("removal.ini"));
}

QString cleanRecord()
{
    return WinPath::join(settingsFolder(), QStringLiteral("clean.ini"));
}

QString loadRecord()
{
    return WinPath::join(settingsFolder(), QStringLiteral("load.ini"));
}

QString miscInfo()
{
    return file(MiscInfo);
}

QString trainsFolder()
{
    return file(Trains);
}

QString customScriptsFolder()
{
    return WinPath::join(miscInfo(), QStringLiteral("custom_scripts"));
}

QString customPreviewsFolder()
{
    return WinPath::join(miscInfo(), QStringLiteral("custom_previews"));
}

QString envDefaultsFolder()
{
    // Joins a two-level tail below misc_info, ending in the EnvFiles folder itself.
    return WinPath::join(miscInfo(), QStringLiteral("env_defaults\\EnvFiles"));
}

std::optional<QString> defaultActivityFolder(const QString& kind, const QString& key)
{
    // Nothing when the key cannot be joined safely under default_activities' folder of that kind.
    return WinPath::safeJoin(
        WinPath::join(WinPath::join(miscInfo(), QStringLiteral("default_activities")), kind), key);
}

QString helpFile()
{
    return file(QStringLiteral("\\resources\\files\\help.hlp"));
}

QString downloadsFolder()
{
    return file(Downloads);
}

QString originalZipsFolder()
{
    return file(OriginalZips);
}

QString installedZipsFolder()
{
    return file(Installed);
}

QString notInstalledZipsFolder()
{
    return file(NotInstalled);
}

QString badZipsFolder()
{
    return file(BadZips);
}

QString tempFolder()
{
    return file(Temp);
}

QString zipTempFolder()
{
    return file(ZipTemp);
}

QString zipTemp2Folder()
{
    return file(ZipTemp2);
}

QString zipBuildFolder()
{
    return file(ZipBuild);
}

QList<LinkableFolder> linkableFolders()
{
    // The flag is false for the download and zip folders and true for the library folder and every
    // folder below it, Unclaimed included.
    QList<LinkableFolder> folders { { file(Downloads), false }, { file(OriginalZips), false },
        { file(Installed), false }, { file(NotInstalled), false }, { file(BadZips), false },
        { file(Routes), true } };
    for (const QString& tail :
        { TerrainCache, ActivityFolders, WinPath::join(ActivityFolders, Library::Activities),
            WinPath::join(ActivityFolders, Library::Paths), WinPath::join(ActivityFolders, Library::Services),
            WinPath::join(ActivityFolders, Library::Traffic), Custom, Consists, RouteInfo, RoutePictures,
            Saves, Unclaimed })
        folders.append({ file(tail), true });
    return folders;
}

} // namespace ProgramFolder

namespace Library {

QString folder()
{
    return ProgramFolder::file(Routes);
}

std::optional<QString> archive(const QString& key)
{
    // The archive lies directly in the library folder: key "abc" gives "...\routes\abc.svz".
    return itemIn(Routes, key + QStringLiteral(".svz"));
}

std::optional<QString> picture(const QString& key)
{
    // The picture is prefixed as well as suffixed: key "abc" gives "...\routes\hvabc.jpg".
    return itemIn(Routes, QStringLiteral("hv") + key + QStringLiteral(".jpg"));
}

std::optional<QString> saves(const QString& key)
{
    return itemIn(Saves, key);
}

std::optional<QString> terrainCache(const QString& key)
{
    // One file per key, "abc.svc" for key "abc", in the terrain cache.
    return itemIn(TerrainCache, key + QStringLiteral(".svc"));
}

std::optional<QString> activityFolder(const QString& kind, const QString& key)
{
    return itemIn(WinPath::join(ActivityFolders, kind), key);
}

std::optional<QString> consists(const QString& key)
{
    return itemIn(Consists, key);
}

std::optional<QString> custom(const QString& key)
{
    return itemIn(Custom, key);
}

std::optional<QString> routeInfo(const QString& key)
{
    return itemIn(RouteInfo, key);
}

std::optional<QString> routePictures(const QString& key)
{
    return itemIn(RoutePictures, key);
}

QString unclaimedFolder()
{
    return ProgramFolder::file(Unclaimed);
}

QStringList keyedFolders()
{
    // Only folders whose children are named by the key itself; the library root and the terrain
    // cache hold files named from the key, so they are not among them.
    QStringList parents;
    for (const QString& tail : { Saves, WinPath::join(ActivityFolders, Activities), Consists, Custom,
             WinPath::join(ActivityFolders, Paths), RouteInfo, RoutePictures,
             WinPath::join(ActivityFolders, Services), WinPath::join(ActivityFolders, Traffic) })
        parents.append(ProgramFolder::file(tail));
    return parents;
}

QStringList handedBackFolders()
{
    // Saves and the four activity kinds, the folders of a route's state that a hand-back returns
    // into.
    QStringList parents { ProgramFolder::file(Saves) };
    for (const QString& kind : { Activities, Paths, Services, Traffic })
        parents.append(ProgramFolder::file(WinPath::join(ActivityFolders, kind)));
    return parents;
}

QList<Item> items(const QString& key)
{
    // Each item pairs a path with whether it is a folder; the archive, the picture and the terrain
    // cache are the three files.
    const std::pair<std::optional<QString>, bool> found[] = {
        { archive(key), false },
        { saves(key), true },
        { picture(key), false },
        { terrainCache(key), false },
        { activityFolder(Activities, key), true },
        { consists(key), true },
        { custom(key), true },
        { activityFolder(Paths, key), true },
        { routeInfo(key), true },
        { routePictures(key), true },
        { activityFolder(Services, key), true },
        { activityFolder(Traffic, key), true },
    };
    QList<Item> list;
    for (const auto& [path, isFolder] : found) {
        // One item whose path cannot be formed empties the whole answer, so a caller gets every
        // item of the key or none.
        if (!path)
            return {};
        list.append({ *path, isFolder });
    }
    return list;
}

} // namespace Library

namespace Simulator {

QString routesFolder(const QString& simulatorFolder)
{
    // Every simulator path is a fixed name joined to the folder as given; nothing here checks that
    // it exists.
    return WinPath::join(simulatorFolder, QStringLiteral("Routes"));
}

QString routeFolder(const QString& simulatorFolder, const QString& route)
{
    return WinPath::join(routesFolder(simulatorFolder), route);
}

const QStringList& stockRoutes()
{
    // Spelt as the simulator's route folders; the stock-file list upper-cases them, and the folder
    // check needs all six.
    static const QStringList routes {
        QStringLiteral("Europe1"),
        QStringLiteral("Europe2"),
        QStringLiteral("Japan1"),
        QStringLiteral("Japan2"),
        QStringLiteral("USA1"),
        QStringLiteral("USA2"),
    };
    return routes;
}

QString templateFolder(const QString& simulatorFolder)
{
    return WinPath::join(simulatorFolder, QStringLiteral("TEMPLATE"));
}

QString globalFolder(const QString& simulatorFolder)
{
    return WinPath::join(simulatorFolder, QStringLiteral("Global"));
}

QString savesFolder(const QString& simulatorFolder)
{
    return WinPath::join(simulatorFolder, QStringLiteral("Saves"));
}

QString extrasFolder(const QString& simulatorFolder)
{
    return WinPath::join(simulatorFolder, QStringLiteral("Sorvane_Extras"));
}

QString trainSetFolder(const QString& simulatorFolder)
{
    return WinPath::join(simulatorFolder, QStringLiteral("Trains\\TrainSet"));
}

QString consistsFolder(const QString& simulatorFolder)
{
    return WinPath::join(simulatorFolder, QStringLiteral("Trains\\Consists"));
}

QString setAsideConsistsFolder(const QString& simulatorFolder)
{
    // Set-aside consists sit inside the simulator's own Consists folder, and earlier copies one
    // level further down.
    return WinPath::join(consistsFolder(simulatorFolder), QStringLiteral("SV-Backed-up-consists"));
}

QString earlierConsistCopiesFolder(const QString& simulatorFolder)
{
    return WinPath::join(setAsideConsistsFolder(simulatorFolder), QStringLiteral("Earlier copies"));
}

} // namespace Simulator

namespace LoadSlot {

QString folder(const QString& simulatorFolder)
{
    // The slot is a route folder named Name in the simulator's Routes, and its saves a folder of
    // the same name in Saves.
    return WinPath::join(Simulator::routesFolder(simulatorFolder), Name);
}

QString savesFolder(const QString& simulatorFolder)
{
    return WinPath::join(Simulator::savesFolder(simulatorFolder), Name);
}

QString returnedSavesFolder(const QString& simulatorFolder)
{
    // The suffix is appended to the whole saves-folder path, so the returned folder sits beside
    // the slot's saves folder in Saves.
    return savesFolder(simulatorFolder) + QStringLiteral(".returned");
}

QString routeRecord(const QString& simulatorFolder)
{
    return WinPath::join(folder(simulatorFolder), RecordName);
}

bool isSetUp(const QString& simulatorFolder)
{
    // A Shapes folder in the slot is not enough: while a Clean record names the simulator, or the
    // records cannot be read, the slot counts as not set up.
    return FileExists(WinPath::join(folder(simulatorFolder), QStringLiteral("Shapes")))
        && !CleanRecord::underWay(simulatorFolder);
}

} // namespace LoadSlot
