#include "support/LoaderTest.h"

#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolder.h"
#include "core/app/ProgramFolderTree.h"
#include "core/app/RouteCustomFolder.h"
#include "core/common/Globals.h"
#include "core/common/IniFile.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/loader/CleanPass.h"
#include "core/loader/ExtractRouteArchive.h"
#include "core/loader/LoadPass.h"
#include "core/loader/LoadSlot.h"
#include "core/loader/LoadSteps.h"
#include "core/loader/TerrainCache.h"
#include "core/loader/UndoLists.h"
#include "core/manager/AddRoutesPrePass.h"
#include "core/manager/ImportPass.h"
#include "support/ZipBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <functional>
#include <ostream>

// Two routes from download to slot and back: both imported through Add
// Routes, the slot set up by Clean, Alpine loaded and driven (saved games,
// an edited and a new activity, a file of the user's own), then Bravo loaded
// over it, then Alpine again.
namespace {

const QByteArray StockTrack = "stock track";
const QByteArray StockSection = "stock tsection";
const QByteArray StockSignal = "stock signal";

// Alpine sits in a folder of its own and overwrites two stock files of the
// slot; Bravo sits at the archive's top and overwrites a third.
ZipBuilder alpine()
{
    return ZipBuilder()
        .file("alpine/Alpine.trk", "Tr_RouteFile (\r\n\tName ( \"Alpine Line\" )\r\n)\r\n")
        .file("alpine/tiles/-1.t", "alpine tile")
        .file("alpine/tiles/-1_e.raw", "generated")
        .file("alpine/world/w-1.w", "alpine world")
        .file("alpine/textures/track.ace", "alpine track")
        .file("alpine/tsection.dat", "alpine tsection")
        .file("alpine/activities/Run.act", "shipped run")
        .file("alpine/paths/Run.pat", "shipped path");
}

ZipBuilder bravo()
{
    return ZipBuilder()
        .file("Bravo.trk", "Tr_RouteFile (\r\n\tName ( \"Bravo Line\" )\r\n)\r\n")
        .file("tiles/-2.t", "bravo tile")
        .file("world/w-2.w", "bravo world")
        .file("shapes/signal.s", "bravo signal");
}

// The slot's files, "path = bytes", sorted, in the letter case they have on
// disk: folders as the slot was built, file names as the archive stores them.
using Contents = QStringList;

const Contents StockOnly {
    "SHAPES/signal.s = stock signal",
    "TEXTURES/track.ace = stock track",
    "tsection.dat = stock tsection",
};

// After Alpine was driven and Bravo loaded over it: every stock file Alpine
// overwrote is back, Bravo's own backup holds the stock signal, and the file
// the user made stays, as it was never the load's.
const Contents SlotWithBravo {
    "Bravo.trk = Tr_RouteFile (\r\n\tName ( \"Bravo Line\" )\r\n)\r\n",
    "SHAPES/hv-bak-signal.s = stock signal",
    "SHAPES/signal.s = bravo signal",
    "TEXTURES/track.ace = stock track",
    "TILES/-2.t = bravo tile",
    "WORLD/user.w = user's",
    "WORLD/w-2.w = bravo world",
    "tsection.dat = stock tsection",
};

class LoadScenarioTest : public LoaderTest {
protected:
    explicit LoadScenarioTest(const QString& simulatorFolder = SimulatorFixture::DefaultFolder)
        : LoaderTest(simulatorFolder)
    {
        ProgramFolderTree::createFolders();
        putSettings("[TrainSim]\r\nPath=" + simulator().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        putIndex("[Current]\r\nLoaded=No Data!\r\nTemp=No Data!\r\nZip=You'll have to add some routes!\r\n");
        putProgramFile("resources/Do_Not_Delete!/misc_info/copyfiles.hvl",
            "TEMPLATE\\tsection.dat\r\nRoutes\\USA1\\Textures\\track.ace\r\n");
        simulatorFile("TEMPLATE/tsection.dat", StockSection);
        simulatorFile("ROUTES/USA1/TEXTURES/track.ace", StockTrack);
        simulatorFile("GLOBAL/SHAPES/signal.s", StockSignal);
        putProgramFile("downloaded_routes/Alpine.zip", alpine().build());
        putProgramFile("downloaded_routes/Bravo.zip", bravo().build());
    }

    // Add Routes, then the first-run set-up of the slot.
    void importAndSetUp()
    {
        AddRoutesPrePass::run(m_bar);
        ImportRun run(m_bar);
        ASSERT_EQ(ImportPass::run(run).routesFiled, 2);
        ASSERT_EQ(CleanPass::run(m_bar, {}), CleanPass::Outcome::Finished);
        ASSERT_EQ(slotContents(), StockOnly);
    }

    // Alpine loaded and driven.
    void loadAndDriveAlpine()
    {
        ASSERT_EQ(load("Alpine").outcome, LoadPass::Outcome::Finished);
        put(slotSaves() + "\\one.sav", "one");
        put(slotSaves() + "\\two.sav", "two");
        put(slotSaves() + "\\notes.txt", "not a save");
        put(slot() + "\\ACTIVITIES\\run.act", "edited run");
        put(slot() + "\\ACTIVITIES\\New.act", "new act");
        put(slot() + "\\PATHS\\New.pat", "new pat");
        put(slot() + "\\WORLD\\user.w", "user's");
    }

    LoadPass::Result load(const QString& key)
    {
        Globals::LoadZip = key;
        return LoadPass::run(m_bar, {});
    }

    void simulatorFile(const QString& relative, const QByteArray& bytes) const
    {
        put(simulator() + '\\' + QString(relative).replace('/', '\\'), bytes);
    }

    QString slotSaves() const { return LoadSlot::savesFolder(simulator()); }

    Contents slotContents() const { return contents(m_simulator.nativePath("ROUTES/Sorvn-route")); }

    // A library folder of Alpine's, "path = bytes" per file.
    Contents alpineLibrary(const QString& tail) const
    {
        return contents(programFile("routes/" + tail + "/Alpine"));
    }

    static Contents contents(const QString& nativeFolder)
    {
        Contents lines;
        QDirIterator it(nativeFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : "<unreadable>";
            lines.append(QDir(nativeFolder).relativeFilePath(path) + " = " + QString::fromUtf8(bytes));
        }
        lines.sort();
        return lines;
    }

    QString loaded() const
    {
        return ReadINI(LibraryIndex::Current, LibraryIndex::Loaded, "unset", ProgramFolder::indexFile());
    }

    QStringList undoList(const QString& file) const { return UndoLists::read(file); }

    QStringList inSlot(const QStringList& relatives) const
    {
        QStringList paths;
        for (const QString& relative : relatives)
            paths.append(slot() + '\\' + relative);
        return paths;
    }

    // Alpine's state after Bravo was loaded over it: the slot's saved games
    // only, and the activities and paths as the user left them.
    void expectAlpineStateInLibrary() const
    {
        EXPECT_EQ(alpineLibrary("Saves"), (Contents { "one.sav = one", "two.sav = two" }));
        EXPECT_EQ(alpineLibrary("activities/activities"),
            (Contents { "New.act = new act", "Run.act = edited run" }));
        EXPECT_EQ(
            alpineLibrary("activities/paths"), (Contents { "New.pat = new pat", "Run.pat = shipped path" }));
    }

    // Bravo as one uninterrupted load over the driven Alpine leaves it.
    void expectBravoLoadedOverAlpine() const
    {
        expectAlpineStateInLibrary();
        // Alpine's saves left the simulator once they were in the library;
        // the folder now holds Bravo's, of which it has none.
        EXPECT_EQ(contents(m_simulator.nativePath("SAVES/Sorvn-route")), Contents());
        EXPECT_EQ(slotContents(), SlotWithBravo);
        EXPECT_EQ(undoList(UndoLists::currentFile()),
            inSlot({ "bravo.trk", "tiles\\-2.t", "world\\w-2.w", "shapes\\signal.s" }));
        EXPECT_EQ(undoList(UndoLists::defaultFile()), inSlot({ "shapes\\hv-bak-signal.s" }));
        EXPECT_EQ(loaded(), "Bravo");
    }

    BarRecorder m_bar;
};

TEST_F(LoadScenarioTest, LoadingBravoOverADrivenAlpineHandsAlpineBackAndPutsTheStockFilesBack)
{
    importAndSetUp();
    loadAndDriveAlpine();
    ASSERT_EQ(
        undoList(UndoLists::defaultFile()), inSlot({ "textures\\hv-bak-track.ace", "hv-bak-tsection.dat" }));

    const LoadPass::Result result = load("Bravo");

    EXPECT_EQ(result.outcome, LoadPass::Outcome::Finished);
    expectBravoLoadedOverAlpine();
}

TEST_F(LoadScenarioTest, LoadingAlpineAgainPutsItsFilesBackAndKeepsItsStateInTheLibrary)
{
    importAndSetUp();
    loadAndDriveAlpine();
    ASSERT_EQ(load("Bravo").outcome, LoadPass::Outcome::Finished);

    const LoadPass::Result result = load("Alpine");

    EXPECT_EQ(result.outcome, LoadPass::Outcome::Finished);
    expectAlpineStateInLibrary();
    // The library's activities, as the user left them, replace the archive's.
    EXPECT_EQ(slotContents(),
        (Contents {
            "ACTIVITIES/New.act = new act",
            "ACTIVITIES/Run.act = edited run",
            "Alpine.trk = Tr_RouteFile (\r\n\tName ( \"Alpine Line\" )\r\n)\r\n",
            "PATHS/New.pat = new pat",
            "PATHS/Run.pat = shipped path",
            "SHAPES/signal.s = stock signal",
            "TEXTURES/hv-bak-track.ace = stock track",
            "TEXTURES/track.ace = alpine track",
            "TILES/-1.t = alpine tile",
            "WORLD/user.w = user's",
            "WORLD/w-1.w = alpine world",
            "hv-bak-tsection.dat = stock tsection",
            "tsection.dat = alpine tsection",
        }));
    EXPECT_EQ(contents(m_simulator.nativePath("SAVES/Sorvn-route")),
        (Contents { "one.sav = one", "two.sav = two" }));
    EXPECT_EQ(loaded(), "Alpine");
}

// Alpine with entry names in Czech, Cyrillic and Japanese, one of them over
// a file the slot already holds (named in other capitals), on a simulator
// installed in a folder named in those scripts too: the undo lists keep
// every name as it was placed, so loading Bravo takes all of Alpine's files
// out of the slot and puts the slot's own file back.
class ForeignNamesLoadTest : public LoadScenarioTest {
protected:
    ForeignNamesLoadTest()
        : LoadScenarioTest("Hry\\Železniční simulátor Поезд 鉄道")
    {
        putProgramFile("downloaded_routes/Alpine.zip",
            alpine()
                .file("alpine/world/Žilina.w", "zilina")
                .file("alpine/shapes/Вокзал.s", "vokzal")
                .file("alpine/shapes/駅.s", "eki")
                .build());
    }

