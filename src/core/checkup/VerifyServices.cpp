/*
 * Decides for each service file whether the consist it names exists, and records Yes or No in
 * run.services, which is saved to the services file at the end. A consist exists if VerifyConsists
 * kept a train of that name or its .con file is in the consists folder. Verified paths and names
 * also go into run.verifiedServices, which isVerified reads together with run.services. Missing
 * consists are written under ProblemServices and ProblemConsists.
 */
#include "core/checkup/VerifyServices.h"

#include "core/app/Layout.h"
#include "core/checkup/CheckupFiles.h"
#include "core/checkup/CheckupRun.h"
#include "core/checkup/RouteFileLists.h"
#include "core/checkup/SimulatorEntries.h"
#include "core/common/FileSystem.h"
#include "core/common/TextEncoding.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"

#include <optional>

namespace {

const QString ServicesFolderName = QStringLiteral("\\services\\");
const QString NameKeyword = QStringLiteral("Name (");
const QString ConsistKeyword = QStringLiteral("Train_Config (");
const QString VerifiedKey = QStringLiteral("Verified");

// An entry's value runs to the end of its line, less the closing parenthesis
// just before it; the next search starts just before that line end.
struct Entry {
    QString value;
    qsizetype next = 0;
};

std::optional<Entry> nextEntry(const QString& text, const QString& keyword, qsizetype from)
{
    const auto place = SimulatorEntries::findEntry(text, keyword, from);
    if (!place)
        return std::nullopt;
    // For "Name ( Svc1 )" ending a line, the slice stops before the ")" and trims to "Svc1". For
    // "Name (" at the end of a line, the length is negative and the value is empty. The next
    // search starts at that ")", which is past this keyword's start, so the same entry is not
    // found again.
    const qsizetype length = place->lineEnd - 1 - place->valueStart;
    const QString value = length > 0 ? text.sliced(place->valueStart, length) : QString();
    return Entry { SimulatorEntries::withoutQuotes(Blanks::trim(value)), place->lineEnd - 1 };
}

// The first "Name (" value that is not empty; "unknown" without any entry.
QString serviceName(const QString& text)
{
    if (text.isEmpty())
        return {};
    std::optional<Entry> entry = nextEntry(text, NameKeyword, 0);
    if (!entry)
        return QStringLiteral("unknown");
    // Empty values are passed over. When every entry is empty, the result is an empty string, not
    // "unknown".
    while (entry && entry->value.isEmpty())
        entry = nextEntry(text, NameKeyword, entry->next);
    return entry ? entry->value : QString();
}

// The last "Train_Config (" value.
QString consistName(const QString& text)
{
    QString name;
    for (auto entry = nextEntry(text, ConsistKeyword, 0); entry;
         entry = nextEntry(text, ConsistKeyword, entry->next))
        name = entry->value;
    return name;
}

// A consist file named in a service; a name that would leave the folder, or
// that holds wildcards, names none.
bool consistFileIn(const QString& folder, const QString& consist)
{
    if (FileSystem::hasWildcards(consist))
        return false;
    const auto path = WinPath::safeJoin(folder, consist + QStringLiteral(".con"));
    return path && FileSystem::isFile(*path);
}

void setVerdict(CheckupRun& run, const QString& path, const QString& servicesFolder, const QString& name,
    const QString& verdict)
{
    // The verdict goes both under the file's own path and under the services folder joined with
    // the service's name.
    for (const QString& section : { path, servicesFolder + name })
        run.services.setValue(ResultKeys::toOneLine(section), VerifiedKey, verdict);
}

void testService(CheckupRun& run, const QString& path, QSet<QString>& presentConsists)
{
    const std::optional<QString> text = TextEncoding::readFile(path);
    if (!text) {
        run.problems.noteUnreadable(path);
        return;
    }
    // The path is the routes folder and a lower-case rest; "\services\" is
    // looked for in the rest only, whatever the simulator folder is called.
    const qsizetype routes = Simulator::routesFolder(run.simulator).size();
    // With routes folder R, "R\route1\services\svc1.srv" gives servicesFolder
    // "R\route1\services\", stem "svc1" and route "route1".
    const qsizetype split = path.indexOf(ServicesFolderName, routes) + ServicesFolderName.size();
    const QString servicesFolder = path.left(split);
    const QString stem = path.mid(split).remove(QStringLiteral(".srv"));
    const QString route = servicesFolder.mid(routes + 1).remove(ServicesFolderName);

    const QString name = serviceName(*text);
    const QString consist = consistName(*text);
    if (SimulatorEntries::isOverlong(name) || SimulatorEntries::isOverlong(consist)) {
        run.problems.noteUnreadable(path);
        return;
    }
    const QString lowerConsist = consist.toLower();
    // A consist already found present during this call is not looked up again. Only
    // run.verifiedServices is updated, and run.services is left as it is.
    if (presentConsists.contains(lowerConsist)) {
        run.verifiedServices.insert(path.toLower());
        run.verifiedServices.insert(name.toLower());
        return;
    }
    // A train name kept by the consist check counts as present even when there is no .con file of
    // that name.
    const bool missing = !run.keptTrainNames.contains(lowerConsist)
        && !consistFileIn(Simulator::consistsFolder(run.simulator), consist);
    if (!missing) {
        presentConsists.insert(lowerConsist);
        run.verifiedServices.insert(name.toLower());
        run.verifiedServices.insert(path.toLower());
        setVerdict(run, path, servicesFolder, name, QStringLiteral("Yes"));
        return;
    }
    run.results.write(ResultsFile::ProblemServices, ResultKeys::problemService(route, stem, consist));
    // One line per consist: set aside, or present nowhere.
    const bool nowhere = !consistFileIn(Simulator::setAsideConsistsFolder(run.simulator), consist);
    // Removing the line of the other case before writing this one leaves one ProblemConsists line
    // per consist, whichever case earlier services met.
    run.results.remove(ResultsFile::ProblemConsists, ResultKeys::serviceConsist(consist, !nowhere));
    run.results.write(ResultsFile::ProblemConsists, ResultKeys::serviceConsist(consist, nowhere));
    setVerdict(run, path, servicesFolder, name, QStringLiteral("No"));
}

} // namespace

void VerifyServices(CheckupRun& run)
{
    const QStringList services = ListServiceFiles(run);
    run.setMaximum(int(services.size()));
    run.setValue(run.maximum());
    run.setValue(0);
    run.verifiedServices.clear();
    QSet<QString> presentConsists;
    for (const QString& path : services) {
        run.stepValue(run.maximum());
        testService(run, path, presentConsists);
    }
    run.setValue(run.maximum());
    // The services file is written only when there was a service to judge. A failed write is
    // noted.
    if (!services.isEmpty() && !run.services.saveTo(CheckupFiles::servicesIni()))
        run.problems.noteUnwritten(CheckupFiles::servicesIni());
}

namespace Services {

bool isVerified(const CheckupRun& run, const QString& servicesFolder, const QString& serviceName)
{
    // The lower-cased key matches a path that testService added, for example the services folder
    // plus "Svc1" plus ".srv". Otherwise a Yes stored under that key in run.services counts.
    const QString key = servicesFolder + serviceName + QStringLiteral(".srv");
    return run.verifiedServices.contains(key.toLower())
        || run.services.value(ResultKeys::toOneLine(key), VerifiedKey) == QStringLiteral("Yes");
}

} // namespace Services
