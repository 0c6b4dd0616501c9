/*
 * Tests ReturnPreviousRoute, which hands the slot's state for the loaded route back to the
 * library. The fixture stands for "route1" already loaded, with saves and activities in both
 * places. The tests expect the following: saved games replace the library's, unless the slot has
 * none or they cannot be copied; the slot's activities replace the library's, and a missing
 * library folder is filled from the slot; the index then forgets the loaded route. A key with no
 * archive changes nothing. EmptySlotActivityFolders is checked on its own.
 */
#include "LoaderTest.h"

#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolder.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/loader/LoadSlot.h"
#include "core/loader/ReturnPreviousRoute.h"

#include "support/ZipBuilder.h"

namespace {

// "route1" was loaded and driven: the slot holds its saved games and edited
// activities, the library its older state.
class ReturnPreviousRouteTest : public LoaderTest {
protected:
    ReturnPreviousRouteTest()
    {
        // The archive has to exist, because without it ReturnPreviousRoute leaves everything
        // alone.
        putArchive(QStringLiteral("route1"), ZipBuilder().file(QStringLiteral("tiles/a.t"), "t").build());
        WriteINI(LibraryIndex::Current, LibraryIndex::Loaded, QStringLiteral("route1"),
            ProgramFolder::indexFile());
        put(slotSaves() + QStringLiteral("\\new.sav"), "new");
        put(slotSaves() + QStringLiteral("\\Second.SAV"), "second");
        // The name ends in ".bak", not ".sav", so this file must not count as a saved game.
        put(slotSaves() + QStringLiteral("\\new.sav.bak"), "not a save");
        put(slotSaves() + QStringLiteral("\\notes.txt"), "not a save");
        // When the slot has saves, this file must be gone afterwards; when the slot has none, it
        // must stay.
        put(librarySaves() + QStringLiteral("\\old.sav"), "old");
        put(slot() + QStringLiteral("\\ACTIVITIES\\edited.act"), "edited");
        put(slot() + QStringLiteral("\\ACTIVITIES\\deeper\\inner.act"), "inner");
        put(slot() + QStringLiteral("\\PATHS\\p.pat"), "path");
        // This file must be replaced by the slot's activities, which shows that the library folder
        // is replaced, not merged.
        put(library() + QStringLiteral("\\activities\\activities\\route1\\stale.act"), "stale");
    }

    QString slotSaves() const { return LoadSlot::savesFolder(simulator()); }
    QString librarySaves() const { return library() + QStringLiteral("\\Saves\\route1"); }
    QString loaded() const
    {
        return ReadINI(
            LibraryIndex::Current, LibraryIndex::Loaded, QStringLiteral("unset"), ProgramFolder::indexFile());
    }
};

TEST_F(ReturnPreviousRouteTest, HandsTheSlotStateBackAndForgetsTheLoadedRoute)
{
    ReturnPreviousRoute(simulator(), QStringLiteral("route1"));

    // Only the .sav files move, matched in any letter case: "Second.SAV" is taken, and ".sav.bak"
    // and ".txt" are not.
    EXPECT_EQ(names(librarySaves()), (QStringList { "new.sav", "Second.SAV" }));
    EXPECT_EQ(bytes(librarySaves() + QStringLiteral("\\new.sav")), QByteArray("new"));
    // The whole slot saves folder goes, together with the files that were not saves.
    EXPECT_FALSE(exists(slotSaves()));

    const QString activities = library() + QStringLiteral("\\activities\\activities\\route1");
    EXPECT_EQ(names(activities), QStringList { "edited.act" });
    // A library folder that was missing comes from the slot's copy.
    EXPECT_EQ(bytes(library() + QStringLiteral("\\activities\\paths\\route1\\p.pat")), QByteArray("path"));
    // After a return, the index's Loaded value is set back to its "no data" marker.
    EXPECT_EQ(loaded(), LibraryIndex::NoData);
}

TEST_F(ReturnPreviousRouteTest, LibrarySavesStayWhenTheSlotHasNone)
{
    // A result of 0 is what this test takes as the folder having been removed.
    ASSERT_EQ(DelTree(slotSaves()), 0);
    ReturnPreviousRoute(simulator(), QStringLiteral("route1"));
    EXPECT_EQ(names(librarySaves()), QStringList { "old.sav" });
}

TEST_F(ReturnPreviousRouteTest, SlotSavesStayWhenTheyCannotReachTheLibrary)
{
    // The library's Saves folder is a file, so no saved game can be copied.
    ASSERT_EQ(DelTree(library() + QStringLiteral("\\Saves")), 0);
    // A file where the Saves folder should be makes every copy fail.
    put(library() + QStringLiteral("\\Saves"), "in the way");

    ReturnPreviousRoute(simulator(), QStringLiteral("route1"));
    // Nothing is removed from the slot when its saves could not be copied into the library.
    EXPECT_EQ(names(slotSaves()), (QStringList { "new.sav", "new.sav.bak", "notes.txt", "Second.SAV" }));
}

TEST_F(ReturnPreviousRouteTest, NothingReturnsWithoutTheRouteArchive)
{
    // These keys are an unknown route, the "no data" marker, and a key that climbs out of the
    // library. Each one must leave the fixture's state exactly as it was, so the loop can reuse
    // it.
    for (const QString& key :
        { QStringLiteral("gone"), LibraryIndex::NoData, QStringLiteral("..\\route1") }) {
        SCOPED_TRACE(key.toStdString());
        ReturnPreviousRoute(simulator(), key);
        // 4 is the number of files the constructor put in the slot's saves folder.
        EXPECT_EQ(names(slotSaves()).size(), 4);
        EXPECT_EQ(names(librarySaves()), QStringList { "old.sav" });
        EXPECT_EQ(bytes(library() + QStringLiteral("\\activities\\activities\\route1\\stale.act")),
            QByteArray("stale"));
        EXPECT_EQ(loaded(), QStringLiteral("route1"));
    }
}

TEST_F(ReturnPreviousRouteTest, SlotActivityFoldersComeBackEmptyInCapitals)
{
    // A lower-case folder holding a file shows that existing folders are emptied and come back in
    // capitals.
    put(slot() + QStringLiteral("\\traffic\\t.trf"), "traffic");
    EmptySlotActivityFolders(simulator());

    QStringList folders;
    for (const auto& entry : FileSystem::search(slot() + QStringLiteral("\\*"))) {
        if (entry.isFolder && !entry.name.startsWith(QLatin1Char('.')))
            folders.append(entry.name);
    }
    EXPECT_EQ(folders, (QStringList { "ACTIVITIES", "PATHS", "SERVICES", "TRAFFIC" }));
    for (const QString& folder : folders)
        EXPECT_EQ(FileSystem::search(slot() + QLatin1Char('\\') + folder + QStringLiteral("\\*")).size(), 2)
            << folder.toStdString(); // "." and ".." only
}

} // namespace
