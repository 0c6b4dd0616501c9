/*
 * Tests of LoadPass::run, driven through a fixture that writes the simulator settings and a
 * library index naming Old as loaded and New as the archive to load, stores both archives, and
 * leaves the slot as a load of Old and a drive left it. run() hands the pass a BarRecorder that
 * keeps every caption, colour and the final value, and a View whose callbacks append a name to
 * m_events, so each test checks both the order of what the pass shows and what it leaves on disk
 * and in the index. The cases cover a full swap, a stop before anything changes, damaged archive
 * entries, a slot with nothing loaded, and the message texts.
 */
#include "support/BarRecorder.h"
#include "support/LoadRecord.h"
#include "support/LoaderTest.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/loader/LoadPass.h"
#include "core/loader/LoadedRouteProof.h"
#include "core/loader/UndoLists.h"

#include "support/ZipBuilder.h"

namespace {

class LoadPassTest : public LoaderTest {
protected:
    // The program folders come first so the settings, the index and the archives have somewhere to
    // go; arrangePreviousLoad runs last so the record it writes matches the slot files it has just
    // put.
    LoadPassTest()
    {
        ProgramFolderTree::createFolders();
        putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        // Loaded=Old is the route the pass must hand back; after a finished pass the tests read
        // New here instead.
        putIndex("[Current]\r\nLoaded=Old\r\nZip=New\r\nTemp=New Line\r\n");
        // The pass takes the archive to load from LoadZip, so this must name the archive
        // putArchive stores below.
        ProgramState::current().LoadZip = QStringLiteral("New");
        putArchive(QStringLiteral("Old"), ZipBuilder().file("Old/Tiles/old.t", "old").build());
        putArchive(QStringLiteral("New"), newArchive());
        arrangePreviousLoad();
    }

    // Also used by the stop test to put a readable New archive back after an earlier row removed
    // or spoiled it. Its w.w has the same path as a slot file, which is what makes the pass back
    // that file up.
    static QByteArray newArchive()
    {
        return ZipBuilder()
            .folder("New")
            .file("New/Tiles/new.t", "new")
            .file("New/World/w.w", "world")
            .build();
    }

    // The slot as the load of Old left it and its driver changed it.
    void arrangePreviousLoad()
    {
        // old.t is the only file the undo list names, so the hand-back removes it. w.w is a slot
        // file no list names, so the new route's w.w must replace it behind a backup.
        put(in("Tiles\\old.t"), "old");
        put(in("World\\w.w"), "stock w");
        EXPECT_TRUE(UndoLists::write(UndoLists::currentFile(), { in("Tiles\\old.t") }));
        // The driver's edited activity and saved game are what the hand-back must carry to the
        // library's Old folders.
        put(in("Activities\\edited.act"), "edited");
        put(LoadSlot::savesFolder(simulator()) + QStringLiteral("\\game.sav"), "save");
        EXPECT_TRUE(recordLoad(simulator(), QStringLiteral("Old")));
    }

    QString in(const QString& relative) const { return slot() + QLatin1Char('\\') + relative; }
    // The "none" default lets a missing key show up as its own value rather than as an empty
    // string.
    QString loadedKey() const
    {
        return ReadINI(
            LibraryIndex::Current, LibraryIndex::Loaded, QStringLiteral("none"), ProgramFolder::indexFile());
    }

    // Each View callback records only its name, so a test sees the order of the calls. For
    // showTerrainNotice, the argument decides between "terrain shown" and "terrain hidden".
    LoadPass::Result run()
    {
        LoadPass::View view;
        view.setSizeWarning = [this](const QString&) { m_events.append("size warning"); };
        view.showTerrainNotice
            = [this](bool shown) { m_events.append(shown ? "terrain shown" : "terrain hidden"); };
        view.showRouteName = [this] { m_events.append("route name"); };
        view.showClosingMessage = [this] { m_events.append("closing message"); };
        view.disableMainButtons = [this] { m_events.append("buttons disabled"); };
        return LoadPass::run(m_bar, view);
    }

