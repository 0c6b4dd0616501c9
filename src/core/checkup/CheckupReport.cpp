/*
 * Turns the Checkup's results file into an HTML report page plus a redirect page that points at
 * it, and opens the redirect when a viewing was asked for. ShowCheckupReport reads finalreport.ini
 * and hands its decoded text to readResults. readResults makes two passes over the lines: the
 * first gathers the services each activity misses, the second sends each tagged line to the
 * builder of its section. sectionWrites then puts the sections in a fixed order and writes a
 * "none" line for each section without entries. endViewing clears ProgramState's viewing flags for
 * the outcomes that end a wanted viewing, and failureText words the failed outcomes.
 */
#include "core/checkup/CheckupReport.h"

#include "core/checkup/CheckupFiles.h"
#include "core/checkup/ResultsFile.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/ProgramState.h"
#include "core/common/SetAttributes.h"
#include "core/common/Shell.h"
#include "core/common/TextEncoding.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"
#include "core/manager/ReportPage.h"

#include <QHash>
#include <QStringList>

namespace CheckupReport {

namespace {

// Entries are indented by this many non-breaking spaces, and noneLine gets the same count so that
// "none" lines line up with the entries.
constexpr int NoneIndent = 5;
const QString Nb5 = QStringLiteral("&nbsp;").repeated(NoneIndent);
const QString LineEnd = QStringLiteral("\r\n");
// Opens the small red font that groupByRoute puts before each activity or service name;
// routeEntry's closing tags end it.
const QString RedItem = QStringLiteral("<font SIZE =-1 color=\"Red\">");

// A section's header row and note, and the text that closes the section
// before it.
QString header(const QString& before, const QString& title, const QString& explanation, const QString& note)
{
    // The text goes on with ">", so ReportPage::HeaderRowOpening must end inside an open tag. The
    // note follows inside the opened cell, where the section's entries are then appended.
    return before + ReportPage::HeaderRowOpening + QStringLiteral("><u><b>") + title
        + QStringLiteral("</b></u></font><BR><font size=2 color=#000000><b>") + explanation
        + QStringLiteral("</b></font></TD></TR><TR><TD BGCOLOR=#FFF9D5>") + LineEnd + note;
}

// The first section has nothing to close. Every later header passes "</TD></TR>", with or without
// a break, as before, to close the cell of the section above it.
const QString ActivitiesHeader = header(QString(), QStringLiteral("Activities with problems:"),
    QStringLiteral("Do not use these activities until the problems are solved."),
    QStringLiteral(
        "<font size=-1><b>Note:</b> These activities have been found to reference either trains or "
        "services you do not have or faulty consists. \r\nThe activities are listed by route folder, "
        "<b>not</b> by route name.  If an activity is listed as being in the Sorvn-route folder, this "
        "activity is for the route you have currently loaded from Sorvane. \r\nThe route folders are "
        "shown in <font color = \"Blue\"><b>blue</b></font> and the activity itself is shown in <font "
        "color = \"Red\"><b>red</b></font>.</font><BR>\r\n\r\n"));

const QString ServicesHeader = header(QStringLiteral("</TD></TR>"), QStringLiteral("Services with problems:"),
    QStringLiteral("Activities that call on these services will crash Train Simulator."),
    QStringLiteral("<font size=-1><b>Note:</b> These services have been found to either reference faulty "
                   "consists or they are missing entirely from your system. \r\nThe route folder is shown in "
                   "<font color = \"Blue\"><b>blue</b></font> and the service and related consist and "
                   "activities are shown in <font color = \"Red\"><b>red</b></font>.</font><BR>\r\n\r\n"));

const QString ConsistsHeader
    = header(QStringLiteral("</TD></TR>"), QStringLiteral("Consists with missing trains:"),
        QStringLiteral("Installing missing trains should fix these problem consists."),
        QStringLiteral(
            "<font size=-1><b>Note:</b> These consists have been backed up and will reappear with your "
            "regular consists once you install any missing trains listed below. \r\nIf a consist is "
            "listed as <font color = \"Black\"><b>(MISSING!)</b></font> then it is referenced by one of "
            "the activities or services listed above, but you do not have this consist at "
            "all.</font><BR><BR>\r\n\r\n"));

// The locomotive and wagon notes differ only in this noun, which is put in twice: once for the
// green entries and once for the red ones.
QString stockNote(const QString& pieces)
{
    return QStringLiteral("<font size=-1><b>Note:</b> ") + pieces
        + QStringLiteral(
            " listed in <b><font color = \"Green\">green</font></b> have been found to be installed "
            "in a different folder than required by the consist or activity.  ")
        + pieces
        + QStringLiteral(" listed in <b><font color = \"Red\">red</font></b> were not found anywhere in your "
                         "system.</font><BR><BR>\r\n");
}

const QString StockExplanation
    = QStringLiteral("Installing missing trains is the best way to resolve problems.");
const QString LocomotivesHeader = header(QStringLiteral("<BR></TD></TR>"),
    QStringLiteral("Missing Locomotives:"), StockExplanation, stockNote(QStringLiteral("Locomotives")));
const QString WagonsHeader = header(QStringLiteral("<BR></TD></TR>"), QStringLiteral("Missing Wagons:"),
    StockExplanation, stockNote(QStringLiteral("Wagons")));

// What kept the train set from being used, as the results name it.
QString trainSetNote(const QString& condition)
{
    // Any condition other than the two named ones, including one this code does not know, reads as
    // "could not be read".
    QString what = QStringLiteral("could not be read");
    if (condition == ResultKeys::TrainSetMissing)
        what = QStringLiteral("was not found");
    else if (condition == ResultKeys::TrainSetEmpty)
        what = QStringLiteral("holds no engine or wagon");
    return Nb5 + QStringLiteral("<font size =-1 color = \"Red\"><b>The train set (Trains\\TrainSet) ") + what
        + QStringLiteral(
            ", so no consist was set aside and no engine or wagon was checked.</b></font><BR>\r\n");
}

const QString FilesNotReadHeader
    = header(QStringLiteral("<BR></TD></TR>"), QStringLiteral("Files that could not be read:"),
        QStringLiteral("Nothing in these files was checked."), QString());

const QString NotSetAsideNote = QStringLiteral(
    " <font size=-2 color=#000000>(could not be backed up: it is still with your consists)</font>");
const QString MissingServiceOpening = Nb5 + Nb5
    + QStringLiteral("<font size=-2 color=#000000>needs the service:</font><font size=-1 color=\"Red\"><b> ");

struct Section {
    QString text;
    bool found = false;
};

// The services each problem activity misses, by route and activity name in
// lower case, as "Services-Activities" lists them.
using MissingServices = QHash<QString, QStringList>;

// Lines are split on '\n', so neither part can hold one; joining with it means two different route
// and activity pairs never make one key. Lower case makes the match ignore case.
QString activityKey(const QString& route, const QString& activityName)
{
    return (route + u'\n' + activityName).toLower();
}

// "SRVACT:<route>][<service>.srv MISSING: <activity>=".
void addMissingService(MissingServices& missing, const QString& line)
{
    static const QString Marker = QStringLiteral(".srv MISSING: ");
    // Worked example: "SRVACT:R][S.srv MISSING: A=" loses its tag and its trailing '=' and becomes
    // "R][S.srv MISSING: A". Then split is 1 and marker is 4. The key is built from "R" and "A",
    // and the slice from 3 with length 4+4-3 keeps "S.srv", extension included.
    const QString entry = line.mid(7).chopped(line.endsWith(u'=') ? 1 : 0);
    const qsizetype split = entry.indexOf(QStringLiteral("]["));
    const qsizetype marker = entry.indexOf(Marker, split + 2);
    // When "][" is missing, split+2 is 1 and the marker search still runs, so only the split test
    // keeps a bad line out.
    if (split < 0 || marker < 0)
        return;
    missing[activityKey(entry.left(split), entry.mid(marker + Marker.size()))].append(
        entry.sliced(split + 2, marker + 4 - (split + 2)));
}

// "ACT:<route>][ <activity>=<file>".
QStringList missingServicesOf(const MissingServices& missing, const QString& line)
{
    // The activity name starts three characters after the split, past "][" and its blank. For "R][
    // A=f.act", split is 1 and equals is 5, so the name is "A". That matches the SRVACT key when
    // the spelling agrees apart from case.
    const QString entry = line.mid(4);
    const qsizetype split = entry.indexOf(QStringLiteral("]["));
    const qsizetype equals = entry.indexOf(u'=', split + 3);
    if (split < 0 || equals < 0)
        return {};
    return missing.value(activityKey(entry.left(split), entry.sliced(split + 3, equals - (split + 3))));
}

// What the results file becomes, section by section.
struct Report {
    Section activities;
    Section services;
    Section consists;
    Section locomotives;
    Section wagons;
    Section filesNotRead;
    QString lastActivityRoute;
    QString lastServiceRoute;
};

// Activities and services show their route once above a run of entries of
// that route: the first of a run breaks the line after its route, the others
// drop theirs.
void groupByRoute(QString& line, QString& lastRoute)
{
    // The route keeps its "]" and everything before it, including the "<BR>" the tag became, which
    // every line of a kind shares. So "<BR>R][A" followed by "<BR>R][B" keeps "R" with a break for
    // A, and B loses its route to an indent.
    const qsizetype split = line.indexOf(QStringLiteral("]["));
    const QString route = split < 0 ? QString() : line.left(split + 1);
    if (route != lastRoute) {
        line.replace(
            QStringLiteral("]["), QStringLiteral(" <BR>") + Nb5 + QStringLiteral("</font>") + RedItem);
        lastRoute = route;
    } else {
        line.replace(route + u'[', QStringLiteral("</font>") + Nb5 + RedItem);
    }
}

QString routeEntry(const QString& line)
{
    return QStringLiteral("<font size =-1 color = \"Blue\"><b>") + line
        + QStringLiteral("</b></font></font><BR>") + LineEnd;
}

// Each missing service found for the activity follows it as its own indented line. Activities and
// services keep separate last routes, so each section groups on its own.
void addActivity(Report& report, QString line, const QStringList& missingServices)
{
    report.activities.found = true;
    line.replace(QStringLiteral("ACT:"), QStringLiteral("<BR>"));
    // The '=' between activity and file opens a small black bracket around the file name, and the
    // appended " )" closes it.
    line.replace(u'=', QStringLiteral(" </B><font color = \"Black\" SIZE =-2 >( "));
    line += QStringLiteral(" )</font><b>");
    groupByRoute(line, report.lastActivityRoute);
    report.activities.text += routeEntry(line);
    for (const QString& service : missingServices)
        report.activities.text
            += MissingServiceOpening + service + QStringLiteral("</b></font><BR>") + LineEnd;
}

void addService(Report& report, QString line)
{
    report.services.found = true;
    line.replace(QStringLiteral("SRV:"), QStringLiteral("<BR>"));
    // Dropping every '=' removes the empty value. "Consist:" is then turned into the small "needs
    // the consist:" label that comes before the red consist name.
    line.remove(u'=');
    groupByRoute(line, report.lastServiceRoute);
    line.replace(QStringLiteral("Consist:"),
        QStringLiteral("</font></B><font size=-2 color=#000000>needs the consist:</font><b><font size=-1 "
                       "color=\"Red\">"));
    report.services.text += routeEntry(line);
}

void addConsist(Report& report, QString line)
{
    report.consists.found = true;
    line.remove(QStringLiteral("CON:"));
    line.replace(
        QStringLiteral(" (MISSING!)"), QStringLiteral(" <font size=-2 color=#000000>(MISSING!)</font>"));
    // A consist line ends with '=' followed by NotSetAside when moving the consist failed.
    // Otherwise it ends with a bare '=', which the chop drops.
    const QString notSetAside = u'=' + ResultKeys::NotSetAside;
    if (line.endsWith(notSetAside))
        line = line.chopped(notSetAside.size()) + NotSetAsideNote;
    else
        line.chop(1);
    report.consists.text += Nb5 + QStringLiteral("<font size =-1 color = \"Red\"><b>") + line
        + QStringLiteral("</b></font><BR>") + LineEnd;
}

void addStock(Section& section, QString line, const QString& prefix)
{
    section.found = true;
    line.remove(prefix);
    const qsizetype equals = line.indexOf(u'=');
    // The value runs from the first '=' to the end and names the folder holding another version,
    // or "none". For "ENG:D9 Folder:GE=Alt", the line keeps "D9 Folder:GE" and the value becomes
    // "Alt", which gives a green entry that points to folder Alt.
    QString value = equals < 0 ? QString() : line.mid(equals);
    if (!value.isEmpty())
        line.remove(value);
    value.remove(u'=');
    line.replace(QStringLiteral("Folder:"),
        QStringLiteral(
            "</b></font><font size=-2 color =#000000>should be in a folder named </font><font size=-1 "
            "color = \"Red\"><b>"));
    if (value != QStringLiteral("none")) {
        section.text += LineEnd + Nb5 + QStringLiteral("<font size=-1 color = \"Green\"><b>")
            + Blanks::trim(line) + QStringLiteral(".</b></font><BR>") + LineEnd + Nb5
            + QStringLiteral("<font size=-2>An alternate version was found in a folder named </font><font "
                             "size=-1 color = \"Blue\"><b>")
            + Blanks::trim(value) + QStringLiteral(".</b></font>") + LineEnd + QStringLiteral("<BR><BR>")
            + LineEnd;
    } else {
        // With "none", nothing was found anywhere, so the entry is red and names only the folder
        // it should be in.
        section.text += LineEnd + Nb5 + QStringLiteral("<font size =-1 color = \"Red\"><b>")
            + Blanks::trim(line) + QStringLiteral(".</b></font><BR><BR>") + LineEnd;
    }
}

// "FILE:<n>=<path below the simulator folder>".
void addFileNotRead(Report& report, const QString& line)
{
    // Shows the path after the first '='; the results file already holds it relative to the
    // simulator folder.
    report.filesNotRead.found = true;
    report.filesNotRead.text += Nb5 + QStringLiteral("<font size =-1 color = \"Red\"><b>")
        + line.mid(line.indexOf(u'=') + 1) + QStringLiteral("</b></font><BR>") + LineEnd;
}

// Each line of the results file in turn; a name in it is made text first, so
// the markup the rules add is the only markup on the page.
Report readResults(const QString& results)
{
    // Splitting on '\n' and then chopping a '\r' reads files with CRLF endings and files with LF
    // endings alike.
    QStringList lines = results.split(u'\n');
    MissingServices missingServices;
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // The first pass gathers every SRVACT line before any ACT line is handled, so an activity
        // finds its services wherever they stand in the file.
        line = ReportPage::escaped(line);
        if (line.startsWith(u"SRVACT:"))
            addMissingService(missingServices, line);
    }
    Report report;
    // Section names must match the whole line, while entries match by tag. "SRVACT:" does not
    // start with "SRV:", so those lines are never taken for services, and untagged lines such as
    // blanks are skipped.
    for (const QString& line : std::as_const(lines)) {
        if (line == u"[Problem Activities]")
            report.activities.text += ActivitiesHeader;
        else if (line.startsWith(u"ACT:"))
            addActivity(report, line, missingServicesOf(missingServices, line));
        else if (line == u"[Problem Services]")
            report.services.text += ServicesHeader;
        else if (line.startsWith(u"SRV:"))
            addService(report, line);
        else if (line == u"[Problem Consists]")
            report.consists.text += ConsistsHeader;
        else if (line.startsWith(u"CON:"))
            addConsist(report, line);
        else if (line.startsWith(u"SET:")) {
            // The train set note counts as an entry, so "No problem consists were found." never
            // stands beside it.
            report.consists.found = true;
            report.consists.text += trainSetNote(line.mid(line.indexOf(u'=') + 1));
        } else if (line == u"[Missing Locomotives]")
            report.locomotives.text += LocomotivesHeader;
        else if (line.startsWith(u"ENG:"))
            addStock(report.locomotives, line, QStringLiteral("ENG:"));
        else if (line == u"[Missing Wagons]")
            report.wagons.text += WagonsHeader;
        else if (line.startsWith(u"WAG:"))
            addStock(report.wagons, line, QStringLiteral("WAG:"));
        else if (line == u"[Files Not Read]")
            report.filesNotRead.text += FilesNotReadHeader;
        else if (line.startsWith(u"FILE:"))
            addFileNotRead(report, line);
    }
    return report;
}

// A section's text holds its header only when the results named that section. Its "none" line
// appears only when it got no entry, and the files-not-read section appears only when it holds a
// file.
QStringList sectionWrites(const Report& report)
{
    const auto none = [](const Section& section, const QString& text, QStringList& writes) {
        if (!section.found)
            writes.append(ReportPage::noneLine(NoneIndent, text));
    };
    QStringList writes;
    writes.append(report.activities.text);
    none(report.activities, QStringLiteral("No problem activities were found."), writes);
    writes.append(QStringLiteral("<BR><BR>"));
    writes.append(report.services.text);
    none(report.services, QStringLiteral("No problem services were found."), writes);
    writes.append(QStringLiteral("<BR><BR>"));
    writes.append(report.consists.text);
    none(report.consists, QStringLiteral("No problem consists were found."), writes);
    writes.append(QStringLiteral("<BR>"));
    writes.append(report.locomotives.text);
    // Unlike the other sections, the locomotives' "none" line carries its own two breaks.
    if (!report.locomotives.found)
        writes.append(ReportPage::noneLine(NoneIndent, QStringLiteral("There are no missing locomotives."))
            + QStringLiteral("<BR><BR>"));
    writes.append(report.wagons.text);
    none(report.wagons, QStringLiteral("There are no missing wagons."), writes);
    if (report.filesNotRead.found)
        writes.append(report.filesNotRead.text);
    return writes;
}

// The same date and time fill the window title and the heading. The redirect's refresh value sends
// the browser at once to report.html, which sits beside temp.html.
ReportPage::Frame frameAt(const QDateTime& now)
{
    const QString date = ReportPage::dateText(now);
    const QString time = ReportPage::timeText(now);
    return {
        QStringLiteral("Sorvane Analysis Report ") + date + QStringLiteral(" at ") + time,
        QStringLiteral("Sorvane Analysis Report"),
        QStringLiteral("Sorvane Checkup Results for: &nbsp;") + date + QStringLiteral("&nbsp; at&nbsp; ")
            + time,
        QStringLiteral("Sorvane Checkup Results for ") + date,
        QStringLiteral(
            " SIZE=1><BR>\r\n<font size=2>If nothing is listed under any of the following sections, "
            "then no problems have been detected.<BR>\r\nIf there are any problems shown, the best way "
            "to solve them is by installing missing trains.</font>"),
        QStringLiteral("0;URL=report.html"),
    };
}

// A report that was to be viewed is done with once it opened or failed: the
// failure is said, and the options dialog no longer waits for it.
Result endViewing(const Result& result)
{
    ProgramState& state = ProgramState::current();
    // Only a viewing that was wanted is ended; otherwise both flags stay as they are.
    if (state.ViewReportWanted) {
        state.ViewReportWanted = false;
        state.AnalysisRequested = false;
    }
    return result;
}

} // namespace