    QString station() const { return slot() + "\\SHAPES\\вокзал.s"; }
};

TEST_F(ForeignNamesLoadTest, EveryFileOfAlpineIsUndoneAtTheNextLoad)
{
    importAndSetUp();
    put(station(), "slot's own");
    loadAndDriveAlpine();
    ASSERT_EQ(bytes(station()), std::optional<QByteArray>("vokzal"));
    const QStringList placed = undoList(UndoLists::currentFile());
    for (const QString& line : inSlot({ "world\\žilina.w", "shapes\\вокзал.s", "shapes\\駅.s" }))
        EXPECT_TRUE(placed.contains(line)) << line.toStdString();
    EXPECT_EQ(undoList(UndoLists::defaultFile()),
        inSlot({ "textures\\hv-bak-track.ace", "hv-bak-tsection.dat", "shapes\\hv-bak-вокзал.s" }));

    ASSERT_EQ(load("Bravo").outcome, LoadPass::Outcome::Finished);

    Contents expected = SlotWithBravo;
    expected.append("SHAPES/вокзал.s = slot's own");
    expected.sort();
    EXPECT_EQ(slotContents(), expected);
    EXPECT_EQ(loaded(), "Bravo");
}

// The simulator's generated terrain while Alpine is driven.
const QStringList AlpineTerrain { "t1_e.raw", "t1_n.raw", "t2_e.raw", "t2_n.raw", "t3_e.raw", "t3_n.raw",
    "t4_e.raw" };

// Alpine with its consists and a custom script that puts its own horn over
// the slot's: the consists, the script and the terrain the simulator
// generates each follow Alpine out of the slot and back into it.
class LoadScenarioWithExtrasTest : public LoadScenarioTest {
protected:
    LoadScenarioWithExtrasTest()
    {
        putProgramFile("downloaded_routes/Alpine.zip",
            alpine()
                .file("alpine/trains/consists/Alpine Express.con", "alpine express")
                .file("alpine/trains/consists/Shared.con", "alpine's shared")
                .file("alpine/horn/horn.wav", "alpine horn")
                .build());
        simulatorFile("TRAINS/CONSISTS/Shared.con", "simulator's shared");
        // Add Routes names the route's script folder after the route.
        put(ProgramFolder::miscInfo() + "\\custom_scripts\\Alpine\\custom.cst",
            "copy \\horn\\, \\SOUND\\ ! horn.wav\r\n");
    }

