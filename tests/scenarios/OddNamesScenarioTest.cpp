#include "support/LoadScenario.h"

#include "core/app/LoadGate.h"
#include "core/app/RouteList.h"

namespace {

struct OddDownload {
    const char* zip; // the download's name
    QByteArray trackName; // the Name of its track file; none when empty
    const char* key; // the library's archive, without ".svz"
    const char* listed; // its line in the route list
};

// Downloads named in quotes or with blanks at either end, and track files
// naming their routes so: the index gives back values without such quotes
// and blanks.
const OddDownload Downloads[] = {
    { "'Charlie'.zip", "Charlie Line", "Charlie", "Charlie Line" },
    { "\"Delta\".zip", {}, "Delta", "Delta" },
    { " Echo .zip", "'Echo Line'", "Echo", "Echo Line" },
    { "' Foxtrot '.zip", {}, "Foxtrot", "Foxtrot" },
};

class OddNamesScenarioTest : public LoadScenarioTest {
protected:
    OddNamesScenarioTest()
    {
        QFile::remove(programFile("downloaded_routes/Alpine.zip"));
        QFile::remove(programFile("downloaded_routes/Bravo.zip"));
        for (const OddDownload& download : Downloads) {
            const QByteArray name
                = download.trackName.isEmpty() ? QByteArray() : "\tName ( " + download.trackName + " )\r\n";
            putProgramFile(QStringLiteral("downloaded_routes/") + download.zip,
                ZipBuilder()
                    .file("route/route.trk", "Tr_RouteFile (\r\n" + name + "\tDescription ( \"x\" )\r\n)\r\n")
                    .file("route/tiles/-1.t", "tile")
                    .file("route/world/w-1.w", download.key)
                    .build());
        }
    }

    // The route of a line of the list chosen, and the Load button's gate
    // passed: the key it loads.
    QString choose(const QString& listed)
    {
        const RouteList::Highlight highlight = RouteList::highlight(listed, LibraryIndex::NoRouteLoaded);
        const RouteList::Choice choice = RouteList::choose(highlight.highlightedName, highlight.currentZip);
        const LoadGate::Decision decision = LoadGate::decide({ choice.routeName, true });
        // None of them has activities: the gate asks first, and the user loads it anyway.
        EXPECT_EQ(decision.outcome, LoadGate::Outcome::NoActivities);
        return ProgramState::current().LoadZip;
    }

    QString game(const OddDownload& download) const { return QString(download.key) + ".sav"; }
};

// Each is filed under a key that the index gives back as it holds it, so it
// is listed, chosen and loaded, and the games played on it go back to it and
// come back with it.
TEST_F(OddNamesScenarioTest, RoutesNamedInQuotesOrBlanksAreListedChosenLoadedAndKeepTheirGames)
{
    AddRoutesPrePass::run(m_bar);
    ImportRun run(m_bar);
    ASSERT_EQ(ImportPass::run(run).routesFiled, int(std::size(Downloads)));
    ASSERT_EQ(CleanPass::run(m_bar, {}), CleanPass::Outcome::Finished);
    QStringList keys;
    QStringList listed;
    for (const OddDownload& download : Downloads) {
        keys.append(download.key);
        listed.append(download.listed);
    }
    const RouteList::Filling list = RouteList::fill();
    EXPECT_EQ(list.keys, keys) << "the library's archives";
    EXPECT_EQ(list.items, listed);

    for (const OddDownload& download : Downloads) {
        SCOPED_TRACE(download.zip);
        const QString key = choose(download.listed);
        EXPECT_EQ(key, download.key);
        ASSERT_EQ(load(key).outcome, LoadPass::Outcome::Finished);
        EXPECT_EQ(loaded(), download.key);
        EXPECT_EQ(bytes(slot() + "\\WORLD\\w-1.w"), std::optional<QByteArray>(download.key));
        put(slotSaves() + '\\' + game(download), download.key);
    }
    const OddDownload& first = Downloads[0];
    ASSERT_EQ(load(choose(first.listed)).outcome, LoadPass::Outcome::Finished);

    for (const OddDownload& download : Downloads)
        EXPECT_EQ(names(library() + "\\Saves\\" + download.key), QStringList { game(download) });
    EXPECT_EQ(names(slotSaves()), QStringList { game(first) });
}

} // namespace
