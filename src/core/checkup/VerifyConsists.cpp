/*
 * Judges the stock of each scanned consist with the shared StockCheck, which is reset first so
 * that no value found present earlier carries over. A consist with a missing piece gets one
 * set-aside line per missing piece, each next to that piece, and is then parked. A consist with no
 * missing piece keeps its train name for the service check.
 */
#include "core/checkup/VerifyConsists.h"

#include "core/checkup/CheckupFiles.h"
#include "core/checkup/CheckupRun.h"
#include "core/checkup/ConsistParking.h"
#include "core/common/IniFile.h"
#include "core/common/TrimBlanks.h"

void VerifyConsists(CheckupRun& run)
{
    // A totals value that is not a number makes toInt give 0.
    run.setMaximum(Blanks::trim(ReadINI(QStringLiteral("Total"), QStringLiteral("TotalConsists"),
                                    QStringLiteral("0"), CheckupFiles::consistsTotals()))
                       .toInt());
    run.setValue(0);
    run.stock.reset();

    const int count = int(run.consists.size());
    run.stepValue(count);
    for (const ScannedConsist& consist : std::as_const(run.consists)) {
        const StockCheck::Findings findings = run.stock.checkEntries(consist.stock);
        run.trainSetUnreadable = run.trainSetUnreadable || findings.trainSetNeeded;
        for (const StockCheck::Finding& finding : findings.missing) {
            run.results.write(ResultsFile::ProblemConsists, ResultKeys::setAsideConsist(consist.file));
            Stock::recordMissing(run.results, finding);
        }
        // An empty train set gives NoTrainSet and not Missing, so such a consist reaches this
        // branch and is kept.
        if (findings.missing.isEmpty())
            run.keptTrainNames.insert(consist.trainName);
        else if (!ConsistParking::parkConsist(run.simulator, consist.nameOnDisk)) {
            ++run.problems.consistsNotMoved;
            run.results.write(ResultsFile::ProblemConsists, ResultKeys::setAsideConsist(consist.file),
                ResultKeys::NotSetAside);
        }
        run.stepValue(count);
        run.progress.setCaption(QStringLiteral("Verifying ") + consist.file);
    }
    run.setMaximum(100);
}
