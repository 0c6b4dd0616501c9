#pragma once

#include "support/LoaderTest.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/ZipReader.h"
#include "core/loader/CleanPass.h"
#include "core/loader/LoadPass.h"
#include "core/loader/TerrainCache.h"
#include "core/loader/UndoLists.h"
#include "core/manager/AddRoutesPrePass.h"
#include "core/manager/ImportPass.h"
#include "support/LoadRecord.h"
#include "support/ZipBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <utility>

// Two routes from download to slot and back: both imported through Add
// Routes, the slot set up by Clean, Alpine loaded and driven (saved games,
// an edited and a new activity, a file of the user's own), then Bravo loaded
// over it, then Alpine again.

inline const QByteArray StockTrack = "stock track";
inline const QByteArray StockSection = "stock tsection";
inline const QByteArray StockSignal = "stock signal";

// Alpine sits in a folder of its own and overwrites two stock files of the
// slot; Bravo sits at the archive's top and overwrites a third.
inline ZipBuilder alpine()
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

inline ZipBuilder bravo()
{
    return ZipBuilder()
        .file("Bravo.trk", "Tr_RouteFile (\r\n\tName ( \"Bravo Line\" )\r\n)\r\n")
        .file("tiles/-2.t", "bravo tile")
        .file("world/w-2.w", "bravo world")
        .file("shapes/signal.s", "bravo signal");
}

// The slot's files, "path = bytes", sorted, in the letter case they have on
// disk: folders as the slot was built, file names as the archive stores them;
// the identity of a load as withLoadIdShown shows it.
using Contents = QStringList;

inline const Contents StockOnly {
    "SHAPES/signal.s = stock signal",
    "TEXTURES/track.ace = stock track",
    "tsection.dat = stock tsection",
};

// After Alpine was driven and Bravo loaded over it: every stock file Alpine
// overwrote is back, Bravo's own backup holds the stock signal, and the file
// the user made stays, as it was never the load's; the load's record names
// Bravo, its identity and the files it placed with their sizes, and that it
// lent the slot no state of Bravo's.
inline const Contents SlotWithBravo {
    "Bravo.trk = Tr_RouteFile (\r\n\tName ( \"Bravo Line\" )\r\n)\r\n",
    "SHAPES/hv-bak-signal.s = stock signal",
    "SHAPES/signal.s = bravo signal",
    "Sorvane-loaded.bk = [Current]\r\nLoaded=Bravo\r\nLoadId=<id>\r\n[Placed]\r\n1=\"43,bravo.trk\"\r\n"
    "2=\"10,tiles\\-2.t\"\r\n3=\"11,world\\w-2.w\"\r\n4=\"12,shapes\\signal.s\"\r\n[Lent]\r\n",
    "TEXTURES/track.ace = stock track",
    "TILES/-2.t = bravo tile",
    "WORLD/user.w = user's",
    "WORLD/w-2.w = bravo world",
    "tsection.dat = stock tsection",
};

