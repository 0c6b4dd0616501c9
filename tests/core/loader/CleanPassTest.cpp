/*
 * Tests for CleanPass::run, which rebuilds the route slot ROUTES/Sorvn-route from the simulator's
 * stock files and hands the slot's saved games and activities back to the library. The fixture
 * builds a simulator with stock files, a slot left by a load of Alpine, and the library files that
 * load wrote. Each test runs the pass with a BarRecorder and a bar range. It then checks the
 * Outcome, the bar, the slot tree, where the saved games went, the index's Loaded value and the
 * ProgramState flags. Faults come from FileSystem::FailingOperation, and DiskSnapshot puts the
 * temp folder back between rows.
 */
#include "core/loader/CleanPass.h"
#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/LoadGate.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/WinPath.h"
#include "core/loader/LoadedRouteProof.h"
#include "core/loader/SlotRebuild.h"
#include "core/loader/StockFileList.h"
#include "support/BarRecorder.h"
#include "support/DiskSnapshot.h"
#include "support/InstalledProgramTest.h"
#include "support/LoadRecord.h"
#include "support/UnreadableFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

using CleanPass::Outcome;

// Paths relative to the program folder, as putProgramFile takes them. MiscInfo holds the shipped
// copy list and the shipped undo lists; Settings holds the undo lists in use and the Clean's
// record clean.ini.
const QString MiscInfo = QStringLiteral("resources/Do_Not_Delete!/misc_info/");
const QString Settings = QStringLiteral("resources/Do_Not_Delete!/");

// Files below a native folder, relative and sorted; folders end in "/".
QStringList tree(const QString& folder)
{
    QStringList entries;
    // Hidden entries are included and Subdirectories makes the walk recursive. NoDotAndDotDot
    // keeps "." and ".." out, so the root never lists itself.
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The trailing "/" lets an empty folder show up and keeps it apart from a file of the same
        // name.
        entries += QDir(folder).relativeFilePath(path)
            + (it.fileInfo().isDir() ? QStringLiteral("/") : QString());
    }
    // QDirIterator's order depends on the file system, so sorting makes lists comparable. The sort
    // is case-sensitive: capitals come first, so "ENVFILES/TEXTURES/" sorts before "Extras/".
    entries.sort();
    return entries;
}