Result ShowCheckupReport(const QString& version, const Clock& clock)
{
    ProgramState& state = ProgramState::current();
    const QString results = CheckupFiles::finalReport();
    // A run that could not write its results comes before any results file on disk, so an older
    // file is never reported as this run's.
    if (!state.CheckupResultsUnwritten.isEmpty())
        return endViewing({ Outcome::Incomplete, state.CheckupResultsUnwritten });
    // A missing results file returns without endViewing, so the viewing flags stay set.
    if (!FileExists(results))
        return { Outcome::NoResults, results };
    const std::optional<QByteArray> bytes = FileSystem::readFile(results);
    if (!bytes)
        return endViewing({ Outcome::ResultsUnreadable, results });

    const QString page = CheckupFiles::reportPage();
    const QString redirect = CheckupFiles::redirectPage();
    // A read-only old page is replaced all the same; the write says whether.
    if (FileExists(page))
        static_cast<void>(SetAttributes(page, FileAttribute::Archive));
    // An empty clock uses the current time; a given clock fixes the date and time shown on the
    // page.
    const ReportPage::Frame frame = frameAt(clock ? clock() : QDateTime::currentDateTime());
    // The report page is written before the redirect, which only points at it. A failed write ends
    // the viewing and names the file that failed.
    if (!FileSystem::writeFile(page,
            ReportPage::reportPage(frame, sectionWrites(readResults(TextEncoding::decode(*bytes))), version)))
        return endViewing({ Outcome::NotWritten, page });
    if (!FileSystem::writeFile(redirect, ReportPage::redirectPage(frame)))
        return endViewing({ Outcome::NotWritten, redirect });

    // Without a wanted viewing, the pages are only written and nothing is opened.
    if (!state.ViewReportWanted)
        return { Outcome::Written, page };
    const Shell::Opening opening = Shell::OpenDocument(redirect);
    // If the shell cannot open the redirect, the result names the target the shell tried rather
    // than the report page.
    return endViewing(
        opening.opened ? Result { Outcome::Written, page } : Result { Outcome::NotOpened, opening.target });
}

QString failureText(const Result& result)
{
    // The path is shown in its display form. Written, NoResults and NotOpened get empty text here.
    const QString file = WinPath::forDisplay(result.file);
    switch (result.outcome) {
    case Outcome::Incomplete:
        return QStringLiteral("The check could not be completed: its results could not be written to ") + file
            + QStringLiteral(". Please run Checkup again.");
    case Outcome::ResultsUnreadable:
        return QStringLiteral("The checkup report could not be made: ") + file
            + QStringLiteral(" could not be read.");
    case Outcome::NotWritten:
        return QStringLiteral("The checkup report could not be written to ") + file + u'.';
    default:
        return {};
    }
}

} // namespace CheckupReport
