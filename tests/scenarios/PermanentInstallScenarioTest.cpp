#include "support/DiskSnapshot.h"
#include "support/FolderFiles.h"
#include "support/LoadScenario.h"

#include "core/app/PermanentInstall.h"
#include "core/app/RouteList.h"
#include "core/app/RoutePopup.h"
#include "core/app/RouteRemoval.h"
#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/WinPath.h"

#include <algorithm>

using namespace LibraryIndex;

namespace {

// Alpine, loaded and driven, is made permanent through the popup's road and
// the Clean that follows it; then Bravo is removed and imported again.
class PermanentInstallScenarioTest : public LoadScenarioTest {
protected:
    PermanentInstallScenarioTest() { ProgramState::current().TrainSimPath = simulator(); }

    // The simulator's own files, which no road of the program may change.
    QMap<QString, QByteArray> stockFiles() const
    {
        QMap<QString, QByteArray> files;
        for (const char* folder : { "TEMPLATE", "ROUTES/USA1", "GLOBAL" }) {
            const QMap<QString, QByteArray> below = filesBelow(m_simulator.nativePath(folder));
            for (auto it = below.cbegin(); it != below.cend(); ++it)
                files.insert(QString(folder) + '/' + it.key(), it.value());
        }
        return files;
    }

    // A right click on the item, as the route list has highlighted it.
    RoutePopup::Opening rightClick(const QString& itemText, const QString& key)
    {
        const QString name = QString(itemText).remove(RouteList::LoadedMark);
        const std::optional<RoutePopup::Opening> opening = RoutePopup::open(itemText, name, key);
        EXPECT_TRUE(opening && opening->opens);
        return opening.value_or(RoutePopup::Opening {});
    }

    RouteRemoval::Prompts prompts()
    {
        return { [this](const QString& text) { m_told.append(text); }, {} };
    }

    QString read(const QString& section, const QString& key) const
    {
        return ReadINI(section, key, "(missing)", ProgramFolder::indexFile());
    }

    static QStringList itemsLeft(const QString& key)
    {
        QStringList left;
        for (const Library::Item& item : Library::items(key)) {
            if (exists(item.path))
                left.append(item.path);
        }
        return left;
    }

    PermanentInstall::Result makeAlpinePermanent()
    {
        return PermanentInstall::makePermanent("Alpine ", prompts(), [] { return 7; });
    }

    // A process of the program starts afresh.
    void newProcess() const
    {
        ProgramState::reset();
        ProgramState::current().TrainSimPath = simulator();
        WinPath::clearCache();
    }

    CleanPass::Outcome cleanInANewProcess()
    {
        newProcess();
        return CleanPass::run(m_bar, {});
    }

