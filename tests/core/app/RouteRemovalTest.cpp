#include "support/DiskSnapshot.h"
#include "support/LibraryFixture.h"

#include "core/app/RouteList.h"
#include "core/app/RouteRemoval.h"
#include "core/app/StartupSequence.h"
#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/IniDocument.h"
#include "core/common/ProgramState.h"

#include <QStringList>

using namespace LibraryIndex;

namespace {

// A library of two routes with every item of theirs on disk, Zermatt loaded
// and Coastal Run selected, and a message box that the test reads.
class RouteRemovalTest : public LibraryFixture {
protected:
    RouteRemovalTest()
    {
        addFullRoute("alpine", "Zermatt Line");
        addFullRoute("coast", "Coastal Run");
        WriteINI("Versions", "Coastal Run", "1", index());
        writeCurrent(Loaded, "alpine");
        writeCurrent(Zip, "coast");
        writeCurrent(Temp, "Coastal Run");
    }

    void addFullRoute(const QString& key, const QString& name) const
    {
        addRoute(key, name);
        for (const Library::Item& item : Library::items(key)) {
            const QString file = item.isFolder ? item.path + "\\inside.txt" : item.path;
            EXPECT_TRUE(FileSystem::writeFile(file, "x"));
        }
    }

    static QStringList presentItems(const QString& key)
    {
        QStringList present;
        for (const Library::Item& item : Library::items(key)) {
            if (FileSystem::exists(item.path))
                present.append(item.path);
        }
        return present;
    }

    RouteRemoval::Result remove(const QString& popupName)
    {
        return RouteRemoval::remove(popupName, { [this](const QString& text) { m_told.append(text); }, {} });
    }

    QString read(const QString& section, const QString& key) const
    {
        return ReadINI(section, key, "(missing)", index());
    }

