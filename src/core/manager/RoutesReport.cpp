/*
 * Turns the routereport.ini record of the last Add Routes run into an HTML page in misc_info, and
 * opens it through a second page that points at it. readRecord walks the record once, building for
 * each section its header, one entry line per key and a count. show then puts each count into its
 * header, adds a none line to each section that had no keys, wraps the result in the report frame
 * and writes both pages. RoutesReportWanted is cleared on every outcome except a missing record.
 */
#include "core/manager/RoutesReport.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/ProgramState.h"
#include "core/common/Shell.h"
#include "core/common/TextEncoding.h"
#include "core/common/WinPath.h"
#include "core/manager/ReportPage.h"
#include "core/manager/RouteReport.h"

#include <array>

namespace RoutesReport {

namespace {

// Seven &nbsp; start each entry line, and the same count is the indent handed to
// ReportPage::noneLine.
constexpr int NoneIndent = 7;
const QString Indent = QStringLiteral("&nbsp;").repeated(NoneIndent);
// Stands in each header where the section's key count goes; show replaces it once the whole record
// is read, since the count is known only then.
const QString CountMark = QStringLiteral("][*][");
const QString EntryEnd = QStringLiteral("</b></font></font><BR>\r\n");
const QString NamePrefix = QStringLiteral("Sorvn-");

// One section of the report, as it stands in routereport.ini and on the page.
struct Section {
    QString iniLine; // the section's line in routereport.ini
    // Keys of the section start with this; the rest of the key, its "=" taken off, is what the
    // page lists.
    QString keyPrefix;
    // Holds CountMark, replaced by the count in show.
    QString header; // header literal and notes, after the row opening
    QString entryColour;
    QString noneText;
};

// Only four of the record's five sections are shown: [All installed] and its ALL: keys match none
// of these and leave nothing on the page. The order here is the page's order.
const std::array<Section, 4>& sections()
{
    static const std::array<Section, 4> all { {
        { QStringLiteral("[Added routes]"), RouteReport::Added,
            QStringLiteral(
                "><u><b>Routes added:</u> <font color = #009911>][*][</b></font></font><BR><font size=2 "
                "color=#000000><b>These routes were successfully added to Sorvane.</b></font></TD></"
                "TR><TR><TD BGCOLOR=#FFF9D5>\r\n<font size=-2><b>Note:</b> The route's name is shown in "
                "<font color = \"Green\"><b>green</b></font> and its zip file is shown in <b>black</b>  "
                "enclosed within parenthesis.  In cases where a name was not able to be determined, the "
                "zip file name has been used in its place.  If you would like to make a back up of "
                "these routes, the original zip files can be found by clicking the <B>\"Route "
                "Files\"</b> button on the Route Manager screen.</font><BR><BR>\r\n\r\n"),
            QStringLiteral("Green"), QStringLiteral("No new routes were automatically added.") },
        { QStringLiteral("[Manual install]"), RouteReport::Exe,
            QStringLiteral(
                "><u><b>Not auto-added. Manual installation required:</u> <font color = "
                "#DD0000>][*][</b></font></b></font><BR><font size=2 color=#000000><b>These zip files "
                "contain special installation files and could not be automatically "
                "added.</b></font></TD></TR><TR><TD BGCOLOR=#FFF9D5>\r\n<font size=-2><b>Note:</b> "
                "These routes must be installed manually into Train Simulator.  The zip files shown "
                "below can be found by clicking the <B>\"Route Files\"</b> button on the Route Manager "
                "screen.  \r\nYou will have to install these routes into Train Simulator and then use "
                "the \"Pack Route\" option in order to use them with Sorvane.</font><BR><BR>"),
            QStringLiteral("Red"), QStringLiteral("No special installer files were found.") },
        { QStringLiteral("[Patch or other]"), RouteReport::Misc,
            QStringLiteral(
                "><u><b>Not auto-added. Patch files and misc.:</u> <font color = "
                "#DD0000>][*][</b></font></font><BR><font size=2 color=#000000><b>Sorvane could not "
                "determine whether these are routes or not so they were not added.</b></font></TD></"
                "TR><TR><TD BGCOLOR=#FFF9D5>\r\n<font size=-2><b>Note:</b> The zip files shown below "
                "can be found by clicking the <B>\"Route Files\"</b> button on the Route Manager "
                "screen.  \r\nPlease see 'help' for information on how to use these "
                "files.</font><BR><BR>"),
            QStringLiteral("Red"), QStringLiteral("No patches or otherwise were found.") },
        { QStringLiteral("[Bad zips]"), RouteReport::Bad,
            QStringLiteral(
                "><u><b>Not auto-added. Corrupted zip files.:</u> <font color = "
                "#DD0000>][*][</b></font></font><BR><font size=2 color=#000000><b>These zip files are "
                "corrupted in some way and were not added.</b></font></TD></TR><TR><TD "
                "BGCOLOR=#FFF9D5>\r\n<font size=-2><b>Note:</b> These files must be downloaded again "
                "as they are not complete.  The zip files shown below can be found by clicking the "
                "<b>\"Route Files\"</b> button on the Route Manager screen. </font><BR><BR>"),
            QStringLiteral("Red"), QStringLiteral("No corrupted zip files were found.") },
    } };
    return all;
}

// What readRecord builds per section: the page text so far, how many keys matched, and whether any
// did, which decides the none line.
struct SectionState {
    QString text;
    int count = 0;
    bool seen = false;
};

// One entry row: the indent, then the line in bold in the section's colour, closed by EntryEnd and
// a CRLF.
QString entry(const QString& colour, const QString& line)
{
    return Indent + QStringLiteral("<font size =-1 color = \"") + colour + QStringLiteral("\"><b>") + line
        + EntryEnd;
}

// An added route's line: its display name, then its zip in black.
QString addedLine(const IniDocument& index, const QString& zipName)
{
    // Falls back to the zip's own name when the index has no Name for it, as when the index could
    // not be read.
    const QString name = index.value(zipName, LibraryIndex::Name).value_or(zipName);
    QString line = ReportPage::escaped(name) + QStringLiteral("</b><font size =-2 color = \"Black\"> (")
        + ReportPage::escaped(zipName) + QStringLiteral(".zip)</font><b>");
    // Every "Sorvn-" goes, from the name and the zip alike: zip "Sorvn-abc" with no Name in the
    // index shows as abc (abc.zip).
    return line.remove(NamePrefix);
}

// Each line of the record goes through every section's two tests in turn;
// a test sees the line as the tests before it left it.
std::array<SectionState, 4> readRecord(const QString& record, const IniDocument& index)
{
    std::array<SectionState, 4> states;
    for (QString line : record.split(u'\n')) {
        // Splitting on LF and chopping a trailing CR reads both CRLF and LF records; with the CR
        // left on, a section line would never equal its iniLine.
        if (line.endsWith(u'\r'))
            line.chop(1);
        bool markup = false; // the line is already a page line, its names escaped
        for (std::size_t i = 0; i < sections().size(); ++i) {
            const Section& section = sections()[i];
            SectionState& state = states[i];
            if (line == section.iniLine)
                state.text += ReportPage::HeaderRowOpening + section.header;
            if (!line.startsWith(section.keyPrefix))
                continue;
            ++state.count;
            state.seen = true;
            // remove drops every occurrence of the prefix and of "=", not just the leading one:
            // "ADD:route.zip=" becomes "route.zip".
            line.remove(section.keyPrefix).remove(u'=');
            // Only [Added routes] lines are looked up in the index: "route.zip" loses ".zip" and
            // becomes the name-and-zip markup, already escaped, so markup keeps it from being
            // escaped again here or in any later section that the same line matches.
            if (i == 0) {
                line = addedLine(index, line.remove(QStringLiteral(".zip")));
                markup = true;
            }
            state.text += entry(section.entryColour, markup ? line : ReportPage::escaped(line));
        }
    }
    return states;
}

} // namespace

Result show(const QString& version, const Clock& clock)
{
    ProgramState& state = ProgramState::current();
    const QString record = RouteReport::file();
    // A missing record returns before RoutesReportWanted is touched.
    if (!FileExists(record))
        return { Outcome::NoRecord, record };
    const auto bytes = FileSystem::readFile(record);
    // An unreadable record ends the report: the flag is cleared, and the path is returned for
    // failureText.
    if (!bytes) {
        state.RoutesReportWanted = false;
        return { Outcome::RecordUnreadable, record };
    }
    // The index is read once, however many routes the run added.
    const auto index = IniDocument::fromFile(ProgramFolder::indexFile());
    // A missing or unreadable index reads as an empty one, so every added route is listed under
    // its zip name.
    const auto states = readRecord(TextEncoding::decode(*bytes), index.value_or(IniDocument::fromBytes({})));

    QStringList writes;
    for (std::size_t i = 0; i < sections().size(); ++i) {
        // states is const, so each text is copied before CountMark is replaced with its count.
        writes.append(QString(states[i].text).replace(CountMark, QString::number(states[i].count)));
        if (!states[i].seen)
            writes.append(ReportPage::noneLine(NoneIndent, sections()[i].noneText));
        // The gap goes only between sections, not after the last.
        if (i + 1 < sections().size())
            writes.append(QStringLiteral("<BR><BR>"));
    }

    // An empty clock falls back to the current local time; both page texts then share one date and
    // time.
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    const QString date = ReportPage::dateText(now);
    const QString time = ReportPage::timeText(now);
    const ReportPage::Frame frame {
        QStringLiteral("Sorvane Routes Report ") + date + QStringLiteral(" at ") + time,
        QStringLiteral("Sorvane Routes Report"),
        QStringLiteral("Sorvane Routes Added Results for: &nbsp;") + date + QStringLiteral("&nbsp; at&nbsp; ")
            + time,
        QStringLiteral("Sorvane Routes Added Results for: ") + date,
        QStringLiteral(" SIZE=1>"),
        QStringLiteral("0;URL=routereport.html"),
    };
    const QString page = WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("routereport.html"));
    const QString redirect = WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("routereporttemp.html"));
    // The report is done with once it is said to have failed or it opened.
    state.RoutesReportWanted = false;
    // The page is written before the redirect, which is the file opened; if either write fails,
    // nothing opens and the result names the file that failed.
    if (!FileSystem::writeFile(page, ReportPage::reportPage(frame, writes, version)))
        return { Outcome::NotWritten, page };
    if (!FileSystem::writeFile(redirect, ReportPage::redirectPage(frame)))
        return { Outcome::NotWritten, redirect };
    const Shell::Opening opening = Shell::OpenDocument(redirect);
    // NotOpened carries the target that Shell reports, not the page.
    return opening.opened ? Result { Outcome::Shown, page } : Result { Outcome::NotOpened, opening.target };
}

QString failureText(const Result& result)
{
    const QString file = WinPath::forDisplay(result.file);
    switch (result.outcome) {
    case Outcome::RecordUnreadable:
        return QStringLiteral("The routes report could not be made: ") + file
            + QStringLiteral(" could not be read.");
    case Outcome::NotWritten:
        return QStringLiteral("The routes report could not be written to ") + file + u'.';
    // Shown, NoRecord and NotOpened give no text.
    default:
        return {};
    }
}

} // namespace RoutesReport
