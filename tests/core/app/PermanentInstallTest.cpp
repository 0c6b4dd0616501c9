/*
 * Tests PermanentInstall, which turns the loaded slot into a named route folder under the
 * simulator's ROUTES and takes the route out of the library and the index. The fixture loads
 * "Sorvn-Alpine", named "Alpine Line", into the slot. It adds backup files, an environment file
 * that also has a shipped default, a saved game, and every library item, and records the route in
 * the index as loaded and selected. The tests cover a full run handed to Clean, folder naming, the
 * search for a free name, failures that must change nothing, resuming an interrupted run, and how
 * the backup sweep treats links.
 */
#include "support/LoaderTest.h"

#include "core/app/DeleteBackupFiles.h"
#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/PermanentInstall.h"
#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "support/DiskSnapshot.h"
#include "support/FolderFiles.h"

#include <QFile>
#include <QFileInfo>

using namespace LibraryIndex;

namespace {

// Alpine loaded into the slot (with a backup the load made, deep down) and
// filed in the library with all its items; the simulator's Routes already
// holds an unrelated route.
class PermanentInstallTest : public LoaderTest {
protected:
    PermanentInstallTest()
    {
        // Points ProgramState at the temporary simulator, which the run uses to find ROUTES and
        // the saves folder.
        ProgramState::current().TrainSimPath = simulator();
        put(slot() + "\\Alpine.trk", "alpine trk");
        // Backup-named files: the deep "hv-bak-t.raw" and "olvt-note.txt" are swept, while
        // "HV-BAK-capitals.txt" stays, so case matters.
        put(slot() + "\\TILES\\deep\\hv-bak-t.raw", "stock tile");
        put(slot() + "\\olvt-note.txt", "note");
        put(slot() + "\\HV-BAK-capitals.txt", "stays");
        // sky.env also exists among the shipped defaults. After the run the route folder holds the
        // shipped copy, while own.env keeps the route's content.
        put(slot() + "\\ENVFILES\\own.env", "route's own");
        put(slot() + "\\ENVFILES\\sky.env", "route's sky");
        put(ProgramFolder::envDefaultsFolder() + "\\sky.env", "shipped sky");
        put(LoadSlot::savesFolder(simulator()) + "\\game.sav", "saved");
        put(simulator() + "\\ROUTES\\Other\\other.trk", "other");
        // Every library item gets content (a file directly, a folder through inside.txt), so the
        // test can check later that each one is gone.
        for (const Library::Item& item : Library::items("Sorvn-Alpine"))
            put(item.isFolder ? item.path + "\\inside.txt" : item.path, "library");
        // The index links key to name and name to key, and [Current] marks the route as loaded and
        // as selected.
        WriteINI("Sorvn-Alpine", Name, "Alpine Line", index());
        WriteINI("Alpine Line", Zip, "Sorvn-Alpine", index());
        WriteINI(Current, Loaded, "Sorvn-Alpine", index());
        WriteINI(Current, Zip, "Sorvn-Alpine", index());
        WriteINI(Current, Temp, "Alpine Line", index());
    }

    static QString index() { return ProgramFolder::indexFile(); }

    // Passes the name with a trailing space, a callback that collects every message into m_told,
    // and a drawn-number source that returns 7 by default.
    PermanentInstall::Result makePermanent(int drawn = 7)
    {
        return PermanentInstall::makePermanent("Alpine Line ",
            { [this](const QString& text) { m_told.append(text); }, {} }, [drawn] { return drawn; });
    }

    // Everything the test can lose: the simulator folder and the library.
    QMap<QString, QByteArray> everything() const { return filesBelow(m_temp.path()); }

