#include "core/checkup/VerifyActivities.h"

#include "core/app/Layout.h"
#include "core/checkup/CheckupFiles.h"
#include "core/checkup/CheckupRun.h"
#include "core/checkup/RouteFileLists.h"
#include "core/checkup/SimulatorEntries.h"
#include "core/checkup/VerifyServices.h"
#include "core/common/TextEncoding.h"
#include "core/common/TrimBlanks.h"

namespace {

const QString ActivitiesFolderName = QStringLiteral("\\activities\\");
const QString ServicesFolderName = QStringLiteral("\\services\\");
const QString NameKeyword = QStringLiteral("Name (");
const QString PlayerKeyword = QStringLiteral("Player_Service_Definition (");
// Only a traffic definition indented by a tab counts.
const QString TrafficKeyword = QStringLiteral("\tService_Definition (");

// Where one activity lies, as its results name it.
struct ActivityPlace {
    QString fileName; // below the activities folder
    QString servicesFolder;
    QString route;
};

ActivityPlace placeOf(const CheckupRun& run, const QString& path)
{
    const qsizetype routes = Simulator::routesFolder(run.simulator).size();
    const qsizetype split = path.indexOf(ActivitiesFolderName, routes) + ActivitiesFolderName.size();
    const QString activitiesFolder = path.left(split);
    return { path.mid(split), QString(activitiesFolder).replace(ActivitiesFolderName, ServicesFolderName),
        activitiesFolder.mid(routes + 1).remove(ActivitiesFolderName) };
}

// A service definition's value runs to the end of its line.
struct Definition {
    QString value;
    qsizetype lineEnd = 0;
};

std::optional<Definition> nextDefinition(const QString& text, const QString& keyword, qsizetype from)
{
    const auto place = SimulatorEntries::findEntry(text, keyword, from);
    if (!place)
        return std::nullopt;
    return Definition { Blanks::trim(text.sliced(place->valueStart, place->lineEnd - place->valueStart)),
        place->lineEnd };
}

// The name of a traffic service: its value less the start time after the
// last blank.
QString trafficServiceName(const QString& value)
{
    const qsizetype blank = value.lastIndexOf(u' ');
    return blank < 0 ? QString() : SimulatorEntries::withoutQuotes(Blanks::trim(value.left(blank)));
}

void recordActivity(CheckupRun& run, const ActivityPlace& place, const QString& name)
{
    run.results.write(
        ResultsFile::ProblemActivities, ResultKeys::problemActivity(place.route, name), place.fileName);
}

void recordMissingService(
    CheckupRun& run, const ActivityPlace& place, const QString& name, const QString& service)
{
    recordActivity(run, place, name);
    run.results.write(
        ResultsFile::ServicesActivities, ResultKeys::missingService(place.route, service, name));
}

// The services an activity names that are not verified: the first such
// player service, then the first such traffic service from where the player
// scan last searched. Nothing when a service's name has no end.
std::optional<QStringList> unverifiedServices(
    const CheckupRun& run, const QString& text, const ActivityPlace& place)
{
    QStringList unverified;
    qsizetype from = 0;
    for (auto player = nextDefinition(text, PlayerKeyword, from); player;
         player = nextDefinition(text, PlayerKeyword, from)) {
        const QString service = SimulatorEntries::withoutQuotes(player->value);
        if (SimulatorEntries::isOverlong(service))
            return std::nullopt;
        if (!Services::isVerified(run, place.servicesFolder, service)) {
            unverified.append(service);
            break;
        }
        from = player->lineEnd;
    }
    for (auto traffic = nextDefinition(text, TrafficKeyword, from); traffic;
         traffic = nextDefinition(text, TrafficKeyword, from)) {
        const QString service = trafficServiceName(traffic->value);
        if (SimulatorEntries::isOverlong(service))
            return std::nullopt;
        if (!Services::isVerified(run, place.servicesFolder, service)) {
            unverified.append(service);
            break;
        }
        from = traffic->lineEnd;
    }
    return unverified;
}

// An activity whose name, services or stock entries cannot be read to their
// end records nothing: it is counted as a file that could not be read.
void checkActivity(CheckupRun& run, const QString& path)
{
    const std::optional<QString> text = TextEncoding::readFile(path);
    if (!text) {
        run.problems.noteUnreadable(path);
        return;
    }
    const QString name = Activity::nameIn(*text);
    const ActivityPlace place = placeOf(run, path);
    const std::optional<QStringList> services = unverifiedServices(run, *text, place);
    const std::optional<QList<StockValue>> stock = Stock::entriesOf(*text);
    if (SimulatorEntries::isOverlong(name) || !services || !stock) {
        run.problems.noteUnreadable(path);
        return;
    }
    for (const QString& service : *services)
        recordMissingService(run, place, name, service);

    const StockCheck::Findings findings = run.stock.checkEntries(*stock);
    run.trainSetUnreadable = run.trainSetUnreadable || findings.trainSetNeeded;
    for (const StockCheck::Finding& finding : findings.missing) {
        recordActivity(run, place, name);
        Stock::recordMissing(run.results, finding);
    }
}

} // namespace

namespace Activity {

QString nameIn(const QString& text)
{
    if (text.isEmpty())
        return {};
    qsizetype at = SimulatorEntries::findKeyword(text, NameKeyword);
    if (at < 0)
        return QStringLiteral("unknown");
    while (at >= 0) {
        const qsizetype start = at + NameKeyword.size();
        qsizetype close = text.indexOf(u')', start);
        if (close < 0)
            close = text.size();
        const QString value
            = SimulatorEntries::withoutQuotes(Blanks::trim(text.sliced(start, close - start)));
        if (!value.isEmpty())
            return u'"' + value + u'"';
        at = SimulatorEntries::findKeyword(text, NameKeyword, close);
    }
    return QStringLiteral("\"\"");
}

} // namespace Activity

void VerifyActivities(CheckupRun& run)
{
    run.stock.forgetPresentValues();
    const QStringList activities = ListActivityFiles(run);
    run.setMaximum(int(activities.size()));
    run.setValue(0);
    for (const QString& path : activities) {
        run.stepValue(run.maximum());
        checkActivity(run, path);
    }
}