    QString consist(const QString& name) const { return simulator() + "\\TRAINS\\CONSISTS\\" + name; }
    QString horn() const { return slot() + "\\SOUND\\horn.wav"; }
    QString hornBackup() const { return slot() + "\\SOUND\\hv-bak-horn.wav"; }
    QString tile(const QString& name) const { return slot() + "\\TILES\\" + name; }

    // The file names the route's terrain cache holds, sorted.
    static QStringList cacheEntries(const QString& routeKey)
    {
        ZipReader reader;
        reader.setInputFile(TerrainCache::file(routeKey));
        if (!reader.readZip())
            return { "<no cache>" };
        QStringList names;
        for (int i = 0; i < reader.entryCount(); ++i)
            names.append(reader.entry(i).section('\\', -1));
        names.sort();
        return names;
    }
};

TEST_F(LoadScenarioWithExtrasTest, ConsistsScriptAndTerrainFollowAlpineOutOfTheSlotAndBack)
{
    importAndSetUp();
    ASSERT_EQ(
        ReadINI("Alpine", "Script", "none", ProgramFolder::settingsFolder() + "\\scripts.ini"), "Alpine");
    put(horn(), "stock horn");
    Globals::ConsistInstalled = false;

    loadAndDriveAlpine();
    EXPECT_TRUE(Globals::ConsistInstalled);
    EXPECT_EQ(bytes(consist("Alpine Express.con")), std::optional<QByteArray>("alpine express"));
    EXPECT_EQ(bytes(consist("Shared.con")), std::optional<QByteArray>("simulator's shared"));
    EXPECT_EQ(bytes(horn()), std::optional<QByteArray>("alpine horn"));
    EXPECT_EQ(bytes(hornBackup()), std::optional<QByteArray>("stock horn"));
    for (const QString& name : AlpineTerrain)
        put(tile(name), name.toUtf8());

    ASSERT_EQ(load("Bravo").outcome, LoadPass::Outcome::Finished);
    EXPECT_EQ(cacheEntries("Alpine"), AlpineTerrain);
    for (const QString& name : AlpineTerrain)
        EXPECT_FALSE(exists(tile(name))) << name.toStdString();
    EXPECT_EQ(bytes(horn()), std::optional<QByteArray>("stock horn"));
    EXPECT_FALSE(exists(hornBackup()));

    ASSERT_EQ(load("Alpine").outcome, LoadPass::Outcome::Finished);
    for (const QString& name : AlpineTerrain)
        EXPECT_EQ(bytes(tile(name)), std::optional(name.toUtf8())) << name.toStdString();
    EXPECT_EQ(bytes(horn()), std::optional<QByteArray>("alpine horn"));
    EXPECT_EQ(bytes(hornBackup()), std::optional<QByteArray>("stock horn"));
    EXPECT_EQ(bytes(consist("Shared.con")), std::optional<QByteArray>("simulator's shared"));
}

} // namespace
