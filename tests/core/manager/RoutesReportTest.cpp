/*
 * Tests RoutesReport::show, which reads the run's record under misc_info, writes the report page
 * and a redirect page beside it, hands the redirect page to the desktop opener and clears
 * RoutesReportWanted. The fixture builds the program folders, swaps Shell's opener for a recorder
 * whose answer the test controls, and marks the report wanted before each test. The clock is
 * passed in as a callable, so the pages come out byte for byte equal to the golden files. The
 * failure cases make a numbered disk operation fail and check which outcome and which file the
 * result names.
 */
#include "core/manager/RoutesReport.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/ProgramState.h"
#include "core/common/Shell.h"
#include "support/InstalledProgramTest.h"

#include "core/common/FileSystemFaults.h"
#include "core/common/WinPath.h"
#include "support/UnreadableFile.h"

#include <QFile>
#include <functional>
#include <optional>

namespace {

using RoutesReport::Outcome;

const QString Record = QStringLiteral("resources/Do_Not_Delete!/misc_info/routereport.ini");
const QString ReportPage = QStringLiteral("resources/Do_Not_Delete!/misc_info/routereport.html");
const QString RedirectPage = QStringLiteral("resources/Do_Not_Delete!/misc_info/routereporttemp.html");

// Each heading is followed by a lone "=" line and no entries; this is what a run that added and
// refused nothing leaves, and it gives the empty golden page.
const QByteArray EmptyRecord = "[Added routes]\r\n=\r\n[Manual install]\r\n=\r\n[Patch or other]\r\n=\r\n"
                               "[Bad zips]\r\n=\r\n[All installed]\r\n=\r\n";

// What a run that added two routes and refused four zips leaves.
const QByteArray FullRecord = "[Added routes]\r\n=\r\nADD:Alpine.zip=\r\nADD:Sorvn-Foo.zip=\r\n"
                              "[Manual install]\r\n=\r\nEXE:Setup.zip=\r\n"
                              "[Patch or other]\r\n=\r\nMSC:Patch1.zip=\r\nMSC:Sorvn-Both.zip=\r\n"
                              "[Bad zips]\r\n=\r\nBAD:Broken.zip=\r\n"
                              "[All installed]\r\n=\r\nALL:Alpine.svz=\r\nALL:Sorvn-Foo.svz=\r\n";

// The golden pages live in the source tree, not the temporary program folder; a file that cannot
// be opened fails the test, and the empty bytes then fail the comparison too.
QByteArray golden(const char* name)
{
    QFile file(QStringLiteral(SORVANE_SOURCE_DIR "/tests/core/manager/golden/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class RoutesReportTest : public InstalledProgramTest {
protected:
    RoutesReportTest()
    {
        ProgramFolderTree::createFolders();
        // Every target handed to the opener is recorded, and the reply is m_openerTakes, so a case
        // can play a desktop that refuses the page.
        Shell::setOpener([this](const QString& target) {
            m_opened.append(target);
            return m_openerTakes;
        });
        // Set here so each test can check whether show cleared it.
        ProgramState::current().RoutesReportWanted = true;
    }
    // The lambda captures this, so an empty opener is put back before the fixture is gone.
    ~RoutesReportTest() override { Shell::setOpener({}); }

    // 5 March 2024, 14:07:09.
    static RoutesReport::Result show()
    {
        // The clock always returns the same moment, so the time printed on the page matches the
        // golden files.
        return RoutesReport::show("1.1.2", [] { return QDateTime({ 2024, 3, 5 }, { 14, 7, 9 }); });
    }

    // An absent page reads as "<missing>", which matches no golden file and shows plainly in the
    // failure message.
    QByteArray page() const { return programBytes(ReportPage).value_or("<missing>"); }

    QStringList m_opened;
    // Whether the desktop's opener takes what it is handed.
    bool m_openerTakes = true;
    // Kept in an optional so a case can start the fault inside its arrange lambda and end it with
    // reset() right after show(), before the checks read any file.
    std::optional<FileSystem::FailingOperation> m_fault;
};

TEST_F(RoutesReportTest, RunWithEverySectionGivesTheReportPageAndOpensItsRedirect)
{
    putProgramFile(Record, FullRecord);
    putIndex("[Alpine]\r\nName=Alpine Pass\r\n[Alpine Pass]\r\nZip=Alpine\r\n");

    EXPECT_EQ(show().outcome, Outcome::Shown);

    EXPECT_EQ(page(), golden("routereport-full.html"));
    EXPECT_EQ(programBytes(RedirectPage), golden("routereporttemp.html"));
    // The opener receives the redirect page, not the report page itself.
    EXPECT_EQ(m_opened, QStringList { programFile(RedirectPage) });
    EXPECT_FALSE(ProgramState::current().RoutesReportWanted);
}

TEST_F(RoutesReportTest, NextReportReplacesThePagesAndCountsOnlyItsOwnRun)
{
    putProgramFile(Record, FullRecord);
    // The second run only means something if the first one left pages behind to replace.
    ASSERT_EQ(show().outcome, Outcome::Shown);
    putProgramFile(Record, EmptyRecord);

    EXPECT_EQ(show().outcome, Outcome::Shown);

    // The empty golden page shows that the first run's counts do not carry over into the next
    // report.
    EXPECT_EQ(page(), golden("routereport-empty.html"));
    EXPECT_EQ(programBytes(RedirectPage), golden("routereporttemp.html"));
    EXPECT_EQ(m_opened.size(), 2);
}

// A report that cannot be made or opened names its file; only a missing
// record leaves the report wanted, so any other failure is said once.
TEST_F(RoutesReportTest, ReportThatCannotBeShownNamesItsFile)
{
    const struct {
        const char* what;
        std::function<void()> arrange;
        Outcome outcome;
        QString file;
        QStringList opened;
        bool stillWanted;
    } cases[] = {
        { "no record", [] {}, Outcome::NoRecord, Record, {}, true },
        { "the record cannot be read", [this] { ASSERT_TRUE(makeUnreadableFile(programFile(Record))); },
            Outcome::RecordUnreadable, Record, {}, false },
        { "the report page cannot be written",
            [this] {
                putProgramFile(Record, EmptyRecord);
                // Failing the first write hits the report page; failing the second write, below,
                // hits the redirect page, so the report page is written first.
                m_fault.emplace(FileSystem::Operation::Write, 1);
            },
            Outcome::NotWritten, ReportPage, {}, false },
        { "the redirect page cannot be written",
            [this] {
                putProgramFile(Record, EmptyRecord);
                m_fault.emplace(FileSystem::Operation::Write, 2);
            },
            Outcome::NotWritten, RedirectPage, {}, false },
        { "the desktop does not open it",
            [this] {
                putProgramFile(Record, EmptyRecord);
                m_openerTakes = false;
            },
            Outcome::NotOpened, RedirectPage, { programFile(RedirectPage) }, false },
    };
    // Files, recorded opens, the opener's answer and the wanted flag are reset for each case, so
    // nothing one case leaves can decide the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(programFile(Record));
        QFile::remove(programFile(ReportPage));
        QFile::remove(programFile(RedirectPage));
        m_opened.clear();
        m_openerTakes = true;
        ProgramState::current().RoutesReportWanted = true;
        c.arrange();

        const RoutesReport::Result result = show();
        m_fault.reset();

        EXPECT_EQ(result.outcome, c.outcome);
        // The returned file is passed through WinPath::forDisplay before it is compared with the
        // program path.
        EXPECT_EQ(WinPath::forDisplay(result.file), programFile(c.file));
        EXPECT_EQ(m_opened, c.opened);
        EXPECT_EQ(ProgramState::current().RoutesReportWanted, c.stillWanted);
    }
    // failureText builds its sentence from the outcome and the file alone, without running show.
    EXPECT_EQ(RoutesReport::failureText({ Outcome::NotWritten, programFile(ReportPage) }),
        "The routes report could not be written to " + programFile(ReportPage) + ".");
}

TEST_F(RoutesReportTest, EntriesFollowTheRecordsLinesAsWritten)
{
    // Entries from ADD lines are shown in green; MSC and EXE entries are shown in red.
    const QByteArray green = "<font size =-1 color = \"Green\"><b>";
    const QByteArray red = "<font size =-1 color = \"Red\"><b>";
    const struct {
        const char* what;
        QByteArray record;
        QByteArray index;
        QList<QByteArray> shown;
        QList<QByteArray> notShown;
    } cases[] = {
        { "the names are escaped; ordinary names keep their bytes",
            "[Added routes]\r\n=\r\nADD:TJ.zip=\r\nADD:Zurich.zip=\r\n[Patch or "
            "other]\r\n=\r\nMSC:A&B<1>.zip=\r\n",
            "[TJ]\r\nName=Tom & Jerry's \"<Line>\"\r\n[Zurich]\r\nName=Z\xC3\xBCrich\xE2\x80\x93"
            "Bern\r\n",
            { green
                    + "Tom &amp; Jerry's &quot;&lt;Line&gt;&quot;</b><font size =-2 color = \"Black\"> "
                      "(TJ.zip)",
                green + "Z\xFCrich&#8211;Bern</b>", red + "A&amp;B&lt;1&gt;.zip</b>" },
            { "<Line>" } },
        { "a character beyond U+FFFF is one reference", "[Added routes]\r\n=\r\nADD:Steam.zip=\r\n",
            "[Steam]\r\nName=Steam \xF0\x9F\x9A\x82 Line\r\n", { green + "Steam &#128642; Line</b>" },
            { "&#55357;" } },
        { "a repacked route without a name shows its name without the prefix",
            "[Added routes]\r\n=\r\nADD:Sorvn-Foo.zip=\r\n[Manual install]\r\n=\r\nEXE:Sorvn-Bar.zip=\r\n",
            "",
            { green + "Foo</b><font size =-2 color = \"Black\"> (Foo.zip)</font><b></b></font></font><BR>",
                red + "Sorvn-Bar.zip</b>" },
            {} },
        { "every .zip and = leaves the zip name, which is the name looked up",
            "[Added routes]\r\n=\r\nADD:a.zip.b.zip=\r\n", "[a.b]\r\nName=Dotted Sorvn-Line\r\n",
            { green + "Dotted Line</b><font size =-2 color = \"Black\"> (a.b.zip)" }, {} },
        { "a key in other letter case is no entry", "[Added routes]\r\n=\r\nadd:foo.zip=\r\n", "",
            { "<font color = #009911>0</b>", "No new routes were automatically added." }, { "foo" } },
        { "an entry counts without its section line, which alone shows the title", "ADD:Lone.zip=\r\n", "",
            { green + "Lone</b>" }, { "Routes added:" } },
        { "the count mark is replaced inside a name too",
            "[Added routes]\r\n=\r\nADD:Odd.zip=\r\nADD:Even.zip=\r\n", "[Odd]\r\nName=Odd ][*][\r\n",
            { green + "Odd 2</b>", "<font color = #009911>2</b>" }, {} },
    };
    // Record and index are overwritten for each case; show replaces the pages, so no clean-up is
    // needed between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putProgramFile(Record, c.record);
        putIndex(c.index);

        ASSERT_EQ(show().outcome, Outcome::Shown);

        const QByteArray written = page();
        // On a miss, the whole written page is printed after the fragment.
        for (const QByteArray& fragment : c.shown)
            EXPECT_TRUE(written.contains(fragment)) << fragment.toStdString() << "\n in \n"
                                                    << written.toStdString();
        for (const QByteArray& fragment : c.notShown)
            EXPECT_FALSE(written.contains(fragment)) << fragment.toStdString();
    }
}

} // namespace
