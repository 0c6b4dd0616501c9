/*
 * Tests how showing the checkup report turns the results file into a report page and a redirect
 * page, hands the redirect page to the desktop opener, and sets the program-state flags to match
 * the outcome. The fixture swaps the shell opener for a lambda that records each target and
 * answers with m_openerTakes. show() and showResult() pass a fixed version and clock, so pages can
 * be compared byte for byte with golden files. Each case arranges a results file, state flags and
 * sometimes a file-system fault held in m_fault. It then checks the outcome, the file named, the
 * page bytes and what was opened.
 */
#include "support/CheckupTest.h"

#include "core/checkup/CheckupReport.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/ProgramState.h"
#include "core/common/Shell.h"
#include "core/common/WinPath.h"
#include "support/UnreadableFile.h"

#include <QFile>
#include <functional>
#include <optional>

namespace {

using CheckupReport::Outcome;

// Paths relative to the program folder: the results file the analysis writes, the report page
// built from it, and the page handed to the opener.
const QString Results = QStringLiteral("resources/Do_Not_Delete!/misc_info/trains/finalreport.ini");
const QString ReportPage = QStringLiteral("resources/Do_Not_Delete!/misc_info/report.html");
const QString RedirectPage = QStringLiteral("resources/Do_Not_Delete!/misc_info/temp.html");

class CheckupReportTest : public CheckupTest {
protected:
    CheckupReportTest()
    {
        // Every open request is recorded rather than reaching the desktop. The answer is read at
        // call time, so a case can set m_openerTakes to false just before showing.
        Shell::setOpener([this](const QString& target) {
            m_opened.append(target);
            return m_openerTakes;
        });
    }
    // Handing back an empty function removes this test's lambda, so no later test calls into a
    // fixture that has been destroyed.
    ~CheckupReportTest() override { Shell::setOpener({}); }

    // 5 March 2024, 14:07:09.
    static Outcome show() { return showResult().outcome; }
    // Both the version and the clock are fixed, so whatever the page prints from them is the same
    // on every run and golden files can match it.
    static CheckupReport::Result showResult()
    {
        return CheckupReport::ShowCheckupReport(QStringLiteral("1.1.2"), [] {
            return QDateTime({ 2024, 3, 5 }, { 14, 7, 9 });
        });
    }

    // A page that does not exist reads as "<missing>". That matches no golden file and differs
    // from "earlier", so an unwritten page fails the comparisons instead of dereferencing an empty
    // optional.
    QByteArray page() const { return programBytes(ReportPage).value_or("<missing>"); }

