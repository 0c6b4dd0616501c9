#include "support/LoaderTest.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/WinPath.h"
#include "core/loader/PreviousRoute.h"

#include "support/LoadRecord.h"
#include "support/ZipBuilder.h"

#include <QFile>
#include <QFileInfo>

namespace {

// "route1" was loaded and driven: the slot holds its saved games and edited
// activities, the library its older state.
class PreviousRouteTest : public LoaderTest {
protected:
    PreviousRouteTest()
    {
        putArchive(QStringLiteral("route1"), ZipBuilder().file(QStringLiteral("tiles/a.t"), "t").build());
        WriteINI(LibraryIndex::Current, LibraryIndex::Loaded, QStringLiteral("route1"),
            ProgramFolder::indexFile());
        put(slotSaves() + QStringLiteral("\\new.sav"), "new");
        put(slotSaves() + QStringLiteral("\\Second.SAV"), "second");
        put(slotSaves() + QStringLiteral("\\new.sav.bak"), "not a save");
        put(slotSaves() + QStringLiteral("\\notes.txt"), "notes");
        put(librarySaves() + QStringLiteral("\\old.sav"), "old");
        put(slot() + QStringLiteral("\\ACTIVITIES\\edited.act"), "edited");
        put(slot() + QStringLiteral("\\ACTIVITIES\\deeper\\inner.act"), "inner");
        put(slot() + QStringLiteral("\\PATHS\\p.pat"), "path");
        put(library() + QStringLiteral("\\activities\\activities\\route1\\stale.act"), "stale");
        // The load lent the slot the library's state: what the slot no longer
        // holds of it, the user deleted in the simulator.
        EXPECT_TRUE(recordLoad(simulator(), QStringLiteral("route1")));
    }