// A simulator with stock files to copy and a slot left over from a load of
// Alpine, with the load's record of it, which the library still holds.
class CleanPassTest : public InstalledProgramTest {
protected:
    CleanPassTest()
    {
        ProgramFolderTree::createFolders();
        // Only the "Path" and "Train.exe" keys are written;
        // UnusableSimulatorFolderStopsBeforeAnythingIsTouched writes Path alone.
        putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        // The index says Alpine is loaded. A finished Clean is expected to set Loaded to
        // LibraryIndex::NoData.
        putIndex("[Current]\r\nLoaded=Alpine\r\nZip=Alpine\r\nTemp=Alpine Pass\r\n");
        putProgramFile("routes/Alpine.svz", "PK");
        // Of these lines, the first test expects only tsection.dat, track.ace and grass.ace in the
        // slot. lower.ace stays out although the simulator has it, because its lower-case "routes"
        // prefix differs. missing.ace and unlisted.s have no simulator file, and the last line
        // climbs out with "..". Lookup ignores letter case: "Routes\USA1\Textures" finds
        // ROUTES/USA1/TEXTURES.
        putProgramFile(MiscInfo + "copyfiles.hvl",
            "TEMPLATE\\tsection.dat\r\n"
            "Routes\\USA1\\Textures\\track.ace\r\n"
            "Routes\\EUROPE1\\TERRTEX\\grass.ace\r\n"
            "Routes\\USA1\\Textures\\missing.ace\r\n"
            "routes\\USA1\\Textures\\lower.ace\r\n"
            "Global\\Shapes\\unlisted.s\r\n"
            "Routes\\USA1\\..\\..\\train.exe\r\n");
        // The shipped undo lists. A finished Clean is expected to copy them over the placed lists
        // written just below.
        putProgramFile(MiscInfo + "current.hvl", "shipped current\r\n");
        putProgramFile(MiscInfo + "default.hvl", "shipped default\r\n");
        // A finished Clean is expected to copy this file to Sorvane_Extras/EnvFiles/sun.env in the
        // simulator.
        putProgramFile(MiscInfo + "env_defaults/EnvFiles/sun.env", "env");
        putProgramFile(Settings + "current.hvl", "C:\\placed\r\n");
        putProgramFile(Settings + "default.hvl", "C:\\hv-bak-placed\r\n");
        // The library's earlier saves for Alpine. With the load's record they are replaced by the
        // slot's saves; without it the slot's saves are added beside them.
        putProgramFile("routes/Saves/Alpine/old.sav", "old");

        simulatorFile("TEMPLATE/tsection.dat");
        simulatorFile("ROUTES/USA1/TEXTURES/track.ace");
        simulatorFile("ROUTES/USA1/TEXTURES/lower.ace");
        simulatorFile("ROUTES/Europe1/TERRTEX/grass.ace");
        simulatorFile("GLOBAL/SHAPES/signal.s");
        simulatorFile("GLOBAL/TEXTURES/signal.ace");
        simulatorFile("Sorvane_Extras/EnvFiles/old.env");
        // The slot's own content. None of it is in BuiltSlot, so a Clean must remove it.
        simulatorFile("ROUTES/Sorvn-route/WORLD/w-1.w");
        simulatorFile("ROUTES/Sorvn-route/ACTIVITIES/driven.act");
        // Saved games of the slot. They differ in bytes, so the tests can tell which copy ended
        // where.
        simulatorFile("SAVES/Sorvn-route/a.sav", "a");
        simulatorFile("SAVES/Sorvn-route/b.sav", "b");
        simulatorFile("SAVES/Sorvn-route/Kobenhavn run.txt", "notes");
        // recordLoad writes the load's proof that the slot holds Alpine; the SavedGamesGoBack test
        // swaps it for LoadedRouteProof::forget.
        EXPECT_TRUE(recordLoad(m_simulator.path(), "Alpine"));
    }

    // Creates parent folders first. The ASSERT_TRUE leaves only this helper on failure, not the
    // calling test.
    void simulatorFile(const QString& relative, const QByteArray& bytes = "x") const
    {
        const QString path = m_simulator.nativePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    bool simulatorHas(const QString& relative) const
    {
        return QFileInfo::exists(m_simulator.nativePath(relative));
    }
    QStringList slot() const { return tree(m_simulator.nativePath("ROUTES/Sorvn-route")); }
    // The "missing" default keeps an absent key apart from LibraryIndex::NoData.
    QString loaded() const
    {
        return ReadINI(LibraryIndex::Current, LibraryIndex::Loaded, "missing", ProgramFolder::indexFile());
    }

    // Records every maximum, value, colour and caption the pass gives the bar. Tests that run the
    // pass again reset it to a fresh BarRecorder.
    BarRecorder m_bar;
};

// The slot tree a finished Clean is expected to leave, in tree()'s sort order. It holds the
// skeleton folders, the three listed stock files and signal.s and signal.ace from the simulator's
// GLOBAL folders. WORLD/w-1.w and ACTIVITIES/driven.act are gone.
const QStringList BuiltSlot {
    "ACTIVITIES/",
    "ENVFILES/",
    "ENVFILES/TEXTURES/",
    "Extras/",
    "LO_TILES/",
    "PATHS/",
    "SERVICES/",
    "SHAPES/",
    "SHAPES/signal.s",
    "SOUND/",
    "TD/",
    "TERRTEX/",
    "TERRTEX/SNOW/",
    "TERRTEX/grass.ace",
    "TEXTURES/",
    "TEXTURES/AUTUMN/",
    "TEXTURES/AUTUMNSNOW/",
    "TEXTURES/NIGHT/",
    "TEXTURES/SNOW/",
    "TEXTURES/SPRING/",
    "TEXTURES/SPRINGSNOW/",
    "TEXTURES/WINTER/",
    "TEXTURES/WINTERSNOW/",
    "TEXTURES/signal.ace",
    "TEXTURES/track.ace",
    "TILES/",
    "TRAFFIC/",
    "TUTOR/",
    "WORLD/",
    "tsection.dat",
};

} // namespace

