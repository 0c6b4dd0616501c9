#include "core/checkup/AnalyzeConsists.h"

#include "core/app/Layout.h"
#include "core/checkup/CheckupFiles.h"
#include "core/checkup/CheckupRun.h"
#include "core/checkup/ConsistParking.h"
#include "core/checkup/SimulatorEntries.h"
#include "core/checkup/StockCheck.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/TextEncoding.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"

namespace {

const QString TrainCfgKeyword = QStringLiteral("TrainCfg (");
const QString ConsistComment
    = QStringLiteral("comment(individual consist name usually same name as this file)");
const QString ConsistPattern = QStringLiteral("*.con");

void restoreFreeNames(CheckupRun& run)
{
    const QString setAside = Simulator::setAsideConsistsFolder(run.simulator);
    // Without the folder nothing waits to come back, and a consist that needs
    // setting aside later fails to move and is counted there; without the
    // consists folder there is no consist at all.
    if (!FileExists(setAside))
        static_cast<void>(FileSystem::makeFolder(setAside));
    run.problems.consistsNotMoved += ConsistParking::restoreFreeNames(run.simulator);
}

QString traceLines(int index, const ScannedConsist& consist)
{
    const QString n = QString::number(index);
    return QStringLiteral("Added to ConsistFileArray(") + n + QStringLiteral("): ") + consist.file
        + QStringLiteral("\r\nAdded to ConsistCfg(") + n + QStringLiteral("): ") + consist.trainName
        + QStringLiteral("\r\n\r\n");
}

// The trace holds this analysis only, even where the wipe left an old one.
void writeTrace(CheckupRun& run, const QString& trace)
{
    if (!trace.isEmpty() && !TextEncoding::writeFile(CheckupFiles::consistTrace(), trace))
        run.problems.noteUnwritten(CheckupFiles::consistTrace());
}

} // namespace

QString ReadConsistTrainCfg(const QString& text)
{
    QString trainName;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = SimulatorEntries::findKeyword(text, TrainCfgKeyword, from);
        if (at < 0)
            break;
        const qsizetype start = at + TrainCfgKeyword.size();
        qsizetype end = -1;
        for (const QChar terminator : { u'\r', u'\n', u'\t' }) {
            end = text.indexOf(terminator, start);
            if (end >= 0)
                break;
        }
        if (end < 0)
            end = text.size();
        trainName = Blanks::trim(text.sliced(start, end - start).remove(ConsistComment));
        from = end;
    }
    return SimulatorEntries::withoutQuotes(trainName).toLower();
}

void AnalyzeConsists(CheckupRun& run)
{
    run.consists.clear();
    run.keptTrainNames = { QString() };
    restoreFreeNames(run);

    const QString consists = Simulator::consistsFolder(run.simulator);
    const QStringList names = OrdinaryFiles::find(WinPath::join(consists, ConsistPattern));
    run.setMaximum(int(names.size()));
    run.setValue(0);

    QString trace;
    for (const QString& name : names) {
        run.stepValue(run.maximum());
        const auto path = WinPath::safeJoin(consists, name);
        const std::optional<QString> text = path ? TextEncoding::readFile(*path) : std::nullopt;
        const std::optional<QList<StockValue>> stock = text ? Stock::entriesOf(*text) : std::nullopt;
        const QString trainName = stock ? ReadConsistTrainCfg(*text) : QString();
        if (!stock || SimulatorEntries::isOverlong(trainName)) {
            ++run.problems.unreadableFiles;
            continue;
        }
        run.consists.append({ name.toLower(), trainName, name, *stock });
        trace += traceLines(int(run.consists.size()), run.consists.last());
    }
    writeTrace(run, trace);
}
