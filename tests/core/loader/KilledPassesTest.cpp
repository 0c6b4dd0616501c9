#include "support/DiskSnapshot.h"
#include "support/LoadScenario.h"

#include "core/app/LoadedInIndex.h"
#include "core/app/PermanentInstall.h"
#include "core/app/StartupSequence.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/WinPath.h"
#include "core/loader/LoadedRouteProof.h"

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

// Each pass that moves the user's state, run in a child process killed
// before each of its file operations in turn, flushes too, as a crash or a
// power cut would end it. The program is then started again, and the user
// takes the next step of another kind: the start-up settles what the pass
// left, nothing of the user's is lost, nothing is left behind, and no pass
// ends green over a slot it did not make whole.
namespace {

enum Exit { Killed = 10, Ended };

// A pass's kill points are dealt out to this many tests, each taking every
// this-many-th point: all of them in one test outlast a test's time limit
// in the sanitizer build, and the tests run side by side.
constexpr int Shares = 6;

class KilledPassesTest : public LoadScenarioWithExtrasTest, public ::testing::WithParamInterface<int> {
protected:
    // What a new process knows: nothing.
    static void newProcess()
    {
        ProgramState::reset();
        WinPath::clearCache();
    }

    // Runs the pass in a child process killed before its file operation of
    // that number; true when it was killed, false when the pass ended first.
    static bool killedAt(int call, const std::function<void()>& pass)
    {
        newProcess();
        const pid_t child = ::fork();
        if (child == 0) {
            FileSystem::FailingOperation kill(FileSystem::AnyOperation | FileSystem::Operation::Sync);
            kill.runAt(call, [] { ::_exit(Killed); });
            pass();
            ::_exit(Ended);
        }
        int status = 0;
        const bool waited = child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status);
        EXPECT_TRUE(waited && (WEXITSTATUS(status) == Killed || WEXITSTATUS(status) == Ended));
        return waited && WEXITSTATUS(status) == Killed;
    }

    // The main window's activation in the program started again.
    static void start()
    {
        newProcess();
        StartupSequence::run({ LibraryIndex::NoRouteLoaded });
    }

    // The Load button: a slot that is not set up sends the user to the
    // welcome, which leads to a Clean. The Clean's outcome, if one ran.
    std::optional<CleanPass::Outcome> setUpIfNeeded()
    {
        if (LoadSlot::isSetUp(simulator()))
            return std::nullopt;
        m_bar = BarRecorder();
        return CleanPass::run(m_bar, {});
    }

    // Alpine's saved games, activities and paths in the library.
    Contents alpineState() const
    {
        Contents state;
        for (const char* tail : { "Saves", "activities/activities", "activities/paths" })
            state += alpineLibrary(tail);
        return state;
    }

    // What no pass may leave once the program was started again: a
    // temporary, a saves folder set aside, what a hand-back was swapping,
    // or state filed a second time.
    QStringList leftBehind(bool unclaimedKept = false) const
    {
        QStringList found;
        QDirIterator it(m_temp.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            if (name.startsWith(".sorvane-") || name.startsWith(".~unzip")
                || name.endsWith(".returned", Qt::CaseInsensitive)
                || name.endsWith(".returning", Qt::CaseInsensitive)
                || name.endsWith(".replaced", Qt::CaseInsensitive) || (name == "unclaimed" && !unclaimedKept))
                found.append(path);
        }
        return found;
    }

    void arrangeDrivenAlpine();
    void cleanKilledEverywhere(CleanPass::Outcome finish);
    void loadOverAnUnprovenSlotKilledEverywhere(const QString& keptNote);

    // Runs the arranged pass killed at each file operation of this test's
    // share in turn, until it ends on its own, and checks each with the
    // test's own steps.
    void killEverywhere(const DiskSnapshot& arranged, const std::function<void()>& pass,
        const std::function<void(bool killed)>& afterwards)
    {
        bool killed = true;
        for (int call = GetParam(); killed; call += Shares) {
            SCOPED_TRACE("killed before file operation " + std::to_string(call));
            arranged.restore();
            killed = killedAt(call, pass);
            start();
            afterwards(killed);
            if (HasFailure())
                break;
        }
    }
};

// Alpine loaded and driven, with the stock horn its script replaces.
void KilledPassesTest::arrangeDrivenAlpine()
{
    importAndSetUp();
    put(horn(), "stock horn");
    loadAndDriveAlpine();
}