TEST_F(CleanPassTest, RebuildsTheSlotFromStockFilesAndHandsTheLoadedRouteBack)
{
    int repaints = 0;
    // The third argument is called on each repaint; a full Clean is expected to repaint twice.
    const Outcome outcome = CleanPass::run(m_bar, { 0, 100 }, [&] { ++repaints; });

    EXPECT_EQ(outcome, Outcome::Finished);
    EXPECT_EQ(slot(), BuiltSlot) << "the old route is gone; only listed files with the right prefix came";
    EXPECT_EQ(repaints, 2);
    EXPECT_EQ(m_bar.maximum, SlotRebuild::StockCopyMaximum);
    // Three listed files are copied, so the bar steps 1, 2, 3 and then jumps to StockCopyMaximum.
    EXPECT_EQ(m_bar.values, (QList<int> { 1, 2, 3, SlotRebuild::StockCopyMaximum }))
        << "one step per listed file found";
    EXPECT_EQ(m_bar.colour, BarColor::Green);
    EXPECT_EQ(m_bar.caption(), CleanPass::FinishedCaption);
    EXPECT_TRUE(ProgramState::current().CleanDone);

    // The slot's saves replace old.sav under the recorded route, and names with spaces survive the
    // move.
    EXPECT_EQ(
        tree(programFile("routes/Saves/Alpine")), (QStringList { "Kobenhavn run.txt", "a.sav", "b.sav" }));
    EXPECT_EQ(programBytes("routes/Saves/Alpine/Kobenhavn run.txt"), "notes");
    EXPECT_FALSE(simulatorHas("SAVES/Sorvn-route"));
    // The slot's activity is filed under the library's activities for Alpine.
    EXPECT_EQ(programBytes("routes/activities/activities/Alpine/driven.act"), "x");
    EXPECT_EQ(loaded(), LibraryIndex::NoData);
    EXPECT_EQ(programBytes(Settings + "current.hvl"), "shipped current\r\n");
    EXPECT_EQ(programBytes(Settings + "default.hvl"), "shipped default\r\n");
    EXPECT_TRUE(simulatorHas("Sorvane_Extras/EnvFiles/sun.env"));
}