    // Messages the run showed the user; empty after a silent success, one entry after each stopped
    // run.
    QStringList m_told;
};

TEST_F(PermanentInstallTest, TheSlotBecomesTheRouteFolderAndTheRouteLeavesTheLibrary)
{
    const PermanentInstall::Result result = makePermanent();

    ASSERT_EQ(result.outcome, PermanentInstall::Outcome::HandedToClean);
    EXPECT_EQ(m_told, QStringList());
    EXPECT_TRUE(ProgramState::current().PermanentMode) << "the Clean window clears it";
    EXPECT_FALSE(ProgramState::current().CleanDone);
    const QString folder = simulator() + "\\ROUTES\\Alpine";
    // Compared in lower case, since the returned folder may differ from the expected path only in
    // case.
    EXPECT_EQ(result.folder.toLower(), folder.toLower());
    EXPECT_FALSE(exists(slot()));
    // Only these five files remain in the folder. The backups and the note are swept, sky.env is
    // replaced by the shipped default, and the library picture hvSorvn-Alpine.jpg has moved in.
    EXPECT_EQ(filesBelow(m_simulator.nativePath("ROUTES/Alpine")),
        (QMap<QString, QByteArray> {
            { "Alpine.trk", "alpine trk" },
            { "ENVFILES\\own.env", "route's own" },
            { "ENVFILES\\sky.env", "shipped sky" },
            { "HV-BAK-capitals.txt", "stays" },
            { "hvSorvn-Alpine.jpg", "library" },
        }));
    // The saves folder must exist and be empty.
    EXPECT_EQ(names(LoadSlot::savesFolder(simulator())), QStringList()) << "emptied, and there";
    EXPECT_TRUE(FileSystem::isFolder(LoadSlot::savesFolder(simulator())));
    for (const Library::Item& item : Library::items("Sorvn-Alpine"))
        EXPECT_FALSE(exists(item.path)) << item.path.toStdString();
    // All three [Current] keys fall back to NoData.
    for (const QString& key : { Loaded, Zip, Temp })
        EXPECT_EQ(ReadINI(Current, key, "", index()), NoData);
    // The stored name has lost the trailing space it was passed with.
    EXPECT_EQ(ProgramState::current().RemovedName, "Alpine Line");
}

TEST_F(PermanentInstallTest, FolderNameDropsTheProgramsPrefixesAndFallsBackToRoute)
{
    const struct {
        const char* key;
        const char* name;
    } cases[] = {
        { "Sorvn-Alpine", "Alpine" },
        { "SVPacked-Coast", "Coast" },
        { "Plain Line", "Plain Line" },
        { "Sorvn-", "Route" },
        { "..\\..\\Windows", "Route" },
        { "SVPacked-..", "Route" },
    };
    // A leading "Sorvn-" or "SVPacked-" is dropped. An empty remainder, or one that is a path or a
    // parent reference, falls back to "Route".
    for (const auto& c : cases)
        EXPECT_EQ(PermanentInstall::folderNameOf(c.key), c.name) << c.key;
}

TEST_F(PermanentInstallTest, ATakenNameGetsTheDrawnNumberElseTheFirstFreeOne)
{
    const QString routes = simulator() + "\\ROUTES\\";
    put(routes + "Alpine\\x", "taken");
    // With "Alpine" taken, the drawn number 7 gives "Alpine 7".
    EXPECT_EQ(PermanentInstall::freeFolder(simulator(), "Alpine", [] { return 7; }).value_or("").toLower(),
        (routes + "Alpine 7").toLower());
    // A file at "Alpine 7" also makes the name taken. With 1 to 19 taken as well, the search
    // settles on 20.
    put(routes + "Alpine 7", "a file in the way");
    for (int k = 1; k <= 19; ++k) {
        if (k != 7)
            put(routes + QStringLiteral("Alpine %1\\x").arg(k), "taken");
    }
    EXPECT_EQ(PermanentInstall::freeFolder(simulator(), "Alpine", [] { return 7; }).value_or("").toLower(),
        (routes + "Alpine 20").toLower());
}

// Each way the run can fail before the rename leaves everything as it was.
TEST_F(PermanentInstallTest, WhenItCannotBeDoneNothingChangesAndTheUserIsTold)
{
    const QString routes = simulator() + "\\ROUTES\\";
    const struct {
        const char* name;
        std::function<void()> arrange;
        FileSystem::Operations failing;
        int nth = 1;
    } cases[] = {
        { "every name taken",
            [&] {
                put(routes + "Alpine\\x");
                // Alpine and Alpine 1 to 20 all taken: no free folder, so the run stops.
                for (int k = 1; k <= 20; ++k)
                    put(routes + QStringLiteral("Alpine %1").arg(k));
            },
            {} },
        { "record not written", [] {}, FileSystem::Operation::Write },
        { "rename refused", [] {}, FileSystem::Operation::Rename },
        { "no slot", [&] { EXPECT_TRUE(FileSystem::rename(slot(), routes + "Elsewhere")); }, {} },
        { "nameless entry", [&] { WriteINI("Alpine Line", Zip, "", index()); }, {} },
        { "hostile key",
            [&] {
                WriteINI("Alpine Line", Zip, "..\\..\\resources", index());
                WriteINI(Current, Loaded, "..\\..\\resources", index());
            },
            {} },
        { "not the loaded route", [&] { WriteINI(Current, Loaded, "Sorvn-Other", index()); }, {} },
    };
    // The arranged disk is snapshotted once and restored before each case, so one case's
    // arrangement never leaks into the next.
    const DiskSnapshot arranged(m_temp.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        arranged.restore();
        m_told.clear();
        c.arrange();
        const QMap<QString, QByteArray> before = everything();

        PermanentInstall::Result result;
        {
            // The fault lives only inside this block, so taking the snapshot of the disk below
            // runs without it.
            FileSystem::FailingOperation fault(
                c.failing ? c.failing : FileSystem::AnyOperation, c.failing ? c.nth : 0);
            result = makePermanent();
        }

        EXPECT_EQ(result.outcome, PermanentInstall::Outcome::Stopped);
        // everything() covers both the simulator and the library, so nothing may have moved,
        // appeared or vanished anywhere.
        EXPECT_EQ(everything(), before);
        EXPECT_FALSE(ProgramState::current().PermanentMode);
        // Exactly one message, and it is not empty.
        ASSERT_EQ(m_told.size(), 1);
        EXPECT_FALSE(m_told.first().isEmpty());
    }
}

// A route that could not leave the library keeps the run recorded, as the
// program killed after the rename does (here in the middle of a copy). The
// Clean that follows settles it, saying what stops it until it can.
TEST_F(PermanentInstallTest, ARenamedRouteStillInTheLibraryLeavesItAtTheNextTry)
{
    const QString archive = ProgramFolder::file("\\routes\\Sorvn-Alpine.svz");
    {
        // Two backups and the saved game with its folder go first.
        FileSystem::FailingOperation stuck(FileSystem::Operation::Delete, 5);
        // Delete fails from its fifth call, after the four deletes the comment above names. The
        // run still hands over to Clean, leaving its record and the library archive in place.
        ASSERT_EQ(makePermanent().outcome, PermanentInstall::Outcome::HandedToClean);
    }
    ASSERT_TRUE(exists(ProgramFolder::permanentRecord()));
    ASSERT_TRUE(exists(archive));
    // A copy of an environment file cut short by a kill.
    const QString unnamedCopy = simulator() + "\\ROUTES\\Alpine\\ENVFILES\\.sorvane-copy-Ab12Cd";
    put(unnamedCopy, "half a sky");

    std::optional<QString> unsettled;
    {
        // The unnamed copy goes first, then the slot's empty saves folder,
        // which is made afresh.
        FileSystem::FailingOperation stuck(FileSystem::Operation::Delete, 3);
        // Returns the path that still blocks the cleanup, here the library's Saves folder for
        // Sorvn-Alpine.
        unsettled = PermanentInstall::finishInterrupted();
    }
    ASSERT_TRUE(unsettled);
    // Named with either separator.
    EXPECT_TRUE(QString(*unsettled).replace(u'\\', u'/').contains("/routes/Saves/Sorvn-Alpine"))
        << unsettled->toStdString();
    EXPECT_TRUE(exists(ProgramFolder::permanentRecord()));
    EXPECT_TRUE(exists(archive));
    EXPECT_FALSE(ProgramState::current().PermanentMode) << "no closing message";

    // A second try without faults finishes: it returns nullopt, deletes the record, removes every
    // library item and the index entry, removes the unfinished copy, and keeps the route folder.
    EXPECT_EQ(PermanentInstall::finishInterrupted(), std::nullopt);
    EXPECT_FALSE(exists(ProgramFolder::permanentRecord()));
    for (const Library::Item& item : Library::items("Sorvn-Alpine"))
        EXPECT_FALSE(exists(item.path)) << item.path.toStdString();
    EXPECT_EQ(ReadINI("Sorvn-Alpine", Name, "(missing)", index()), "(missing)");
    EXPECT_EQ(ReadINI(Current, Loaded, "", index()), NoData);
    EXPECT_TRUE(exists(simulator() + "\\ROUTES\\Alpine\\Alpine.trk"));
    EXPECT_FALSE(exists(unnamedCopy));
    EXPECT_TRUE(ProgramState::current().PermanentMode) << "for the Clean window's closing message";
    EXPECT_EQ(ProgramState::current().RemovedName, "Alpine Line");
}

TEST_F(PermanentInstallTest, TheBackupSweepNeverFollowsALinkOutOfTheFolder)
{
    // A backup-named file outside the slot, reached through a link to its folder and through a
    // backup-named link to the file itself.
    put(simulator() + "\\outside\\hv-bak-precious.txt", "precious");
    ASSERT_TRUE(
        QFile::link(m_simulator.nativePath("outside"), m_simulator.nativePath("ROUTES/Sorvn-route/link")));
    ASSERT_TRUE(QFile::link(m_simulator.nativePath("outside/hv-bak-precious.txt"),
        m_simulator.nativePath("ROUTES/Sorvn-route/hv-bak-link.txt")));

    // The sweep over the slot is expected to return 0 here.
    EXPECT_EQ(DeleteBackupFiles(slot() + "\\*.*"), 0);

    // The outside file keeps its content. The backup-named link itself is gone, the folder link
    // stays, and the ordinary backups inside the slot are swept as before.
    EXPECT_EQ(bytes(simulator() + "\\outside\\hv-bak-precious.txt"), std::optional<QByteArray>("precious"));
    EXPECT_FALSE(QFileInfo(m_simulator.nativePath("ROUTES/Sorvn-route/hv-bak-link.txt")).isSymLink());
    EXPECT_TRUE(QFileInfo(m_simulator.nativePath("ROUTES/Sorvn-route/link")).isSymLink());
    EXPECT_FALSE(exists(slot() + "\\TILES\\deep\\hv-bak-t.raw"));
    EXPECT_FALSE(exists(slot() + "\\olvt-note.txt"));
    EXPECT_TRUE(exists(slot() + "\\HV-BAK-capitals.txt"));
}

} // namespace