// A Clean cut short after the hand-back leaves a slot that lacks the
// simulator's files. The next start knows it, so the load goes through a
// Clean that completes the slot, hands nothing back a second time and says
// what the Clean cut short would have said of its hand-back.
void KilledPassesTest::cleanKilledEverywhere(CleanPass::Outcome finish)
{
    const DiskSnapshot before(m_temp.path());
    const auto clean = [this] { return CleanPass::run(m_bar, {}); };
    newProcess();
    ASSERT_EQ(clean(), finish);
    const QString caption = m_bar.caption();
    const Contents handedBack = alpineState();
    start();
    ASSERT_EQ(load("Bravo").outcome, LoadPass::Outcome::Finished);
    const Contents cleanedThenLoaded = slotContents();
    before.restore();
    start();
    // Over a slot the index did not record, the load says so.
    const LoadPass::Outcome overAlpine = load("Bravo").outcome;
    const Contents loadedOverAlpine = slotContents();

    killEverywhere(
        before, [&] { static_cast<void>(clean()); },
        [&](bool killed) {
            expectNothingLost(true, true);
            const std::optional<CleanPass::Outcome> setUp = setUpIfNeeded();
            if (setUp) {
                EXPECT_EQ(*setUp, finish);
                EXPECT_EQ(m_bar.caption(), caption);
            }
            const bool cleaned = setUp || !killed;
            EXPECT_EQ(load("Bravo").outcome, cleaned ? LoadPass::Outcome::Finished : overAlpine);
            EXPECT_EQ(alpineState(), handedBack);
            // Whole: as after the Clean, or as if no Clean had begun.
            EXPECT_EQ(slotContents(), cleaned ? cleanedThenLoaded : loadedOverAlpine);
            EXPECT_EQ(leftBehind(), QStringList());
        });
}

TEST_P(KilledPassesTest, ACleanCutShortIsFinishedBeforeTheNextLoad)
{
    arrangeDrivenAlpine();
    cleanKilledEverywhere(CleanPass::Outcome::Finished);
}

// As an earlier version left the slot: no record, no route loaded. The state
// goes back to Alpine, whose files the slot holds, and the note says so once.
TEST_P(KilledPassesTest, ACleanOfAnUnrecordedSlotCutShortFilesNothingTwice)
{
    arrangeDrivenAlpine();
    ASSERT_TRUE(QFile::remove(WinPath::toNative(LoadSlot::routeRecord(simulator()))));
    WriteINI(LibraryIndex::Current, LibraryIndex::Loaded, LibraryIndex::NoData, ProgramFolder::indexFile());
    cleanKilledEverywhere(CleanPass::Outcome::FinishedUnrecordedKept);
}