    QString slotSaves() const { return LoadSlot::savesFolder(simulator()); }
    QString librarySaves() const { return library() + QStringLiteral("\\Saves\\route1"); }
    QString loaded() const
    {
        return ReadINI(
            LibraryIndex::Current, LibraryIndex::Loaded, QStringLiteral("unset"), ProgramFolder::indexFile());
    }
};

TEST_F(PreviousRouteTest, HandsTheSlotStateBackAndForgetsTheLoadedRoute)
{
    EXPECT_TRUE(PreviousRoute::handBack(simulator(), QStringLiteral("route1")).ok());

    // Every file of the saves folder goes back, not only the games.
    EXPECT_EQ(names(librarySaves()), (QStringList { "new.sav", "new.sav.bak", "notes.txt", "Second.SAV" }));
    EXPECT_EQ(bytes(librarySaves() + QStringLiteral("\\new.sav")), QByteArray("new"));
    EXPECT_EQ(bytes(librarySaves() + QStringLiteral("\\notes.txt")), QByteArray("notes"));
    EXPECT_EQ(loaded(), QStringLiteral("route1")) << "until the pass records it";
    EXPECT_TRUE(exists(slotSaves()));
    EXPECT_FALSE(exists(librarySaves() + QStringLiteral(".returning")));
    EXPECT_FALSE(exists(librarySaves() + QStringLiteral(".replaced")));

    const QString activities = library() + QStringLiteral("\\activities\\activities\\route1");
    EXPECT_EQ(names(activities), QStringList { "edited.act" });
    // A library folder that was missing comes from the slot's copy.
    EXPECT_EQ(bytes(library() + QStringLiteral("\\activities\\paths\\route1\\p.pat")), QByteArray("path"));

    EXPECT_TRUE(PreviousRoute::recordHandedBack(simulator()).ok());
    EXPECT_EQ(loaded(), LibraryIndex::NoData);
    EXPECT_FALSE(exists(slotSaves()));
}

TEST_F(PreviousRouteTest, LibrarySavesStayWhenTheSlotHasNone)
{
    ASSERT_EQ(DelTree(slotSaves()), 0);
    EXPECT_TRUE(PreviousRoute::handBack(simulator(), QStringLiteral("route1")).ok());
    EXPECT_EQ(names(librarySaves()), QStringList { "old.sav" });
}

TEST_F(PreviousRouteTest, SlotSavesStayWhenTheyCannotReachTheLibrary)
{
    // The library's Saves folder is a file, so no saved game can be copied.
    ASSERT_EQ(DelTree(library() + QStringLiteral("\\Saves")), 0);
    put(library() + QStringLiteral("\\Saves"), "in the way");

    EXPECT_EQ(PreviousRoute::handBack(simulator(), QStringLiteral("route1")).step.failure,
        QStringLiteral("The saved games of route1 could not be handed back to the library (stopped at %1).")
            .arg(WinPath::forDisplay(librarySaves())));
    EXPECT_EQ(names(slotSaves()), (QStringList { "new.sav", "new.sav.bak", "notes.txt", "Second.SAV" }));
    EXPECT_EQ(bytes(library() + QStringLiteral("\\activities\\activities\\route1\\stale.act")),
        QByteArray("stale"));
}

TEST_F(PreviousRouteTest, AKeyThatIsNoPlainNameHandsBackNothing)
{
    EXPECT_TRUE(PreviousRoute::handBack(simulator(), QStringLiteral("..\\route1")).ok());
    EXPECT_EQ(names(slotSaves()).size(), 4);
    EXPECT_EQ(names(librarySaves()), QStringList { "old.sav" });
    EXPECT_EQ(bytes(library() + QStringLiteral("\\activities\\activities\\route1\\stale.act")),
        QByteArray("stale"));
}

// The simulator makes no link in its saves folder: one there is the user's
// and no game of the route. No hand-back takes it to the library, so the
// slot's saves folder keeps it when its files have gone, also when a pass
// cut short after the index stopped naming the route left it set aside. A
// folder the user keeps there goes to the library with the games, with all
// it holds.
TEST_F(PreviousRouteTest, ALinkOfTheUsersStaysInTheSlotsSavesFolderAndAFolderGoesToTheLibrary)
{
    const QString kept = slotSaves() + QStringLiteral("\\Kept runs\\old run.sav");
    const QString deeper = slotSaves() + QStringLiteral("\\Kept runs\\2024\\notes.txt");
    const QString link = m_simulator.nativePath(QStringLiteral("SAVES/Sorvn-route/latest.sav"));
    const QString returned = LoadSlot::returnedSavesFolder(simulator());
    const struct {
        const char* name;
        bool cutShort;
    } cases[] = { { "handed back", false }, { "set aside by a pass cut short", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        put(kept, "old run");
        put(deeper, "notes");
        ASSERT_TRUE(QFile::link(m_simulator.nativePath(QStringLiteral("SAVES/Sorvn-route/new.sav")), link));
        ASSERT_TRUE(PreviousRoute::handBack(simulator(), QStringLiteral("route1")).ok());
        if (c.cutShort) {
            ASSERT_TRUE(FileSystem::rename(slotSaves(), returned));
            EXPECT_TRUE(PreviousRoute::recoverSetAsideSaves(simulator(), LibraryIndex::NoData).ok());
        } else {
            ASSERT_TRUE(PreviousRoute::recordHandedBack(simulator()).ok());
        }
        EXPECT_EQ(bytes(librarySaves() + QStringLiteral("\\Kept runs\\old run.sav")), QByteArray("old run"));
        EXPECT_EQ(
            bytes(librarySaves() + QStringLiteral("\\Kept runs\\2024\\notes.txt")), QByteArray("notes"));
        EXPECT_FALSE(exists(librarySaves() + QStringLiteral("\\latest.sav")));
        EXPECT_EQ(names(slotSaves()), QStringList { "latest.sav" }) << "the games went";
        EXPECT_FALSE(exists(slotSaves() + QStringLiteral("\\Kept runs")));
        EXPECT_TRUE(QFileInfo(link).isSymLink());
        EXPECT_FALSE(exists(returned));
        ASSERT_LE(DelTree(slotSaves()), 0);
    }
}

TEST_F(PreviousRouteTest, SlotActivityFoldersComeBackEmptyInCapitals)
{
    put(slot() + QStringLiteral("\\traffic\\t.trf"), "traffic");
    EXPECT_TRUE(PreviousRoute::emptySlotActivityFolders(simulator()).ok());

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