    QStringList m_told;
};

TEST_F(RouteRemovalTest, RemovesEveryItemAndBothSectionsAndPutsTheDisplayBackOnTheLoadedRoute)
{
    // What a pass killed while it wrote the index left.
    const QString leftover = ProgramFolder::settingsFolder() + "\\.sorvane-write-Ab12Cd";
    ASSERT_TRUE(FileSystem::writeRecord(leftover, "half an index"));

    const RouteRemoval::Result result = remove("Coastal Run");

    EXPECT_TRUE(result.removed);
    EXPECT_EQ(presentItems("coast"), QStringList());
    EXPECT_EQ(presentItems("alpine").size(), 12) << "the other route keeps all its items";
    EXPECT_EQ(read("coast", Name), "(missing)");
    EXPECT_EQ(read("Coastal Run", Zip), "(missing)");
    EXPECT_EQ(read("Versions", "Coastal Run"), "1") << "a later route of that name gets the next number";
    EXPECT_EQ(read("alpine", Name), "Zermatt Line");
    EXPECT_EQ(m_told, QStringList { "Coastal Run has been removed from Sorvane." });
    // The loaded route is the selection again and shows.
    EXPECT_EQ(read(Current, Zip), "alpine");
    EXPECT_EQ(read(Current, Temp), "Zermatt Line");
    ASSERT_TRUE(result.shown);
    EXPECT_EQ(result.shown->routeName, "Zermatt Line");
    EXPECT_EQ(result.shown->loadedText, "Currently loaded route");
    EXPECT_EQ(result.shown->picture, program("\\routes\\hvalpine.jpg"));
    EXPECT_EQ(result.pendingPicture, program("\\routes\\hvalpine.jpg"));
    EXPECT_FALSE(FileSystem::exists(leftover));
}

TEST_F(RouteRemovalTest, WithNothingLoadedTheRemovedSelectionBecomesNoData)
{
    writeCurrent(Loaded, NoData);

    const RouteRemoval::Result result = remove("Coastal Run");

    EXPECT_EQ(read(Current, Zip), NoData);
    EXPECT_EQ(read(Current, Temp), NoData);
    ASSERT_TRUE(result.shown);
    EXPECT_EQ(result.shown->routeName, NoRouteLoaded);
    EXPECT_EQ(result.shown->loadedText, "");
    EXPECT_EQ(result.pendingPicture, program("\\routes\\hvNo Data!.jpg"));
}

TEST_F(RouteRemovalTest, AnnouncesTheStoredNameAndKeepsItWithoutItsBracketedNumbers)
{
    const struct {
        const char* stored;
        const char* removedName;
    } cases[] = {
        { "Foo (2)", "Foo " },
        { "A (3) B (50)", "A  B " },
        { "Old (51)", "Old (51)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        m_told.clear();
        addFullRoute("numbered", c.stored);

        remove(c.stored);

        EXPECT_EQ(m_told, QStringList { QString(c.stored) + " has been removed from Sorvane." });
        EXPECT_EQ(ProgramState::current().RemovedName, c.removedName);
    }
}

// Section names compare case-blind and share one name space: a display name
// can be another route's key and a key another route's display name.
TEST_F(RouteRemovalTest, NeverTakesAnotherRoutesIndexEntriesThatShareASectionName)
{
    addFullRoute("station", "ALPINE");
    addFullRoute("Solo", "solo");

    remove("ALPINE");
    remove("solo");

    EXPECT_EQ(read("alpine", Name), "Zermatt Line") << "the section was also alpine's key section";
    EXPECT_EQ(read("Zermatt Line", Zip), "alpine");
    EXPECT_EQ(read("station", Name), "(missing)");
    EXPECT_EQ(read("ALPINE", Zip), "(missing)");
    EXPECT_EQ(read("Solo", Name), "(missing)");
    EXPECT_EQ(presentItems("alpine").size(), 12);

    // A key that names one of the index's own sections takes only its entry.
    addFullRoute("Versions", "Odd One");
    remove("Odd One");
    EXPECT_EQ(read("Versions", "Coastal Run"), "1");
    EXPECT_EQ(read("Versions", Name), "(missing)");

    // The other way round: the removed route's key is a display name.
    addFullRoute("Coastal Run", "Harbour");
    remove("Harbour");
    EXPECT_EQ(read("Coastal Run", Zip), "coast");
    EXPECT_EQ(presentItems("coast").size(), 12);
}

TEST_F(RouteRemovalTest, RefusesWhatLeadsToNoSingleRouteAndChangesNothing)
{
    WriteINI("Hostile", Zip, "..\\..\\resources", index());
    WriteINI("Empty key", Zip, "", index());
    WriteINI("Dot", Zip, ".", index());
    WriteINI("Drive", Zip, "C:evil", index());
    WriteINI("Nested", Zip, "coast\\..\\alpine", index());
    const std::optional<QByteArray> before = indexBytes();

    for (const char* name : { "There has been an error.  Please run Cleanup.", "Hostile", "Empty key", "Dot",
             "Drive", "Nested", "Zermatt Line (Loaded)", "Zermatt Line", "" }) {
        SCOPED_TRACE(name);
        m_told.clear();

        const RouteRemoval::Result result = remove(name);

        EXPECT_FALSE(result.removed);
        EXPECT_FALSE(result.shown);
        ASSERT_EQ(m_told.size(), 1);
        EXPECT_TRUE(m_told.first().contains("not removed") || m_told.first().contains("could not be removed"))
            << m_told.first().toStdString();
    }
    EXPECT_EQ(indexBytes(), before);
    EXPECT_EQ(presentItems("alpine").size(), 12);
    EXPECT_EQ(presentItems("coast").size(), 12);
    EXPECT_TRUE(FileSystem::isFolder(program("\\resources")));
}

// Whatever stops a removal, the route stays listed with its index sections
// and the user learns which file stayed; removing it again finishes the job.
TEST_F(RouteRemovalTest, ARemovalThatStopsHalfwayLeavesTheRouteListedForTheNextOne)
{
    using FileSystem::Operation;
    const struct {
        const char* name;
        Operation failing;
        int nth;
        QString named; // the file the message names
    } cases[] = {
        { "a file item", Operation::Delete, 3, program("\\routes\\hvcoast.jpg") },
        // Its one file went first.
        { "a folder item", Operation::Delete, 2, program("\\routes\\Saves\\coast") },
        // Two files and nine folders of one file each go before it.
        { "the archive", Operation::Delete, 21, program("\\routes\\coast.svz") },
        { "the record of the removal", Operation::Write, 1, ProgramFolder::removalRecord() },
        { "the index", Operation::Write, 2, index() },
    };
    // A message may name a path with either separator.
    const auto separatorBlind = [](QString text) { return text.replace(u'\\', u'/'); };
    const std::optional<QByteArray> before = indexBytes();
    const DiskSnapshot arranged(m_temp.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        arranged.restore();
        m_told.clear();
        {
            FileSystem::FailingOperation fault(c.failing, c.nth);

            EXPECT_FALSE(remove("Coastal Run").removed);
        }

        EXPECT_EQ(indexBytes(), before);
        EXPECT_TRUE(RouteList::fill().items.contains("Coastal Run"));
        ASSERT_FALSE(m_told.isEmpty());
        EXPECT_TRUE(separatorBlind(m_told.first()).contains(separatorBlind(c.named)))
            << m_told.first().toStdString();
        EXPECT_FALSE(m_told.first().contains(u'\\'))
            << "the path in one form: " << m_told.first().toStdString();
        EXPECT_FALSE(m_told.contains("Coastal Run has been removed from Sorvane."));

        m_told.clear();
        EXPECT_TRUE(remove("Coastal Run").removed);
        EXPECT_EQ(m_told, QStringList { "Coastal Run has been removed from Sorvane." });
        EXPECT_EQ(presentItems("coast"), QStringList());
        EXPECT_EQ(read("coast", Name), "(missing)");
        EXPECT_EQ(read("Coastal Run", Zip), "(missing)");
        EXPECT_EQ(presentItems("alpine").size(), 12);
    }
}

// A removal cut short at any change it makes, as a kill cuts it: once the
// program has started again the route is gone whole, or listed and removed
// by the next removal; never an archive that no index section names, which
// the list shows as an error and Clean's library rebuild would file again.
TEST_F(RouteRemovalTest, ARemovalCutShortAnywhereIsFinishedNeverBroughtBack)
{
    const DiskSnapshot arranged(m_temp.path());
    int changes = 0;
    {
        FileSystem::FailingOperation counter;
        ASSERT_TRUE(remove("Coastal Run").removed);
        changes = counter.calls();
    }
    for (int cut = 1; cut <= changes; ++cut) {
        SCOPED_TRACE("cut short at change " + std::to_string(cut) + " of " + std::to_string(changes));
        arranged.restore();
        {
            FileSystem::FailingOperation cutShort(
                FileSystem::AnyOperation, cut, FileSystem::FailingOperation::Repeat::FromThenOn);
            remove("Coastal Run");
        }
        ProgramState::reset();
        StartupSequence::run({ "Coastal Run" });

        const QStringList listed = RouteList::fill().items;
        EXPECT_FALSE(listed.contains(RunCleanup));
        if (listed.contains("Coastal Run")) {
            EXPECT_TRUE(remove("Coastal Run").removed);
        }
        EXPECT_EQ(presentItems("coast"), QStringList());
        EXPECT_EQ(read("coast", Name), "(missing)");
        EXPECT_EQ(read("Coastal Run", Zip), "(missing)");
        EXPECT_EQ(presentItems("alpine").size(), 12);
        EXPECT_FALSE(FileSystem::exists(ProgramFolder::removalRecord()));
        if (HasFailure())
            break;
    }
}

// The removal cut short by a kill just before its archive went is finished
// by the next try, which says which file stops it until it can. A removal
// whose route was listed again when it stopped leaves a record that changes
// nothing.
TEST_F(RouteRemovalTest, AnInterruptedRemovalIsFinishedOnlyWhileNoSectionListsItsRoute)
{
    using FileSystem::FailingOperation;
    using FileSystem::Operation;
    const QString archive = program("\\routes\\coast.svz");
    const DiskSnapshot arranged(m_temp.path());
    {
        // Twenty items, the record and the index go before the archive.
        FailingOperation killed(
            Operation::Delete | Operation::Write, 23, FailingOperation::Repeat::FromThenOn);
        remove("Coastal Run");
    }
    ASSERT_TRUE(FileSystem::exists(archive));
    ASSERT_EQ(read("coast", Name), "(missing)");
    std::optional<QString> unsettled;
    {
        FailingOperation stuck(Operation::Delete, 1);
        unsettled = RouteRemoval::finishInterrupted();
    }
    ASSERT_TRUE(unsettled);
    EXPECT_TRUE(QString(*unsettled).replace(u'\\', u'/').contains("/routes/coast.svz"))
        << unsettled->toStdString();
    EXPECT_TRUE(unsettled->startsWith("The removal of Coastal Run from Sorvane could not be finished: "));
    EXPECT_TRUE(FileSystem::exists(ProgramFolder::removalRecord()));

    EXPECT_EQ(RouteRemoval::finishInterrupted(), std::nullopt);
    EXPECT_EQ(presentItems("coast"), QStringList());
    EXPECT_FALSE(FileSystem::exists(ProgramFolder::removalRecord()));
    EXPECT_FALSE(RouteList::fill().items.contains(RunCleanup));

    arranged.restore();
    {
        // The archive stays and the index gets the route back, but the
        // record cannot be deleted.
        FailingOperation stuck(Operation::Delete, 21, FailingOperation::Repeat::FromThenOn);
        remove("Coastal Run");
    }
    ASSERT_TRUE(FileSystem::exists(ProgramFolder::removalRecord()));
    EXPECT_EQ(RouteRemoval::finishInterrupted(), std::nullopt);
    EXPECT_EQ(presentItems("coast"), QStringList { archive });
    EXPECT_TRUE(RouteList::fill().items.contains("Coastal Run"));
    EXPECT_FALSE(FileSystem::exists(ProgramFolder::removalRecord()));
}

// A removal recorded as under way is finished only while nothing in the
// index leads to its key: an index put back from a backup, or edited by hand,
// may name the route in one place only, and the route is the user's again.
TEST_F(RouteRemovalTest, AnInterruptedRemovalLeavesARouteTheIndexNamesAnywhere)
{
    const struct {
        const char* name;
        QByteArray index;
    } cases[] = {
        { "a display name's section only", "[Coastal Run]\r\nZip=coast\r\n" },
        { "a display name's section, key in other case", "[Coastal Run]\r\nZip=COAST\r\n" },
        { "the loaded route", "[Current]\r\nLoaded=coast\r\n" },
        { "the chosen route", "[Current]\r\nLoaded=No Data!\r\nZip=coast\r\n" },
    };
    const DiskSnapshot arranged(m_temp.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        arranged.restore();
        putIndex(c.index);
        IniDocument record = IniDocument::fromBytes({});
        record.setValue("Removal", Zip, "coast");
        record.setValue("Removal", Name, "Coastal Run");
        ASSERT_TRUE(record.saveTo(ProgramFolder::removalRecord()));

        EXPECT_EQ(RouteRemoval::finishInterrupted(), std::nullopt);

        EXPECT_EQ(presentItems("coast").size(), 12);
        EXPECT_FALSE(FileSystem::exists(ProgramFolder::removalRecord()));
    }
}

TEST_F(RouteRemovalTest, WhileMakingPermanentTheLoadedRouteGoesSilentlyAndNothingIsLoaded)
{
    ProgramState::current().PermanentMode = true;
    writeCurrent(Zip, "alpine");
    writeCurrent(Temp, "Zermatt Line");

    const RouteRemoval::Result result = remove("Zermatt Line ");

    EXPECT_TRUE(result.removed);
    EXPECT_EQ(m_told, QStringList());
    EXPECT_EQ(presentItems("alpine"), QStringList());
    for (const QString& key : { Loaded, Zip, Temp })
        EXPECT_EQ(read(Current, key), NoData) << key.toStdString();
    EXPECT_EQ(ProgramState::current().RemovedName, "Zermatt Line");
    ASSERT_TRUE(result.shown);
    EXPECT_EQ(result.shown->routeName, NoRouteLoaded);
}

} // namespace