// The slot's games go back to the library under the route the load's record
// names, whether or not its archive is still there. Without the record (a
// slot loaded before records were kept) nothing proves the route: the games
// are added to the named route's, or, with nothing loaded by the index, are
// a route's the index lost: this undo list names none, so they are kept in
// a folder of their own.
TEST_F(CleanPassTest, SavedGamesGoBackEvenWhenTheArchiveIsGoneOrTheIndexNamesNoRoute)
{
    const struct {
        const char* name;
        QByteArray index;
        bool recorded;
        Outcome outcome;
        QStringList librarySaves;
        QStringList keptApart;
    } cases[] = {
        { "archive gone", "[Current]\r\nLoaded=Alpine\r\n", true, Outcome::Finished,
            { "Kobenhavn run.txt", "a.sav", "b.sav" }, {} },
        { "archive gone, no record", "[Current]\r\nLoaded=Alpine\r\n", false, Outcome::FinishedUnrecordedKept,
            { "Kobenhavn run.txt", "a.sav", "b.sav", "old.sav" }, {} },
        { "nothing loaded", "[Current]\r\nLoaded=No Data!\r\n", false, Outcome::FinishedUnrecordedKept,
            { "old.sav" },
            { "Saves/", "Saves/Kobenhavn run.txt", "Saves/a.sav", "Saves/b.sav", "activities/",
                "activities/driven.act", "paths/", "services/", "traffic/" } },
    };
    // All three cases run with Alpine's archive gone.
    QFile::remove(programFile("routes/Alpine.svz"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each run moves the saves away, so every case puts back the slot's files and the
        // library's old.sav and clears the unclaimed folder.
        QDir(programFile("routes/Saves/Alpine")).removeRecursively();
        QDir(programFile("routes/unclaimed")).removeRecursively();
        putProgramFile("routes/Saves/Alpine/old.sav", "old");
        simulatorFile("ROUTES/Sorvn-route/ACTIVITIES/driven.act");
        simulatorFile("SAVES/Sorvn-route/a.sav", "a");
        simulatorFile("SAVES/Sorvn-route/b.sav", "b");
        simulatorFile("SAVES/Sorvn-route/Kobenhavn run.txt", "notes");
        putIndex(c.index);
        // With no record, LoadedRouteProof::forget drops the one the fixture wrote.
        ASSERT_TRUE(c.recorded ? recordLoad(m_simulator.path(), "Alpine")
                               : LoadedRouteProof::forget(m_simulator.path()));
        // A set CleanDone would make the run only show its end, as
        // AFinishedCleanOnlyShowsItsEndAgain shows.
        ProgramState::current().CleanDone = false;

        EXPECT_EQ(CleanPass::run(m_bar, { 0, 100 }), c.outcome);

        EXPECT_EQ(tree(programFile("routes/Saves/Alpine")), c.librarySaves);
        EXPECT_FALSE(simulatorHas("SAVES/Sorvn-route/a.sav"));
        EXPECT_FALSE(simulatorHas("SAVES/Sorvn-route/Kobenhavn run.txt"));
        // The test does not fix the name of the folder kept apart, so it reads whichever single
        // folder lies in routes/unclaimed.
        const QStringList apart
            = QDir(programFile("routes/unclaimed")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        EXPECT_EQ(apart.isEmpty() ? QStringList() : tree(programFile("routes/unclaimed/" + apart.first())),
            c.keptApart);
        // Keeping unrecorded saves still finishes, but the bar turns amber instead of green.
        EXPECT_EQ(m_bar.colour, c.outcome == Outcome::Finished ? BarColor::Green : BarColor::Amber);
        EXPECT_EQ(loaded(), LibraryIndex::NoData);
    }
}

TEST_F(CleanPassTest, SavedGamesThatCannotBeCopiedStopItBeforeTheSlotGoes)
{
    QFile::remove(programFile("routes/Alpine.svz"));

    {
        // Fails the first copy. The caption below shows that the first copy tried is a.sav in the
        // slot's saves folder.
        FileSystem::FailingOperation fault(FileSystem::Operation::Copy, 1);
        EXPECT_EQ(CleanPass::run(m_bar, { 0, 100 }), Outcome::Stopped);
    }

    EXPECT_EQ(m_bar.caption(),
        QStringLiteral("The saved games of Alpine could not be handed back to the library (stopped at %1).")
            .arg(WinPath::forDisplay(WinPath::join(LoadSlot::savesFolder(m_simulator.path()), "a.sav"))));
    EXPECT_EQ(m_bar.colour, BarColor::Red);
    EXPECT_FALSE(ProgramState::current().CleanDone);
    // A stopped hand-back leaves everything as it was: library saves, slot saves, and Alpine still
    // loaded.
    EXPECT_EQ(tree(programFile("routes/Saves/Alpine")), QStringList { "old.sav" });
    EXPECT_TRUE(simulatorHas("SAVES/Sorvn-route/a.sav"));
    EXPECT_TRUE(simulatorHas("SAVES/Sorvn-route/b.sav"));
    EXPECT_EQ(loaded(), QStringLiteral("Alpine"));
}

// The Clean's record of itself: one that cannot be written stops it before
// the state goes back or the slot goes; one that cannot be deleted once the
// slot is whole stops it red too, and the slot stays unset until a Clean
// gets rid of it. Either way the bar names the record.
TEST_F(CleanPassTest, ARecordOfTheCleanThatFailsStopsItAndIsNamed)
{
    using FileSystem::Operation;
    const struct {
        const char* label;
        Operation kind;
        bool first; // else the last of its kind
    } rows[] = {
        { "first write", Operation::Write, true },
        { "last delete", Operation::Delete, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        int calls = 0;
        {
            // Each row first does a full run with a FailingOperation given no call number, to
            // count the calls of its kind. It keeps the built slot, then restores the disk and
            // state for the failing run.
            const DiskSnapshot before(m_temp.path());
            const QStringList arranged = slot();
            ProgramState::reset();
            {
                FileSystem::FailingOperation counter(row.kind);
                ASSERT_EQ(CleanPass::run(m_bar, {}), Outcome::Finished);
                calls = counter.calls();
            }
            const QStringList built = slot();
            before.restore();
            ProgramState::reset();
            m_bar = BarRecorder();
            {
                // Fails either the first call of the kind or the last one counted, for example the
                // last delete of the clean run.
                FileSystem::FailingOperation failing(row.kind, row.first ? 1 : calls);
                EXPECT_EQ(CleanPass::run(m_bar, {}), Outcome::Stopped);
            }
            EXPECT_EQ(m_bar.colour, BarColor::Red);
            EXPECT_TRUE(m_bar.caption().contains(WinPath::forDisplay(ProgramFolder::settingsFolder())))
                << m_bar.caption().toStdString();
            // A failed first write leaves the load, its saves and the slot as arranged. A failed
            // last delete leaves the built slot but not set up.
            if (row.first) {
                EXPECT_EQ(loaded(), QStringLiteral("Alpine"));
                EXPECT_TRUE(simulatorHas("SAVES/Sorvn-route/a.sav"));
                EXPECT_EQ(slot(), arranged);
            } else {
                EXPECT_EQ(slot(), built);
                EXPECT_FALSE(LoadSlot::isSetUp(m_simulator.path()));
            }
            // A following run must finish and set the slot up. The disk is then restored for the
            // next row.
            ProgramState::reset();
            m_bar = BarRecorder();
            EXPECT_EQ(CleanPass::run(m_bar, {}), Outcome::Finished) << m_bar.caption().toStdString();
            EXPECT_TRUE(LoadSlot::isSetUp(m_simulator.path()));
            before.restore();
        }
    }
}

// A Clean cut short belongs to its simulator however the folder is spelt:
// pointed at it again through another spelling (a trailing backslash, "/"
// separators, the native path, a drive of the Wine prefix, a path through a
// link), the user finds its slot not set up, and a Clean of another
// simulator run meanwhile leaves that alone. The load goes only once a Clean
// of it has finished.
TEST_F(CleanPassTest, ACleanCutShortIsKnownInEverySpellingOfItsSimulatorOnly)
{
    // Wine's own drive Z: is the whole disk.
    m_temp.createFolder("prefix/dosdevices");
    // Z: in the Wine prefix links to "/", so "Z:" plus the native path names the same folder.
    ASSERT_TRUE(QFile::link("/", m_temp.nativePath("prefix/dosdevices/z:")));
    WinPath::setWinePrefix(m_temp.nativePath("prefix"));
    // The guard's destructor undoes the drive mapping on every exit, including the ASSERT failures
    // and the early return below.
    const struct Unmap {
        ~Unmap() { WinPath::resetDriveMapping(); }
    } unmap;
    m_temp.createFolder("links");
    // A link to the simulator's drive C gives a spelling that reaches the folder through the link.
    ASSERT_TRUE(QFile::link(m_simulator.nativeDriveC(), m_temp.nativePath("links/c")));
    const SimulatorFixture other(m_temp, "Games\\Other Simulator");
    const QString a = m_simulator.path();
    const QString native = m_simulator.nativePath();
    // For example, a + "\\" adds a trailing backslash, and the replace turns every backslash in a
    // into "/".
    const QString spellings[] = {
        a + "\\",
        QString(a).replace(u'\\', u'/'),
        native,
        "Z:" + QString(native).replace(u'/', u'\\'),
        m_temp.nativePath("links/c/") + QString(SimulatorFixture::DefaultFolder).replace(u'\\', u'/'),
    };
    // Points the settings at a folder and resets the state and the bar, so each run starts fresh.
    const auto pointAt = [this](const QString& simulatorFolder) {
        putSettings("[TrainSim]\r\nPath=" + simulatorFolder.toUtf8() + "\r\nTrain.exe=Yes\r\n");
        ProgramState::reset();
        m_bar = BarRecorder();
    };
    const auto loadGate = [&](const QString& simulatorFolder) {
        pointAt(simulatorFolder);
        return LoadGate::decide({ "Alpine Pass", true }).outcome;
    };
    const DiskSnapshot before(m_temp.path());
    int copies = 0;
    {
        // A first run counts the copies, so the last one, a stock file, can be failed below.
        FileSystem::FailingOperation counter(FileSystem::Operation::Copy);
        ASSERT_EQ(CleanPass::run(m_bar, {}), Outcome::Finished);
        copies = counter.calls();
    }
    for (const QString& spelling : spellings) {
        // Each spelling is tried both as the folder the Clean was cut short in and as the folder
        // asked about afterwards.
        for (const bool cutAsSpelt : { true, false }) {
            const QString cutAs = cutAsSpelt ? spelling : a;
            const QString askedAs = cutAsSpelt ? a : spelling;
            SCOPED_TRACE(("cut short as " + cutAs + ", asked as " + askedAs).toStdString());
            before.restore();
            pointAt(cutAs);
            {
                // The last stock file does not reach the slot.
                FileSystem::FailingOperation cut(FileSystem::Operation::Copy, copies);
                ASSERT_EQ(CleanPass::run(m_bar, {}), Outcome::Stopped);
            }
            EXPECT_EQ(loadGate(askedAs), LoadGate::Outcome::NotSetUp);
            // A Clean of the other simulator must finish and leave the cut-short mark on the first
            // simulator in place.
            pointAt(other.path());
            EXPECT_EQ(CleanPass::run(m_bar, {}), Outcome::Finished);
            EXPECT_EQ(loadGate(askedAs), LoadGate::Outcome::NotSetUp);

            // Only a finished Clean of the same folder makes the load ready again, under either
            // spelling. It also removes clean.ini.
            pointAt(askedAs);
            EXPECT_EQ(CleanPass::run(m_bar, {}), Outcome::Finished) << m_bar.caption().toStdString();
            EXPECT_EQ(slot(), BuiltSlot);
            EXPECT_EQ(loadGate(cutAs), LoadGate::Outcome::Ready);
            EXPECT_EQ(loadGate(other.path()), LoadGate::Outcome::Ready);
            EXPECT_FALSE(QFileInfo::exists(programFile(Settings + "clean.ini")));
            // Stops at the first failing pair so one fault does not repeat for every spelling.
            if (HasFailure())
                return;
        }
    }
}

// Records of Cleans that cannot be read may tell of any simulator's Clean
// cut short: the slot counts as not set up, and a Clean neither replaces
// them nor touches anything else. It stops red, naming the file and what
// the user can do; once that is done, the Clean runs.
TEST_F(CleanPassTest, RecordsOfCleansThatCannotBeReadSayWhatToDo)
{
    const QString record = programFile(Settings + "clean.ini");
    const struct {
        const char* label;
        std::function<bool()> make;
        std::function<bool()> remove;
    } rows[] = {
        { "a folder at its name", [&] { return QDir().mkpath(record + "/mine"); },
            [&] { return QDir(record).removeRecursively(); } },
        { "a file no one can read", [&] { return makeUnreadableFile(record); },
            [&] { return QFile::remove(record); } },
    };
    // An extra slot file makes the arranged slot differ from BuiltSlot, so an untouched slot can
    // be told from a rebuilt one.
    simulatorFile("ROUTES/Sorvn-route/SHAPES/signal.s");
    const DiskSnapshot before(m_temp.path());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        before.restore();
        ASSERT_TRUE(row.make());
        ProgramState::reset();
        m_bar = BarRecorder();
        const QStringList arranged = slot();
        // An unreadable record already makes the slot count as not set up before any run.
        EXPECT_FALSE(LoadSlot::isSetUp(m_simulator.path()));

        EXPECT_EQ(CleanPass::run(m_bar, {}), Outcome::Stopped);

        EXPECT_EQ(m_bar.colour, BarColor::Red);
        EXPECT_EQ(m_bar.caption(),
            QStringLiteral("The record of Cleans cut short could not be read (%1). Remove it, then run Clean "
                           "again.")
                .arg(WinPath::forDisplay(ProgramFolder::cleanRecord())));
        EXPECT_TRUE(QFileInfo::exists(record));
        EXPECT_EQ(slot(), arranged);
        EXPECT_EQ(loaded(), "Alpine");
        EXPECT_TRUE(simulatorHas("SAVES/Sorvn-route/a.sav"));

        // Once the record is gone, the run finishes, sets the slot up and leaves no record.
        ASSERT_TRUE(row.remove());
        ProgramState::reset();
        EXPECT_EQ(CleanPass::run(m_bar, {}), Outcome::Finished) << m_bar.caption().toStdString();
        EXPECT_TRUE(LoadSlot::isSetUp(m_simulator.path()));
        EXPECT_FALSE(QFileInfo::exists(record));
    }
}

TEST_F(CleanPassTest, UnusableSimulatorFolderStopsBeforeAnythingIsTouched)
{
    // A subfolder that does not exist, a relative name and an empty path.
    const QString folders[] = {
        m_simulator.path() + "\\Gone",
        "Train Simulator",
        "",
    };
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        putSettings("[TrainSim]\r\nPath=" + folder.toUtf8() + "\r\n");
        const QStringList before = slot();

        EXPECT_EQ(CleanPass::run(m_bar, { 0, 100 }), Outcome::SimulatorFolderUnusable);

        EXPECT_EQ(m_bar.colour, BarColor::Red);
        EXPECT_EQ(m_bar.caption(), CleanPass::NoSimulatorCaption);
        EXPECT_FALSE(ProgramState::current().CleanDone);
        // Nothing is touched: slot, index, placed undo list and slot saves all stay.
        EXPECT_EQ(slot(), before);
        EXPECT_EQ(loaded(), "Alpine");
        EXPECT_EQ(programBytes(Settings + "current.hvl"), "C:\\placed\r\n");
        EXPECT_TRUE(simulatorHas("SAVES/Sorvn-route/a.sav"));
    }
}

TEST_F(CleanPassTest, AFinishedCleanOnlyShowsItsEndAgain)
{
    ProgramState::current().CleanDone = true;
    const QStringList before = slot();

    // With CleanDone already set, the bar only gets the range's end of 250, and the slot and index
    // stay.
    EXPECT_EQ(CleanPass::run(m_bar, { 12, 250 }), Outcome::Finished);

    EXPECT_EQ(m_bar.values, QList<int> { 250 });
    EXPECT_EQ(m_bar.colour, BarColor::Green);
    EXPECT_EQ(m_bar.caption(), CleanPass::FinishedCaption);
    EXPECT_EQ(slot(), before);
    EXPECT_EQ(loaded(), "Alpine");
}

TEST_F(CleanPassTest, ABrokenLibraryIsReimportedFirstAndCleanedAfter)
{
    ProgramState::current().LibraryBroken = true;
    putProgramFile("original_zips/Installed/Alpine.zip", "zip");
    const QStringList before = slot();

    // A broken library starts the rebuild instead. The installed zip is copied to
    // downloaded_routes and the slot is not touched.
    EXPECT_EQ(CleanPass::run(m_bar, { 0, 100 }), Outcome::RebuildStarted);

    EXPECT_TRUE(ProgramState::current().RebuildRunning);
    EXPECT_EQ(programBytes("downloaded_routes/Alpine.zip"), "zip");
    EXPECT_EQ(slot(), before);
    EXPECT_FALSE(ProgramState::current().CleanDone);

    // The import pass hands back; LibraryBroken stays until the route list runs.
    ProgramState::current().RebuildRunning = false;
    // With RebuildFinished set, the next run does the Clean and clears the flag.
    ProgramState::current().RebuildFinished = true;
    EXPECT_EQ(CleanPass::run(m_bar, { 0, 100 }), Outcome::Finished);

    EXPECT_FALSE(ProgramState::current().RebuildFinished);
    EXPECT_TRUE(ProgramState::current().LibraryBroken);
    EXPECT_EQ(slot(), BuiltSlot);
}

// A removal killed between its index write and its archive's delete left an
// archive that no section lists, which the rebuild would file again.
TEST_F(CleanPassTest, ARemovalCutShortIsFinishedBeforeTheLibraryIsRebuilt)
{
    ProgramState::current().LibraryBroken = true;
    putProgramFile("routes/Coast.svz", "PK");
    putProgramFile("original_zips/Installed/Coast.zip", "zip");
    // The record of the removal cut short names the archive Coast, whose files are still in the
    // library.
    putProgramFile(Settings + "removal.ini", "[Removal]\r\nZip=Coast\r\nName=Coastal Run\r\n");
    const QStringList before = slot();
    {
        // The first delete is failed, so the pending removal cannot finish and the pass stops
        // before any rebuild.
        FileSystem::FailingOperation stuck(FileSystem::Operation::Delete, 1);
        EXPECT_EQ(CleanPass::run(m_bar, { 0, 100 }), Outcome::Stopped);
    }
    EXPECT_EQ(m_bar.colour, BarColor::Red);
    // Backslashes are turned into "/" so the path's ending can be compared on any separator.
    EXPECT_TRUE(
        QString(m_bar.caption()).replace(u'\\', u'/').endsWith("/routes/Coast.svz could not be deleted."))
        << m_bar.caption().toStdString();
    EXPECT_FALSE(ProgramState::current().RebuildRunning);
    EXPECT_FALSE(programBytes("downloaded_routes/Coast.zip"));
    EXPECT_EQ(slot(), before);

    // The outcome is ignored; the run only has to finish the removal, deleting the archive and its
    // record.
    static_cast<void>(CleanPass::run(m_bar, { 0, 100 }));
    EXPECT_FALSE(programBytes("routes/Coast.svz"));
    EXPECT_FALSE(programBytes(Settings + "removal.ini"));
}

TEST(StockFileListTest, EveryShippedLineNamesAStockFileAndAPlaceInTheSlot)
{
    // Reads the copy list from the source tree, the same file that ships.
    const QStringList lines = StockFileList::read(
        QStringLiteral(SORVANE_SOURCE_DIR "/resources/Do_Not_Delete!/misc_info/copyfiles.hvl"));
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        SCOPED_TRACE(line.toStdString());
        const std::optional<QString> tail = StockFileList::slotTail(line);
        ASSERT_TRUE(tail.has_value());
        // Every line must give a slot tail that WinPath::safeJoin can place inside a slot.
        EXPECT_TRUE(WinPath::safeJoin(QStringLiteral("C:\\slot"), *tail).has_value());
    }
}