    QStringList m_told;
};

TEST_F(PermanentInstallScenarioTest, AlpineMadePermanentThenBravoRemovedAndImportedAgain)
{
    importAndSetUp();
    put(ProgramFolder::envDefaultsFolder() + "\\sky.env", "shipped sky");
    const QMap<QString, QByteArray> stockBefore = stockFiles();
    loadAndDriveAlpine();
    put(slot() + "\\TILES\\olvt-marker.txt", "the program's");

    const RoutePopup::Opening opening = rightClick("Alpine (Loaded)", "Alpine");
    ASSERT_TRUE(opening.permanent);
    EXPECT_TRUE(RoutePopup::permanentConfirmation(opening.popupName)
                    .endsWith("permanently install Alpine  into Train Simulator?"));
    const PermanentInstall::Result made = PermanentInstall::makePermanent(opening.popupName, prompts());
    ASSERT_EQ(made.outcome, PermanentInstall::Outcome::HandedToClean);
    ASSERT_EQ(CleanPass::run(m_bar, {}), CleanPass::Outcome::Finished);
    EXPECT_EQ(m_told, QStringList());
    ProgramState::current().PermanentMode = false; // the Clean window's OK

    const Contents route = contents(m_simulator.nativePath("ROUTES/Alpine"));
    for (const char* expected : { "Alpine.trk = Tr_RouteFile (\r\n\tName ( \"Alpine Line\" )\r\n)\r\n",
             "TEXTURES/track.ace = alpine track", "tsection.dat = alpine tsection",
             "ACTIVITIES/New.act = new act", "ACTIVITIES/Run.act = edited run", "PATHS/New.pat = new pat",
             "WORLD/user.w = user's", "hvAlpine.jpg = " }) {
        EXPECT_TRUE(std::any_of(route.cbegin(), route.cend(), [&](const QString& line) {
            return line.startsWith(QString(expected));
        })) << expected;
    }
    EXPECT_TRUE(route.contains("ENVFILES/sky.env = shipped sky")) << route.join('\n').toStdString();
    for (const QString& line : route) {
        const QString name = line.section(" = ", 0, 0).section('/', -1);
        EXPECT_FALSE(name.startsWith("hv-bak-") || name.startsWith("olvt-")) << line.toStdString();
    }
    EXPECT_TRUE(FileSystem::isFolder(slotSaves()));
    EXPECT_EQ(names(slotSaves()), QStringList());
    EXPECT_EQ(itemsLeft("Alpine"), QStringList());
    // The display name is the key here: one section held both entries.
    EXPECT_EQ(read("Alpine", Name), "(missing)");
    EXPECT_EQ(read("Alpine", Zip), "(missing)");
    EXPECT_EQ(read("Versions", "Alpine"), "1");
    for (const QString& key : { Loaded, Zip, Temp })
        EXPECT_EQ(read(Current, key), NoData) << key.toStdString();
    EXPECT_EQ(slotContents(), StockOnly) << "a fresh, empty slot";
    EXPECT_EQ(stockFiles(), stockBefore);

    const RoutePopup::Opening removal = rightClick("Bravo", "Bravo");
    ASSERT_FALSE(removal.permanent);
    EXPECT_EQ(removal.header, (QStringList { "Route Name: Bravo", "Zipfile Name: Bravo" }));
    const RouteRemoval::Result removed = RouteRemoval::remove(removal.popupName, prompts());
    EXPECT_TRUE(removed.removed);
    EXPECT_EQ(m_told, QStringList { "Bravo has been removed from Sorvane." });
    EXPECT_EQ(itemsLeft("Bravo"), QStringList());
    EXPECT_EQ(read("Bravo", Name), "(missing)");
    EXPECT_EQ(read("Bravo", Zip), "(missing)");
    EXPECT_EQ(read(Current, Zip), NoData);
    EXPECT_EQ(read(Current, Temp), NoData);

    putProgramFile("downloaded_routes/Bravo.zip", bravo().build());
    AddRoutesPrePass::run(m_bar);
    ImportRun again(m_bar);
    ASSERT_EQ(ImportPass::run(again).routesFiled, 1);
    // The count goes on; the name itself is free again, so it is given.
    EXPECT_EQ(read("Versions", "Bravo"), "2");
    EXPECT_EQ(read("Bravo", Name), "Bravo");
}

// The program killed at any step of a make-permanent run: once the next
// Clean has run, everything is as after one whole run and its Clean, or as
// after that Clean alone. The route is then an ordinary route folder or in
// the library, never both, and nothing of the user's is lost. The kill is the
// disk taking no change from the nth on, and the process's state lost.
TEST_F(PermanentInstallScenarioTest, KilledAtAnyStepTheRunEndsWholeOrNotAtAllAfterTheNextClean)
{
    using FileSystem::FailingOperation;
    using FileSystem::Operation;
    const FileSystem::Operations everyChange = FileSystem::AnyOperation | Operation::Sync;
    importAndSetUp();
    put(ProgramFolder::envDefaultsFolder() + "\\sky.env", "shipped sky");
    loadAndDriveAlpine();
    ASSERT_TRUE(rightClick("Alpine (Loaded)", "Alpine").permanent);
    const DiskSnapshot driven(m_temp.path());
    ASSERT_EQ(cleanInANewProcess(), CleanPass::Outcome::Finished);
    const Contents notMade = contents(m_temp.path());
    driven.restore();
    int changes = 0;
    {
        FailingOperation counting(everyChange);
        ASSERT_EQ(makeAlpinePermanent().outcome, PermanentInstall::Outcome::HandedToClean);
        changes = counting.calls();
    }
    ASSERT_EQ(cleanInANewProcess(), CleanPass::Outcome::Finished);
    const Contents made = contents(m_temp.path());
    ASSERT_NE(made, notMade);

    for (int nth = 1; nth <= changes; ++nth) {
        SCOPED_TRACE(testing::Message() << "killed at change " << nth << " of " << changes);
        driven.restore();
        newProcess();
        {
            FailingOperation killed(everyChange, nth, FailingOperation::Repeat::FromThenOn);
            static_cast<void>(makeAlpinePermanent());
        }

        EXPECT_EQ(cleanInANewProcess(), CleanPass::Outcome::Finished);
        const bool permanent = exists(simulator() + "\\ROUTES\\Alpine");
        const Contents after = contents(m_temp.path());
        const Contents& expected = permanent ? made : notMade;
        for (const QString& line : after)
            EXPECT_TRUE(expected.contains(line)) << "more: " << line.toStdString();
        for (const QString& line : expected)
            EXPECT_TRUE(after.contains(line)) << "less: " << line.toStdString();
        if (HasFailure())
            break;
    }
}

} // namespace
