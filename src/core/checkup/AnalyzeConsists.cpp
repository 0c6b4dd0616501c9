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
#include "core/common/WinPath.h"

namespace {

const QString TrainCfgKeyword = QStringLiteral("TrainCfg (");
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

// Where the token that starts at start ends: just after its closing quote
// (the text's end without one), or at the blank or ")" after a word.
qsizetype tokenEnd(const QString& text, qsizetype start)
{
    if (start < text.size() && text[start] == u'"') {
        const qsizetype closing = text.indexOf(u'"', start + 1);
        return closing < 0 ? text.size() : closing + 1;
    }
    qsizetype end = start;
    while (end < text.size() && !SimulatorEntries::isBlank(text[end]) && text[end] != u')')
        ++end;
    return end;
}

// The last "TrainCfg (" entry of a consist text as the simulator reads it:
// the first token of its value is the train name, whatever follows it on the
// line (a consist may stand on one line whole).
struct TrainCfg {
    QString trainName; // quotes removed, lower case; empty without an entry
    qsizetype valueStart = -1; // -1 without an entry
};

TrainCfg trainCfgOf(const QString& text)
{
    TrainCfg found;
    QString token;
    for (qsizetype at = SimulatorEntries::findKeyword(text, TrainCfgKeyword); at >= 0;) {
        found.valueStart = at + TrainCfgKeyword.size();
        qsizetype start = found.valueStart;
        while (start < text.size() && SimulatorEntries::isBlank(text[start]))
            ++start;
        const qsizetype end = tokenEnd(text, start);
        token = text.sliced(start, end - start);
        at = SimulatorEntries::findKeyword(text, TrainCfgKeyword, end);
    }
    found.trainName = SimulatorEntries::withoutQuotes(token).toLower();
    return found;
}

// The simulator reads no consist whose train name is longer than any real
// name, or whose "TrainCfg (" entry has no end.
bool isReadable(const QString& text, const TrainCfg& trainCfg)
{
    return !SimulatorEntries::isOverlong(trainCfg.trainName)
        && (trainCfg.valueStart < 0
            || SimulatorEntries::closingParenthesis(text, trainCfg.valueStart, text.size()) >= 0);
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
    return trainCfgOf(text).trainName;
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
        const TrainCfg trainCfg = stock ? trainCfgOf(*text) : TrainCfg();
        if (!stock || !isReadable(*text, trainCfg)) {
            run.problems.noteUnreadable(path ? *path : WinPath::join(consists, name));
            continue;
        }
        run.consists.append({ name.toLower(), trainCfg.trainName, name, *stock });
        trace += traceLines(int(run.consists.size()), run.consists.last());
    }
    writeTrace(run, trace);
}
