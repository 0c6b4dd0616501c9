/*
 * Tests RouteList. It fills the route list from the archives in the library and the names in the
 * index, writes highlights and choices into the index's [Current] section, and returns the texts
 * and picture to show. LibraryFixture supplies addRoute, the index path and readers and writers
 * for [Current]. The tests also check the flash target each step leaves behind, how often the
 * index is written, and what happens with nameless archives, an empty library, and a library that
 * cannot be listed.
 */
#include "support/LibraryFixture.h"

#include "core/app/RouteKey.h"
#include "core/app/RouteList.h"
#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "support/FlashTarget.h"

#include <QFile>

#include <vector>

using namespace LibraryIndex;

namespace {

using RouteListTest = LibraryFixture;

TEST_F(RouteListTest, ListsEveryArchiveByNameInCaseBlindOrderAndMarksTheLoadedKeyExactly)
{
    addRoute("alpine", "Zermatt Line");
    addRoute("Coast", "coastal run");
    addRoute("my.route", "Beta");
    // Neither the hidden archive nor the folder named like an archive may be listed.
    addArchive(".hidden.svz");
    m_temp.createFolder("program/routes/folder.svz");

    const struct {
        const char* loaded;
        QStringList items;
    } cases[] = {
        { "alpine", { "Beta", "coastal run", "Zermatt Line (Loaded)" } },
        { "ALPINE", { "Beta", "coastal run", "Zermatt Line" } },
        { "my.route", { "Beta (Loaded)", "coastal run", "Zermatt Line" } },
        { "No Data!", { "Beta", "coastal run", "Zermatt Line" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded);
        writeCurrent(Loaded, c.loaded);
        setFlashTarget("load");
        const RouteList::Filling filling = RouteList::fill();
        EXPECT_EQ(filling.items, c.items);
        EXPECT_EQ(filling.keys, (QStringList { "alpine", "Coast", "my.route" }));
        // The flash target is set before every fill, and every fill must clear it.
        EXPECT_EQ(flashTarget(), "") << "opening the list stops any blinking";
    }
}

TEST_F(RouteListTest, KeyIsTheArchiveNameUpToItsLastDot)
{
    const struct {
        const char* fileName;
        const char* key;
    } cases[] = {
        { "my.route.svz", "my.route" },
        { "plain.svz", "plain" },
        { "noext", "noext" },
        { ".svz", "" },
    };
    for (const auto& c : cases) {
        // The key is everything before the last dot, so ".svz" gives an empty key and a name with
        // no dot is its own key.
        EXPECT_EQ(RouteKey::ofFileName(c.fileName), c.key) << c.fileName;
    }
}

TEST_F(RouteListTest, AnyArchiveWithoutANameBreaksTheLibraryWhereverItIsListed)
{
    const struct {
        const char* label;
        std::vector<std::pair<QString, bool>> archives; // key, has a name
        bool brokenBefore;
        bool broken;
    } cases[] = {
        { "nameless first", { { "a-nameless", false }, { "b-good", true } }, false, true },
        { "nameless last", { { "a-good", true }, { "b-nameless", false } }, false, true },
        { "nameless between", { { "a-good", true }, { "b-nameless", false }, { "c-good", true } }, false,
            true },
        { "all named", { { "a-good", true }, { "b-good", true } }, true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh program folder, so archives from one case never carry into the
        // next.
        TempFolder temp;
        temp.createFolder("resources/Do_Not_Delete!");
        ProgramFolder::set(temp.path());
        qsizetype nameless = 0;
        for (const auto& [key, named] : c.archives) {
            temp.createFile("routes/" + key + ".svz");
            if (named) {
                WriteINI(key, Name, key + " name", index());
            } else {
                ++nameless;
            }
        }
        ProgramState::current().LibraryBroken = c.brokenBefore;
        const RouteList::Filling filling = RouteList::fill();
        EXPECT_EQ(ProgramState::current().LibraryBroken, c.broken);
        // Each archive with no Name in the index shows as one RunCleanup item. LibraryBroken ends
        // true if any archive has no name, and is cleared when all have names, even if it was true
        // before.
        EXPECT_EQ(filling.items.count(RunCleanup), nameless);
    }
}

TEST_F(RouteListTest, EmptyLibraryDeletesTheIndexEvenReadOnlyAndOffersToAddRoutes)
{
    writeCurrent(Loaded, "gone");
    // The index is made read-only first; fill must still delete it.
    ASSERT_NE(SetAttributes(index(), FileAttribute::ReadOnly), 0);
    ProgramState::current().LibraryBroken = true;
    setFlashTarget("down");

    const RouteList::Filling filling = RouteList::fill();

    EXPECT_EQ(filling.items, QStringList { AddSomeRoutes });
    EXPECT_TRUE(filling.keys.isEmpty());
    EXPECT_FALSE(FileSystem::exists(index()));
    EXPECT_TRUE(ProgramState::current().LibraryBroken)
        << "an empty library says nothing about broken entries";
    EXPECT_EQ(flashTarget(), "");
}

TEST_F(RouteListTest, ALibraryThatCannotBeListedShowsNothingAndKeepsTheIndex)
{
    addRoute("alpine", "Zermatt Line");
    writeCurrent(Loaded, "alpine");
    const std::optional<QByteArray> before = indexBytes();
    // The library folder is moved away and replaced by a link to a folder that does not exist,
    // which makes it a library that cannot be listed.
    const QString library = m_temp.nativePath("program/routes");
    ASSERT_TRUE(QFile::rename(library, m_temp.nativePath("unmounted-disk")));
    ASSERT_TRUE(QFile::link(m_temp.nativePath("nowhere/routes"), library));
    WinPath::clearCache();
    ProgramState::current().LibraryBroken = true;
    setFlashTarget("load");

    const RouteList::Filling filling = RouteList::fill();

    EXPECT_TRUE(filling.items.isEmpty());
    EXPECT_TRUE(filling.keys.isEmpty());
    // The index keeps every byte, the loaded key included.
    EXPECT_EQ(indexBytes(), before);
    EXPECT_TRUE(ProgramState::current().LibraryBroken) << "nothing listed, nothing learnt";
    EXPECT_EQ(flashTarget(), "");
}

TEST_F(RouteListTest, HighlightWritesTheSelectionAndPicksThePicture)
{
    addRoute("alpine", "Zermatt Line");
    addRoute("coast", "Coastal Run");
    writeCurrent(Loaded, "alpine");
    writeCurrent(Temp, "Coastal Run");
    writeCurrent(Zip, "coast");

    const struct {
        const char* item;
        const char* caption; // lblRouteName
        const char* name;
        const char* zip;
        QString picture;
        const char* loadedText;
    } cases[] = {
        { "Zermatt Line (Loaded)", "Coastal Run", "Zermatt Line", "alpine", program("\\routes\\hvalpine.jpg"),
            "Currently loaded route" },
        { "Coastal Run", "Coastal Run", "Coastal Run", "coast", program("\\routes\\hvcoast.jpg"), "" },
        { "Zermatt Line (Loaded)", "No route loaded.", "Zermatt Line", "alpine",
            program("\\routes\\hvalpine.jpg"), "" },
        { "Zermatt Line (Loaded)", "You'll have to add some routes!", "Zermatt Line", "alpine",
            program("\\routes\\hvalpine.jpg"), "" },
        { "There has been an error.  Please run Cleanup.", "Coastal Run",
            "There has been an error.  Please run Cleanup.", "No Data!",
            program("\\resources\\Do_Not_Delete!\\misc_info\\svdefault.jpg"), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // The " (Loaded)" suffix is dropped from the name, Temp and Zip follow the item, and
        // Loaded never changes. The loaded text appears only when the loaded route is highlighted
        // and the caption is a route name. The error item gives the key "No Data!" and the default
        // picture.
        const RouteList::Highlight highlight = RouteList::highlight(c.item, c.caption);
        EXPECT_EQ(highlight.highlightedName, c.name);
        EXPECT_EQ(highlight.currentZip, c.zip);
        EXPECT_EQ(ProgramState::current().CurrentZip, c.zip);
        EXPECT_EQ(highlight.pendingPicture, c.picture);
        EXPECT_EQ(highlight.loadedText, c.loadedText);
        EXPECT_EQ(readCurrent(Temp), c.name);
        EXPECT_EQ(readCurrent(Zip), c.zip);
        EXPECT_EQ(readCurrent(Loaded), "alpine");
    }
}

// At 2,000 routes each writing of the index costs as much as the rest of a
// step: the list reads it once per step and writes it at most once.
TEST_F(RouteListTest, EachStepWritesTheIndexAtMostOnceAndAFailedWriteLeavesItWhole)
{
    addRoute("alpine", "Zermatt Line");
    addRoute("coast", "Coastal Run");
    writeCurrent(Loaded, "alpine");
    {
        // Counts index writes per step: none to open, one for a highlight, none for choosing the
        // route already highlighted, and none for a refresh.
        const FileSystem::FailingOperation writes(FileSystem::Operation::Write);
        RouteList::fill();
        EXPECT_EQ(writes.calls(), 0) << "opening";
        RouteList::highlight("Coastal Run", "No route loaded.");
        EXPECT_EQ(writes.calls(), 1) << "a highlight";
        RouteList::choose("Coastal Run", "coast");
        EXPECT_EQ(writes.calls(), 1) << "a choice of the highlighted route changes nothing";
        RouteList::refresh();
        EXPECT_EQ(writes.calls(), 1) << "the refresh only reads";
    }

    const std::optional<QByteArray> before = indexBytes();
    // From the first call on, every file operation fails. The highlight still reports the loaded
    // route from what it read, and the index stays byte for byte as it was.
    const FileSystem::FailingOperation full(
        FileSystem::AnyOperation, 1, FileSystem::FailingOperation::Repeat::FromThenOn);
    const RouteList::Highlight highlight = RouteList::highlight("Zermatt Line (Loaded)", "Coastal Run");
    EXPECT_EQ(highlight.currentZip, "alpine");
    EXPECT_EQ(highlight.loadedText, "Currently loaded route");
    EXPECT_EQ(indexBytes(), before) << "a write that fails leaves the index as it was";
}

TEST_F(RouteListTest, SelectionKeysAreWrittenTempFirstIntoAFreshIndex)
{
    addRoute("alpine", "Zermatt Line");
    static_cast<void>(FileSystem::removeFile(index())); // may not be there
    // With the index removed, Temp is written before Zip into a new file. No Name entries exist,
    // so the name maps to no key and Zip is "No Data!".
    RouteList::highlight("Zermatt Line", "No route loaded.");
    EXPECT_EQ(indexBytes(), QByteArray("[Current]\r\nTemp=Zermatt Line\r\nZip=No Data!\r\n"))
        << "without an index the name leads to no key";

    static_cast<void>(FileSystem::removeFile(index())); // may not be there
    // A choice writes the zip it is given, again with Temp first.
    RouteList::choose("Zermatt Line", "alpine");
    EXPECT_EQ(indexBytes(), QByteArray("[Current]\r\nTemp=Zermatt Line\r\nZip=alpine\r\n"));
}

TEST_F(RouteListTest, ChoiceShowsTheNameAndWhetherItIsTheLoadedRoute)
{
    writeCurrent(Loaded, "alpine");
    const struct {
        const char* name;
        const char* zip;
        const char* loadedText;
    } cases[] = {
        { "Zermatt Line", "alpine", "Currently loaded route" },
        { "Coastal Run", "coast", "" },
        { "You'll have to add some routes!", "alpine", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The loaded text appears only when the zip is the loaded key and the name is a route
        // name, so the add-routes text with the zip "alpine" shows none.
        const RouteList::Choice choice = RouteList::choose(c.name, c.zip);
        EXPECT_EQ(choice.routeName, c.name);
        EXPECT_EQ(choice.loadedText, c.loadedText);
        EXPECT_EQ(readCurrent(Temp), c.name);
        EXPECT_EQ(readCurrent(Zip), c.zip);
    }
}

TEST_F(RouteListTest, RefreshShowsTheStoredSelection)
{
    addRoute("alpine", "Zermatt Line");
    addRoute("coast", "Coastal Run");
    const QString defaultPicture = program("\\resources\\Do_Not_Delete!\\misc_info\\svdefault.jpg");
    const struct {
        const char* label;
        std::optional<QString> temp, zip, loaded;
        const char* flashBefore;
        const char* routeName;
        const char* loadedText;
        QString picture;
        const char* flashAfter;
    } cases[] = {
        { "loaded route selected", "Zermatt Line", "alpine", "alpine", "", "Zermatt Line",
            "Currently loaded route", program("\\routes\\hvalpine.jpg"), "" },
        { "other route selected", "Coastal Run", "coast", "alpine", "", "Coastal Run", "",
            program("\\routes\\hvcoast.jpg"), "" },
        { "selection removed", "No Data!", "No Data!", "No Data!", "", "You'll have to add some routes!", "",
            defaultPicture, "manage" },
        { "empty library, options blink", "You'll have to add some routes!",
            "You'll have to add some routes!", "No Data!", "options", "You'll have to add some routes!", "",
            defaultPicture, "options" },
        { "loaded archive gone", "No route loaded.", "No route loaded.", "gone", "", "No route loaded.", "",
            defaultPicture, "" },
        { "no index", std::nullopt, std::nullopt, std::nullopt, "", "No route loaded.", "", defaultPicture,
            "" },
        { "error text chosen", RunCleanup, "No Data!", "alpine", "",
            "There has been an error.  Please run Cleanup.", "", program("\\routes\\hvNo Data!.jpg"), "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case starts without an index. The routes are added again after [Current] is
        // written, so their names are back in the new index.
        static_cast<void>(FileSystem::removeFile(index())); // may not be there
        if (c.temp) {
            writeCurrent(Temp, *c.temp);
            writeCurrent(Zip, *c.zip);
            writeCurrent(Loaded, *c.loaded);
            addRoute("alpine", "Zermatt Line");
            addRoute("coast", "Coastal Run");
        }
        setFlashTarget(c.flashBefore);
        // Notes on the cases. A selection of all "No Data!" shows the add-routes text and sets the
        // flash target to "manage", and an empty library keeps "options" blinking. A loaded
        // archive that is gone, or no index at all, shows "No route loaded." with the default
        // picture. The error text uses the picture of the key "No Data!".
        const RouteList::Refresh refresh = RouteList::refresh();
        EXPECT_EQ(refresh.routeName, c.routeName);
        EXPECT_EQ(refresh.loadedText, c.loadedText);
        EXPECT_EQ(refresh.pendingPicture, c.picture);
        EXPECT_EQ(flashTarget(), c.flashAfter);
    }
}

TEST_F(RouteListTest, PictureOfAKeyStaysInTheLibrary)
{
    EXPECT_EQ(RouteList::pictureOf("alpine"), program("\\routes\\hvalpine.jpg"));
    // A key with path parts gets the default picture rather than a path outside the library.
    EXPECT_EQ(RouteList::pictureOf("x\\..\\..\\evil"), RouteList::defaultPicture());
}

} // namespace
