#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Where everything the program works with lies: the program folder's own
// tree, the library items of a route key, the simulator's folders the program
// uses and the load slot. Passes and windows ask here and never compose these
// paths themselves. Paths are composed with WinPath::join; a route key, which
// comes from outside, only ever through WinPath::safeJoin, so that an item of
// a key that cannot name a file there is nothing.

// The folder the program runs from. Every path of the program's own is this
// folder followed by a fixed tail beginning with "\".
namespace ProgramFolder {

// Set once at start-up (the executable's folder); tests set their fixture's.
void set(const QString& folder);
QString path();

// path() + tail; the tail starts with "\".
QString file(const QString& tail);

// The folders the activation creates, as tails, parents first.
const QStringList& tree();

// resources\Do_Not_Delete!: the settings, the library index, the undo lists,
// the records of a make-permanent run, of a removal, of a Clean and of a load
// under way.
QString settingsFolder();
QString settingsFile(); // hvsv.ini
QString indexFile(); // routes.ini, the library index
QString scriptsIndex(); // scripts.ini, the custom script of each route key
QString permanentRecord(); // permanent.ini, a make-permanent run under way
QString removalRecord(); // removal.ini, a removal under way
QString cleanRecord(); // clean.ini, the Cleans under way (CleanRecord)
QString loadRecord(); // load.ini, a load under way (LoadUnderWay)
// resources\Do_Not_Delete!\misc_info: shipped defaults, lists and pages.
QString miscInfo();
// misc_info\trains: the Checkup's working files and the pack trace.
QString trainsFolder();
QString customScriptsFolder(); // misc_info\custom_scripts
QString customPreviewsFolder(); // misc_info\custom_previews
QString envDefaultsFolder(); // misc_info\env_defaults\EnvFiles
// The shipped activities of a route of the given kind (see Library), in
// misc_info\default_activities.
std::optional<QString> defaultActivityFolder(const QString& kind, const QString& key);
QString helpFile(); // resources\files\help.hlp

// Where the user puts route zips for Add Routes, and where Pack Route leaves
// its zips for it.
QString downloadsFolder();
// original_zips and its three folders: Installed keeps a copy of every
// download the import took in (a rebuild of the library re-imports them),
// Not_Installed and bad_zip_files take the downloads it set aside.
QString originalZipsFolder();
QString installedZipsFolder();
QString notInstalledZipsFolder();
QString badZipsFolder();
// resources\temp, ziptemp and ziptemp2: scratch folders of Add Routes.
QString tempFolder();
QString zipTempFolder();
QString zipTemp2Folder();
// resources\zipbuild: where Add Routes writes a zip it rebuilds until the zip
// is complete. It holds nothing of the user's, so that what a run cut short
// left there is told by where it is, never by its name.
QString zipBuildFolder();

// A folder of the program folder's that passes write into and that a user
// may keep elsewhere, a symbolic link standing in its place. Whole: the
// program writes below its top level too, in folders that are all its own
// (the library's); else only the top level is the program's, and what the
// user keeps in folders below it is not.
struct LinkableFolder {
    QString path;
    bool whole = false;
};
// downloaded_routes, original_zips and its three folders, the library and
// its folders; each folder after the one it lies in.
QList<LinkableFolder> linkableFolders();

} // namespace ProgramFolder

// The route library, "\routes" in the program folder, and the items that
// belong to one route key.
namespace Library {

QString folder();

// The four kinds of activity file a route keeps, each in a folder of its own
// below routes\activities and in the load slot's folder of the same name.
inline const QString Activities = QStringLiteral("activities");
inline const QString Paths = QStringLiteral("paths");
inline const QString Services = QStringLiteral("services");
inline const QString Traffic = QStringLiteral("traffic");

std::optional<QString> archive(const QString& key); // K.svz
std::optional<QString> picture(const QString& key); // hvK.jpg
std::optional<QString> saves(const QString& key); // Saves\K
std::optional<QString> terrainCache(const QString& key); // terrain_cache\K.svc
std::optional<QString> activityFolder(const QString& kind, const QString& key); // activities\<kind>\K
std::optional<QString> consists(const QString& key); // consists\K
std::optional<QString> custom(const QString& key); // custom\K
std::optional<QString> routeInfo(const QString& key); // route_info\K
std::optional<QString> routePictures(const QString& key); // route_pics\K

// unclaimed: where a load or a Clean keeps the saved games and activities
// of a route the slot held while the index did not record it and no route
// key could be told, in a folder per pass named by its date and time.
QString unclaimedFolder();

struct Item {
    QString path;
    bool isFolder = false;
};

// The folders that hold one folder of each route key: the parents of the
// folder items below.
QStringList keyedFolders();
// Those of them that a load hands the route's state back into: Saves and
// the four activity folders.
QStringList handedBackFolders();

// The twelve items that belong to a route, its archive first and the others
// in the order a removal deletes them (the archive goes last: the route is
// listed while it is there); none for a key that cannot name a file in the
// library.
QList<Item> items(const QString& key);

} // namespace Library

// The simulator's folders the program reads, fills and changes, below the
// simulator folder it is given.
namespace Simulator {

QString routesFolder(const QString& simulatorFolder); // Routes
QString routeFolder(const QString& simulatorFolder, const QString& route); // Routes\<route>
// The six routes of a full installation, by their folder names in Routes.
const QStringList& stockRoutes();
QString templateFolder(const QString& simulatorFolder); // TEMPLATE
QString globalFolder(const QString& simulatorFolder); // Global
QString savesFolder(const QString& simulatorFolder); // Saves
QString extrasFolder(const QString& simulatorFolder); // Sorvane_Extras
QString trainSetFolder(const QString& simulatorFolder); // Trains\TrainSet
QString consistsFolder(const QString& simulatorFolder); // Trains\Consists
// Consists naming rolling stock that is missing wait here until it is there.
QString setAsideConsistsFolder(const QString& simulatorFolder);
// An earlier, different copy that a consist set aside under its name
// displaced, kept where no consist of the user's can be taken for it.
QString earlierConsistCopiesFolder(const QString& simulatorFolder);

} // namespace Simulator

// The one simulator route folder the program installs routes into, and the
// simulator's saved-games folder that belongs to it.
namespace LoadSlot {

inline const QString Name = QStringLiteral("Sorvn-route");

QString folder(const QString& simulatorFolder); // Routes\Sorvn-route
QString savesFolder(const QString& simulatorFolder); // Saves\Sorvn-route
// Where the slot's saves folder is set aside while a route is handed back,
// its games being in the library already.
QString returnedSavesFolder(const QString& simulatorFolder);
// The load's record of the route it placed in the slot (LoadedRouteProof),
// Sorvane-loaded.bk in the slot's top folder. No archive entry is placed
// under a name ending ".bk", Pack Route and a rebuilt zip leave such files
// out, and the simulator reads none; it is not a temporary, which a sweep
// would take.
inline const QString RecordName = QStringLiteral("Sorvane-loaded.bk");
QString routeRecord(const QString& simulatorFolder);

// The set-up has built the slot: its Shapes folder is there and no Clean of
// it, nor a load's rebuild of it, was cut short (CleanRecord), which would
// have left it incomplete.
bool isSetUp(const QString& simulatorFolder);

} // namespace LoadSlot