    QStringList m_opened;
    // Whether the desktop's opener takes what it is handed.
    bool m_openerTakes = true;
    // While this holds a fault, the given file-system operation fails on its counted call. In the
    // table, Write 1 stops the report page and Write 2 stops the redirect page.
    std::optional<FileSystem::FailingOperation> m_fault;
};

TEST_F(CheckupReportTest, ResultsWithoutProblemsGiveEveryNoneLineAndTheRedirectPage)
{
    // The only entry is a missing service whose activity is not among the problem activities, so
    // it has nowhere to show and the page still equals the empty report.
    putProgramFile(Results, resultsWith({}, {}, "SRVACT:Usa1][X.srv MISSING: \"Never shown\"=\r\n"));
    // All three flags start set, so the checks below show which ones a written and opened report
    // clears and which one it keeps.
    ProgramState::current().ViewReportWanted = ProgramState::current().AnalysisRequested
        = ProgramState::current().CheckupReportPending = true;

    EXPECT_EQ(show(), Outcome::Written);

    EXPECT_EQ(page(), golden("report-empty.html"));
    EXPECT_EQ(programBytes(RedirectPage), golden("temp.html"));
    // The opener is handed the full path of the redirect page, not of the report page.
    EXPECT_EQ(m_opened, QStringList { programFile(RedirectPage) });
    EXPECT_FALSE(ProgramState::current().ViewReportWanted);
    EXPECT_FALSE(ProgramState::current().AnalysisRequested);
    EXPECT_TRUE(ProgramState::current().CheckupReportPending) << "only the Checkup button clears it";
}

TEST_F(CheckupReportTest, RewriteWithoutViewingReplacesAReadOnlyPageAndOpensNothing)
{
    putProgramFile(Results, resultsWith());
    putProgramFile(ReportPage, "old");
    // The old page is left readable by its owner only; the golden match below shows the rewrite
    // still replaces it.
    ASSERT_TRUE(QFile::setPermissions(programFile(ReportPage), QFile::ReadOwner));
    // ViewReportWanted stays false here, so the report is written but not opened, and
    // AnalysisRequested is expected to stay set.
    ProgramState::current().AnalysisRequested = true;

    EXPECT_EQ(show(), Outcome::Written);

    EXPECT_EQ(page(), golden("report-empty.html"));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(ProgramState::current().AnalysisRequested);
}

// A report that cannot be made or opened names its file and ends the viewing,
// so that the options dialog is free again; only a missing results file, which
// the next analysis makes, leaves everything as it was.
TEST_F(CheckupReportTest, ReportThatCannotBeMadeOrOpenedNamesItsFile)
{
    // Each case names what goes wrong, arranges it, and gives the expected outcome, the file the
    // result names, whether the page changed from "earlier", and whether the opener was called.
    const struct {
        const char* what;
        std::function<void()> arrange;
        Outcome outcome;
        QString file;
        bool pageWritten;
        bool opened;
    } cases[] = {
        { "no results file", [] {}, Outcome::NoResults, Results, false, false },
        { "the last analysis could not write its results",
            [this] {
                putProgramFile(Results, resultsWith());
                // The results file exists and can be read, but the state records it as unwritten,
                // which gives Incomplete instead of Written.
                ProgramState::current().CheckupResultsUnwritten = programFile(Results);
            },
            Outcome::Incomplete, Results, false, false },
        { "the results file cannot be read",
            [this] { ASSERT_TRUE(makeUnreadableFile(programFile(Results))); }, Outcome::ResultsUnreadable,
            Results, false, false },
        { "the report page cannot be written",
            [this] {
                putProgramFile(Results, resultsWith());
                // The first write fails: the report page keeps "earlier" and nothing is handed to
                // the opener.
                m_fault.emplace(FileSystem::Operation::Write, 1);
            },
            Outcome::NotWritten, ReportPage, false, false },
        { "the redirect page cannot be written",
            [this] {
                putProgramFile(Results, resultsWith());
                // The second write fails: the report page has been rewritten but the redirect page
                // has not.
                m_fault.emplace(FileSystem::Operation::Write, 2);
            },
            Outcome::NotWritten, RedirectPage, true, false },
        { "the desktop does not open it",
            [this] {
                putProgramFile(Results, resultsWith());
                // Both pages are written and handed over, but the opener answers false.
                m_openerTakes = false;
            },
            Outcome::NotOpened, RedirectPage, true, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts with no results file and an "earlier" page, so only what its own
        // arrange adds is seen.
        QFile::remove(programFile(Results));
        putProgramFile(ReportPage, "earlier");
        m_opened.clear();
        m_openerTakes = true;
        ProgramState& state = ProgramState::current();
        state.CheckupResultsUnwritten.clear();
        state.ViewReportWanted = state.AnalysisRequested = state.CheckupReportPending = true;
        c.arrange();

        const CheckupReport::Result result = showResult();
        // The fault is dropped at once, so the reads below and the next case's setup run without
        // it.
        m_fault.reset();

        EXPECT_EQ(result.outcome, c.outcome);
        // The returned file is put through WinPath::forDisplay before it is compared with the
        // fixture's path.
        EXPECT_EQ(WinPath::forDisplay(result.file), programFile(c.file));
        EXPECT_EQ(page() != "earlier", c.pageWritten);
        EXPECT_EQ(m_opened, c.opened ? QStringList { programFile(RedirectPage) } : QStringList());
        // Across the six cases, both viewing flags are expected to stay true in the first case and
        // to be cleared in the other five.
        const bool untouched = c.outcome == Outcome::NoResults;
        EXPECT_EQ(state.ViewReportWanted, untouched);
        EXPECT_EQ(state.AnalysisRequested, untouched);
        EXPECT_TRUE(state.CheckupReportPending) << "only the Checkup button clears it";
    }
    // failureText builds its message from the outcome and the file; here it names the results file
    // of an Incomplete result.
    EXPECT_EQ(CheckupReport::failureText({ Outcome::Incomplete, programFile(Results) }),
        "The check could not be completed: its results could not be written to " + programFile(Results)
            + ". Please run Checkup again.");
}

// The route shows once above a run of its entries, separately for activities
// and services; a value that is not exactly "none" names another folder.
TEST_F(CheckupReportTest, EntriesGroupByRouteAndColourByWhatWasFound)
{
    // The activities run Usa1, Usa2, Usa1, so Usa1 heads two runs among them, and one more among
    // the services: three Usa1 headings. The engine's value is "None", with a capital letter.
    putProgramFile(Results,
        resultsWith("ACT:Usa1][ \"A\"=a.act\r\nACT:Usa2][ \"B\"=b.act\r\nACT:Usa1][ \"C\"=c.act\r\n",
            "SRV:Usa1][S.srv Consist: K.con=\r\n", {}, {}, "ENG:X.eng Folder: X=None\r\n"));

    ASSERT_EQ(show(), Outcome::Written);

    const QByteArray report = page();
    EXPECT_EQ(report.count("<BR>Usa1 <BR>"), 3) << "twice among the activities, once among the services";
    // X.eng's value is not exactly "none", so it is shown in green and named as found in a folder
    // called None.
    EXPECT_TRUE(report.contains("<font size=-1 color = \"Green\"><b>X.eng </b>"));
    EXPECT_TRUE(
        report.contains("found in a folder named </font><font size=-1 color = \"Blue\"><b>None.</b>"));
}

// Each missing service shows under the activity that names it, matched by
// route and activity name; a consist that could not be moved says so.
TEST_F(CheckupReportTest, MissingServicesUnderTheirActivityAndConsistsNotMoved)
{
    // Two activities share the name Trip on routes Usa1 and Usa2. The Usa1 services name "Trip"
    // and "TRIP"; the Usa3 service names a route that has no problem activity.
    putProgramFile(Results,
        resultsWith("ACT:Usa1][ \"Trip\"=a.act\r\nACT:Usa2][ \"Trip\"=b.act\r\n", {},
            "SRVACT:Usa1][Gone.srv MISSING: \"Trip\"=\r\nSRVACT:Usa1][Freight 1.srv MISSING: \"TRIP\"=\r\n"
            "SRVACT:Usa3][Elsewhere.srv MISSING: \"Trip\"=\r\n",
            "CON:Broken.con=not moved\r\nCON:Parked.con=\r\n"));

    ASSERT_EQ(show(), Outcome::Written);

    const QByteArray report = page();
    const QByteArray needs
        = "<font size=-2 color=#000000>needs the service:</font><font size=-1 color=\"Red\"><b> ";
    const qsizetype first = report.indexOf("( a.act )");
    const qsizetype second = report.indexOf("( b.act )");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    // The first needs-line after a.act is Gone.srv, so that service sits under the Usa1 activity
    // and not under b.act.
    EXPECT_EQ(report.indexOf(needs + "Gone.srv</b>"), report.indexOf(needs, first));
    // Freight 1.srv names "TRIP" yet still shows before b.act; with only two needs-lines, it too
    // is under the Usa1 activity.
    EXPECT_LT(report.indexOf(needs + "Freight 1.srv</b>"), second);
    EXPECT_EQ(report.count(needs), 2) << "Usa2 misses nothing; Usa3 has no problem activity";
    // A consist whose value is "not moved" gets the note; one with an empty value shows its name
    // alone.
    EXPECT_TRUE(report.contains("<b>Broken.con <font size=-2 color=#000000>(could not be backed up: it is "
                                "still with your consists)</font></b>"));
    EXPECT_TRUE(report.contains("<b>Parked.con</b>"));
}

// The files that could not be read are named, as text, below the simulator
// folder; a report without any has no such section.
TEST_F(CheckupReportTest, FilesThatCouldNotBeReadAreNamed)
{
    // Two file names follow the usual sections. The second holds &, < and >, which must reach the
    // page escaped.
    putProgramFile(Results,
        resultsWith()
            + "[Files Not Read]\r\nFILE:1=Trains\\Consists\\Pipe.con\r\n"
              "FILE:2=Routes\\A&B\\activities\\<b>x=y.act\r\n");

    ASSERT_EQ(show(), Outcome::Written);

    const QByteArray report = page();
    const qsizetype header = report.indexOf("<u><b>Files that could not be read:</b></u>");
    // The section must come after the missing-wagons text.
    ASSERT_GT(header, report.indexOf("There are no missing wagons."));
    EXPECT_GT(report.indexOf("<b>Trains\\Consists\\Pipe.con</b>"), header);
    EXPECT_GT(report.indexOf("<b>Routes\\A&amp;B\\activities\\&lt;b&gt;x=y.act</b>"), header);
    // No raw "<b>x=y" means the name's own tag was not copied into the page as markup.
    EXPECT_FALSE(report.contains("<b>x=y"));
}

} // namespace