// Alpine's saves folder as the user left it: two games and a note.
inline const Contents AlpineSaves { "Kobenhavn run.txt = notes on the run", "one.sav = one",
    "two.sav = two" };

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
        put(slotSaves() + "\\Kobenhavn run.txt", "notes on the run");
        put(slot() + "\\ACTIVITIES\\run.act", "edited run");
        put(slot() + "\\ACTIVITIES\\New.act", "new act");
        put(slot() + "\\PATHS\\New.pat", "new pat");
        put(slot() + "\\WORLD\\user.w", "user's");
    }

    LoadPass::Result load(const QString& key)
    {
        ProgramState::current().LoadZip = key;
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
            const QByteArray bytes
                = file.open(QIODevice::ReadOnly) ? withLoadIdShown(file.readAll()) : "<unreadable>";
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
    // with the user's notes beside them, and the activities and paths as the
    // user left them.
    void expectAlpineStateInLibrary() const
    {
        EXPECT_EQ(alpineLibrary("Saves"), AlpineSaves);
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

// The simulator's generated terrain while Alpine is driven.
inline const QStringList AlpineTerrain { "t1_e.raw", "t1_n.raw", "t2_e.raw", "t2_n.raw", "t3_e.raw",
    "t3_n.raw", "t4_e.raw" };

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

    // Alpine loaded and driven, with a stock horn in the slot for its script
    // to replace and the terrain the simulator generated meanwhile.
    void driveAlpineWithItsExtras()
    {
        put(horn(), "stock horn");
        loadAndDriveAlpine();
        for (const QString& name : AlpineTerrain)
            put(tile(name), name.toUtf8());
    }

    // Everything the program folder and the simulator hold: every folder,
    // every file with its bytes, a terrain cache by the files it keeps.
    Contents world() const
    {
        const QString root = m_temp.path();
        Contents lines;
        QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(root).relativeFilePath(path);
            if (it.fileInfo().isDir()) {
                lines.append(relative + '/');
            } else if (path.endsWith(".svc")) {
                lines.append(relative + " keeps " + cachedNames(path.section('/', -1).chopped(4)).join(", "));
            } else {
                QFile file(path);
                lines.append(relative + " = "
                    + QString::fromUtf8(
                        file.open(QIODevice::ReadOnly) ? withLoadIdShown(file.readAll()) : "<unreadable>"));
            }
        }
        lines.sort();
        return lines;
    }

    // Nothing of the user's is lost, wherever a pass stopped: Alpine's
    // saved games and activities are in the slot while the index names
    // Alpine, else in the library; in either when the index had lost its
    // name before the pass. Unless the slot is being built afresh from the
    // simulator's own files, Alpine's terrain is in the slot or its cache,
    // and every stock file the loads replaced is in its place or in a backup
    // that the undo list names.
    void expectNothingLost(bool slotRebuilt, bool indexLost = false) const
    {
        const bool alpineInSlot = loaded() == "Alpine";
        const auto state = [&](const QString& inSlot, const QString& inLibrary) {
            const bool slotHolds = alpineInSlot || (indexLost && exists(inSlot));
            return bytes(slotHolds ? inSlot : library() + '\\' + inLibrary);
        };
        // Saves set aside while the route was handed back come back with it.
        for (const auto& [name, game] : { std::pair { "one.sav", "one" }, { "two.sav", "two" },
                 { "Kobenhavn run.txt", "notes on the run" } }) {
            const QString returned = LoadSlot::returnedSavesFolder(simulator()) + '\\' + name;
            EXPECT_TRUE(state(slotSaves() + '\\' + name, QStringLiteral("Saves\\Alpine\\") + name) == game
                || (alpineInSlot && bytes(returned) == game))
                << name;
        }
        EXPECT_EQ(
            state(slot() + "\\ACTIVITIES\\run.act", "activities\\activities\\Alpine\\run.act"), "edited run");
        EXPECT_EQ(
            state(slot() + "\\ACTIVITIES\\New.act", "activities\\activities\\Alpine\\New.act"), "new act");
        EXPECT_EQ(state(slot() + "\\PATHS\\New.pat", "activities\\paths\\Alpine\\New.pat"), "new pat");

        if (slotRebuilt)
            return;
        const QStringList cached = cachedNames("Alpine");
        for (const QString& name : AlpineTerrain)
            EXPECT_TRUE(exists(tile(name)) || cached.contains(name)) << name.toStdString();

        const QStringList backups = undoList(UndoLists::defaultFile());
        const auto keptInBackup = [&](const QString& relative, const QByteArray& stock) {
            const QString backup = UndoLists::backupPath(slot() + '\\' + relative);
            return bytes(backup) == stock && backups.contains(backup, Qt::CaseInsensitive);
        };
        const struct {
            const char* relative;
            QByteArray stock;
        } stockFiles[] = { { "tsection.dat", StockSection }, { "textures\\track.ace", StockTrack },
            { "shapes\\signal.s", StockSignal }, { "SOUND\\horn.wav", "stock horn" } };
        for (const auto& file : stockFiles) {
            EXPECT_TRUE(
                bytes(slot() + '\\' + file.relative) == file.stock || keptInBackup(file.relative, file.stock))
                << file.relative;
        }
    }
};