// A load over a slot whose record no index of this program folder names
// hands the slot's state back where it can, builds the slot afresh and says
// so. Cut short anywhere, the next pass says what became of the state, once:
// a Clean, when a rebuild cut short left the slot unset, or the load run
// again; no game is lost or kept twice, and the load leaves the slot whole.
void KilledPassesTest::loadOverAnUnprovenSlotKilledEverywhere(const QString& keptNote)
{
    const DiskSnapshot arranged(m_temp.path());
    ASSERT_EQ(load("Bravo").outcome, LoadPass::Outcome::FinishedUnrecordedKept);
    ASSERT_TRUE(m_bar.caption().contains(keptNote)) << m_bar.caption().toStdString();
    ASSERT_TRUE(m_bar.caption().endsWith(LoadPass::RebuiltNote));
    const auto unclaimedFolders = [this] {
        return QDir(programFile("routes/unclaimed")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    };
    const Contents loaded = slotContents();
    const Contents handedBack = alpineState();
    const bool unclaimedKept = !unclaimedFolders().isEmpty();

    killEverywhere(
        arranged, [this] { static_cast<void>(load("Bravo")); },
        [&](bool killed) {
            for (const auto& [name, game] : { std::pair { "one.sav", "one" }, { "two.sav", "two" } }) {
                const auto kept = [&, name = QString(name)](
                                      const QString& folder) { return bytes(folder + '\\' + name) == game; };
                bool somewhere = kept(slotSaves()) || kept(LoadSlot::returnedSavesFolder(simulator()))
                    || kept(library() + "\\Saves\\Alpine");
                for (const QString& folder : unclaimedFolders())
                    somewhere = somewhere || kept(library() + "\\unclaimed\\" + folder + "\\Saves");
                EXPECT_TRUE(somewhere) << name;
            }
            QStringList captions;
            if (setUpIfNeeded())
                captions.append(m_bar.caption());
            EXPECT_NE(load("Bravo").outcome, LoadPass::Outcome::Stopped) << m_bar.caption().toStdString();
            captions.append(m_bar.caption());
            EXPECT_EQ(captions.filter(keptNote).size(), killed ? 1 : 0) << captions.join('\n').toStdString();
            EXPECT_EQ(slotContents(), loaded);
            EXPECT_EQ(alpineState(), handedBack);
            EXPECT_EQ(unclaimedFolders().size(), unclaimedKept ? 1 : 0);
            EXPECT_FALSE(exists(ProgramFolder::loadRecord()));
            EXPECT_EQ(leftBehind(unclaimedKept), QStringList());
        });
}

// The index lost track of Alpine, whose record stays in the slot: its state
// is added to Alpine's in the library.
TEST_P(KilledPassesTest, ALoadOverAnUnnamedRecordCutShortSaysOnceWhereTheGamesWent)
{
    arrangeDrivenAlpine();
    ASSERT_TRUE(LoadedInIndex::write(LibraryIndex::NoData));
    loadOverAnUnprovenSlotKilledEverywhere("were added to Alpine's in the library.");
}

// As another program folder's load leaves the slot: its record names a route
// this library lacks, this folder's undo list names none of its files, and
// a file of its route differs from any archive here. Nothing tells the route,
// and its state is kept in a folder of its own.
TEST_P(KilledPassesTest, ALoadOverAnotherFoldersSlotCutShortSaysOnceWhereTheGamesWent)
{
    arrangeDrivenAlpine();
    ASSERT_TRUE(LoadedInIndex::write(LibraryIndex::NoData));
    ASSERT_TRUE(UndoLists::write(UndoLists::currentFile(), {}));
    put(slot() + "\\WORLD\\w-1.w", "edited world");
    ASSERT_TRUE(
        LoadedRouteProof::record({ simulator(), slot(), "Charlie" }, {}, LoadedRouteProof::newLoadId()));
    loadOverAnUnprovenSlotKilledEverywhere("were moved to routes\\unclaimed\\");
}

// A load cut short just after it set the slot's saves folder aside, before
// the index stopped naming Alpine, left the simulator without Alpine's
// games: the start puts them back. A Clean then hands Alpine or Bravo back.
TEST_P(KilledPassesTest, ALoadCutShortLeavesTheGamesOfTheRouteTheIndexNames)
{
    arrangeDrivenAlpine();
    const DiskSnapshot arranged(m_temp.path());
    ASSERT_EQ(load("Bravo").outcome, LoadPass::Outcome::Finished);
    const Contents handedBack = alpineState();

    killEverywhere(
        arranged, [this] { static_cast<void>(load("Bravo")); },
        [&](bool) {
            if (loaded() == "Alpine") {
                EXPECT_EQ(contents(m_simulator.nativePath("SAVES/Sorvn-route")), AlpineSaves);
            }
            EXPECT_EQ(leftBehind(), QStringList());
            expectNothingLost(true);
            m_bar = BarRecorder();
            EXPECT_NE(CleanPass::run(m_bar, {}), CleanPass::Outcome::Stopped)
                << m_bar.caption().toStdString();
            EXPECT_EQ(alpineState(), handedBack);
            EXPECT_FALSE(exists(ProgramFolder::loadRecord()));
            EXPECT_EQ(leftBehind(), QStringList());
        });
}

// The library gained a game of Alpine's after the load lent the slot its
// state: the hand-back keeps it and the finish says so. A load cut short
// once it knew that leaves the note to the Clean that follows, which shows
// it once.
TEST_P(KilledPassesTest, ALoadCutShortLeavesWhatTheLibraryKeptToTheNextPass)
{
    arrangeDrivenAlpine();
    put(library() + "\\Saves\\Alpine\\later.sav", "later");
    const DiskSnapshot arranged(m_temp.path());
    ASSERT_EQ(load("Bravo").outcome, LoadPass::Outcome::FinishedLibraryKept);
    const QString kept = m_bar.caption().mid(QStringLiteral("Finished loading route. ").size());
    ASSERT_TRUE(kept.startsWith("The library kept ")) << kept.toStdString();

    killEverywhere(
        arranged, [this] { static_cast<void>(load("Bravo")); },
        [&](bool killed) {
            m_bar = BarRecorder();
            EXPECT_NE(CleanPass::run(m_bar, {}), CleanPass::Outcome::Stopped)
                << m_bar.caption().toStdString();
            EXPECT_EQ(m_bar.caption().contains(kept), killed) << m_bar.caption().toStdString();
            EXPECT_EQ(bytes(library() + "\\Saves\\Alpine\\later.sav"), "later");
            EXPECT_FALSE(exists(ProgramFolder::loadRecord()));
        });
}

// Make Permanent cut short: the start finishes a run that had renamed the
// slot and forgets one that had not, leaving nothing of either; the load
// that follows goes through the Clean a renamed slot needs.
TEST_P(KilledPassesTest, AMakePermanentCutShortIsSettledAtTheStart)
{
    arrangeDrivenAlpine();
    // The main window's start names the loaded route so.
    WriteINI(LibraryIndex::Current, LibraryIndex::Zip, "Alpine", ProgramFolder::indexFile());
    const DiskSnapshot arranged(m_temp.path());
    const QString routeFolder = simulator() + "\\ROUTES\\Alpine";
    const auto makePermanent = [this] {
        ProgramState::current().TrainSimPath = simulator();
        return PermanentInstall::makePermanent("Alpine ", {}, [] { return 1; }).outcome;
    };
    ASSERT_EQ(makePermanent(), PermanentInstall::Outcome::HandedToClean);

    killEverywhere(
        arranged, [&] { static_cast<void>(makePermanent()); },
        [&](bool) {
            EXPECT_FALSE(exists(ProgramFolder::permanentRecord()));
            EXPECT_EQ(leftBehind(), QStringList());
            // The route is in one place: still loaded and in the library, or
            // in its own folder and gone from the library.
            const bool madePermanent = exists(routeFolder + "\\Alpine.trk");
            EXPECT_NE(madePermanent, exists(slot() + "\\Alpine.trk"));
            EXPECT_NE(madePermanent, exists(library() + "\\Alpine.svz"));
            if (!madePermanent)
                expectNothingLost(true);
            const std::optional<CleanPass::Outcome> setUp = setUpIfNeeded();
            EXPECT_EQ(setUp.has_value(), madePermanent);
            if (setUp) {
                EXPECT_EQ(*setUp, CleanPass::Outcome::Finished) << m_bar.caption().toStdString();
            }
            EXPECT_EQ(load("Bravo").outcome, LoadPass::Outcome::Finished);
            EXPECT_EQ(leftBehind(), QStringList());
        });
}

// Add Routes cut short while it extracted a route's pieces leaves the folder
// it made for them empty under a key the index does not list yet: the start
// removes it. The Clean that sets the slot up then finds the library as the
// run left it.
TEST_P(KilledPassesTest, AnAddRoutesCutShortLeavesNoEmptyFolder)
{
    const DiskSnapshot arranged(m_temp.path());
    const auto addRoutes = [this] {
        AddRoutesPrePass::run(m_bar);
        ImportRun run(m_bar);
        static_cast<void>(ImportPass::run(run));
    };
    const QStringList keyedFolders { "Saves", "activities/activities", "activities/paths",
        "activities/services", "activities/traffic", "consists", "route_info", "route_pics" };

    killEverywhere(arranged, addRoutes, [&](bool) {
        for (const char* key : { "Alpine", "Bravo" }) {
            if (!ReadINI(key, LibraryIndex::Name, "", ProgramFolder::indexFile()).isEmpty())
                continue;
            for (const QString& folder : keyedFolders) {
                const QString onDisk = programFile("routes/" + folder + "/" + key);
                EXPECT_TRUE(!QFileInfo::exists(onDisk)
                    || !QDir(onDisk).isEmpty(
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
                    << onDisk.toStdString();
            }
        }
        EXPECT_EQ(leftBehind(), QStringList());
        const std::optional<CleanPass::Outcome> setUp = setUpIfNeeded();
        ASSERT_TRUE(setUp);
        EXPECT_EQ(*setUp, CleanPass::Outcome::Finished) << m_bar.caption().toStdString();
    });
}

INSTANTIATE_TEST_SUITE_P(KillPoints, KilledPassesTest, ::testing::Range(1, Shares + 1));

} // namespace