    BarRecorder m_bar;
    QStringList m_events;
};

TEST_F(LoadPassTest, SwapsThePreviousRouteForTheNewOneAndRecordsIt)
{
    // Both flags are set so the test can see the finished pass clear them.
    ProgramState::current().ConsistInstalled = ProgramState::current().CustomMessagePending = true;

    const LoadPass::Result result = run();

    EXPECT_EQ(result.outcome, LoadPass::Outcome::Finished);
    // Three of the captions are literal strings because the pass has no named constant for them.
    EXPECT_EQ(m_bar.captions,
        (QStringList { LoadPass::InitializingCaption, LoadPass::TransferringRouteCaption,
            "Transferring activity data...", "Transferring path data...", "Processing custom instructions...",
            LoadPass::FinishedCaption }));
    // A single colour means the bar turned green once at the end and was never red or amber on the
    // way.
    EXPECT_EQ(m_bar.colors, QList<long> { BarColor::Green });
    EXPECT_EQ(m_bar.value(), 100);
    EXPECT_EQ(m_events,
        (QStringList {
            "size warning", "buttons disabled", "terrain hidden", "route name", "closing message" }));
    EXPECT_FALSE(ProgramState::current().ConsistInstalled);
    EXPECT_FALSE(ProgramState::current().CustomMessagePending);
    EXPECT_EQ(loadedKey(), QStringLiteral("New"));

    // The previous route's state went back to the library, its placed file is gone.
    EXPECT_EQ(bytes(library() + QStringLiteral("\\Saves\\Old\\game.sav")), QByteArray("save"));
    EXPECT_EQ(
        bytes(library() + QStringLiteral("\\activities\\activities\\Old\\edited.act")), QByteArray("edited"));
    EXPECT_FALSE(exists(in("Activities\\edited.act")));
    EXPECT_FALSE(exists(in("Tiles\\old.t")));
    // The new route is in, behind a backup of the slot file it replaced.
    EXPECT_EQ(bytes(in("Tiles\\new.t")), QByteArray("new"));
    EXPECT_EQ(bytes(in("World\\w.w")), QByteArray("world"));
    // The slot's own w.w survives under the hv-bak- prefix, beside the new route's copy.
    EXPECT_EQ(bytes(in("World\\hv-bak-w.w")), QByteArray("stock w"));
    EXPECT_TRUE(exists(library() + QStringLiteral("\\custom\\New")));
}

TEST_F(LoadPassTest, StopsRedBeforeChangingAnythingWhenTheArchiveOrSimulatorIsUnusable)
{
    // archive: nullopt removes New.svz, an empty array restores newArchive(), anything else is
    // written as is. settings: empty leaves the current settings alone. Rows 3 to 5 restore a
    // readable archive, so only their settings can make the pass fail.
    const struct {
        const char* name;
        std::optional<QByteArray> archive; // none: missing
        QByteArray settings; // empty: the fixture's
        LoadPass::Outcome outcome;
        const char* reason;
    } cases[] = {
        { "archive missing", std::nullopt, {}, LoadPass::Outcome::ArchiveUnreadable,
            "The route archive is missing: " },
        { "archive no zip", QByteArray("not a zip"), {}, LoadPass::Outcome::ArchiveUnreadable,
            "The route archive cannot be read: " },
        { "no simulator recorded", QByteArray(), "[TrainSim]\r\nTrain.exe=Yes\r\n",
            LoadPass::Outcome::SimulatorFolderUnusable, "Train Simulator folder not found." },
        { "relative simulator folder", QByteArray(), "[TrainSim]\r\nPath=Train Simulator\r\n",
            LoadPass::Outcome::SimulatorFolderUnusable, "Train Simulator folder not found." },
        { "absent simulator folder", QByteArray(), "[TrainSim]\r\nPath=C:\\Nowhere\r\n",
            LoadPass::Outcome::SimulatorFolderUnusable, "Train Simulator folder not found." },
    };
    // The undo list is read once, before any row, so each row can check the pass left it
    // unchanged. value() fails the test at once if the file is missing.
    const QByteArray currentList
        = programBytes(QStringLiteral("resources/Do_Not_Delete!/current.hvl")).value();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh bar for each row, so its captions hold only that row's.
        m_bar = {};
        const QString archive = library() + QStringLiteral("\\New.svz");
        if (!c.archive) {
            ASSERT_TRUE(FileSystem::removeFile(archive));
        } else {
            put(archive, c.archive->isEmpty() ? newArchive() : *c.archive);
        }
        if (!c.settings.isEmpty())
            putSettings(c.settings);

        const LoadPass::Result result = run();

        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_TRUE(result.reason.startsWith(QLatin1String(c.reason))) << result.reason.toStdString();
        // The reason is the only caption: the pass stops before it shows even the initializing
        // caption.
        EXPECT_EQ(m_bar.captions, QStringList { result.reason });
        EXPECT_EQ(m_bar.colors, QList<long> { BarColor::Red });
        EXPECT_EQ(loadedKey(), QStringLiteral("Old"));
        EXPECT_EQ(bytes(in("Tiles\\old.t")), QByteArray("old"));
        EXPECT_EQ(bytes(in("Activities\\edited.act")), QByteArray("edited"));
        EXPECT_EQ(programBytes(QStringLiteral("resources/Do_Not_Delete!/current.hvl")), currentList);
        // The hand-back has not started, so Old's state is still only in the slot.
        EXPECT_FALSE(exists(library() + QStringLiteral("\\Saves\\Old")));
    }
}

TEST_F(LoadPassTest, EntriesThatCannotBeExtractedAreReportedAtTheFinish)
{
    // The damaged entries are stored uncompressed so their text appears as it is in the zip, where
    // withFlippedByte can find it and change a byte of each. Only c.t stays intact.
    const QByteArray zip = ZipBuilder()
                               .storedFile("New/Tiles/a.t", "damaged one")
                               .storedFile("New/Tiles/b.t", "damaged two")
                               .file("New/Tiles/c.t", "c")
                               .build();
    putArchive(QStringLiteral("New"),
        ZipBuilder::withFlippedByte(ZipBuilder::withFlippedByte(zip, "damaged one"), "damaged two"));

    const LoadPass::Result result = run();

    EXPECT_EQ(result.outcome, LoadPass::Outcome::FinishedIncomplete);
    // Two entries fail and none of the previous route's files do, which gives incompleteCaption(2,
    // 0) and an amber bar.
    EXPECT_EQ(result.notPlaced, 2);
    EXPECT_EQ(
        m_bar.captions.last(), QStringLiteral("Finished loading route, but 2 files could not be placed."));
    EXPECT_EQ(m_bar.colors, QList<long> { BarColor::Amber });
    EXPECT_EQ(m_bar.value(), 100);
    // The index still moves to New even though the load is incomplete.
    EXPECT_EQ(loadedKey(), QStringLiteral("New"));
    EXPECT_EQ(bytes(in("Tiles\\c.t")), QByteArray("c"));
}

TEST_F(LoadPassTest, WithNothingLoadedOnlyTheSlotIsCleared)
{
    // No Data! in the index and the forgotten record mean no previous load. Removing the driver's
    // files leaves nothing that could be handed back.
    putIndex("[Current]\r\nLoaded=No Data!\r\n");
    ASSERT_TRUE(LoadedRouteProof::forget(simulator()));
    ASSERT_TRUE(FileSystem::removeFile(in("Activities\\edited.act")));
    ASSERT_TRUE(FileSystem::removeFile(LoadSlot::savesFolder(simulator()) + QStringLiteral("\\game.sav")));

    EXPECT_EQ(run().outcome, LoadPass::Outcome::Finished);

    EXPECT_FALSE(exists(library() + QStringLiteral("\\Saves\\Old")));
    EXPECT_FALSE(exists(library() + QStringLiteral("\\activities\\activities\\Old")));
    EXPECT_FALSE(exists(library() + QStringLiteral("\\unclaimed")));
    // Even without a previous load, the placed old.t is cleared from the slot.
    EXPECT_FALSE(exists(in("Tiles\\old.t")));
    EXPECT_EQ(loadedKey(), QStringLiteral("New"));
}

TEST(LoadPassTexts, ClosingMessageNamesTheRouteTwice)
{
    EXPECT_EQ(LoadPass::closingMessage(QStringLiteral("Alpine Pass")),
        QStringLiteral(
            "Alpine Pass is now loaded into Train Simulator.\r\n\r\nClick 'Exit' to close Sorvane, and "
            "then start Train Simulator to drive the route.\r\n\r\nAlpine Pass will remain as a drivable "
            "route in Train Simulator until you decide to load another route with Sorvane."));
    // The first count is files not placed and the second is files of the previous route not
    // removed or restored. A count of 1 takes the singular, and both nonzero join into one
    // sentence with "and".
    EXPECT_EQ(LoadPass::incompleteCaption(1, 0),
        QStringLiteral("Finished loading route, but 1 file could not be placed."));
    EXPECT_EQ(LoadPass::incompleteCaption(0, 2),
        QStringLiteral(
            "Finished loading route, but 2 files of the previous route could not be removed or restored."));
    EXPECT_EQ(LoadPass::incompleteCaption(3, 1),
        QStringLiteral(
            "Finished loading route, but 3 files could not be placed and 1 file of the previous route "
            "could not be removed or restored."));
}

} // namespace
