#include "core/checkup/CheckupPass.h"

#include "core/app/Settings.h"
#include "core/checkup/AnalyzeConsists.h"
#include "core/checkup/CheckupFiles.h"
#include "core/checkup/CheckupRun.h"
#include "core/checkup/TrainDatabase.h"
#include "core/checkup/VerifyActivities.h"
#include "core/checkup/VerifyConsists.h"
#include "core/checkup/VerifyServices.h"
#include "core/common/DelTree.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/ProgramState.h"
#include "core/common/ProgressSink.h"

namespace CheckupPass {

namespace {

constexpr int DesignMaximum = 100;

void call(const std::function<void()>& step)
{
    if (step)
        step();
}

// Everything an earlier analysis left goes; what cannot be deleted stays.
// False when the folder is not there afterwards.
bool wipeWorkingFolder()
{
    const QString folder = CheckupFiles::workingFolder();
    if (FileExists(folder))
        static_cast<void>(DelTree(folder)); // a file that stays is written anew by this run
    return FileExists(folder) || FileSystem::makePath(folder);
}

// A simulator folder from the settings that is not there would give a clean
// report of nothing; it counts as not found.
bool simulatorFound(const QString& folder)
{
    return Settings::trainExe() != QStringLiteral("No") && FileSystem::isFolder(folder);
}

QString plural(int count, const QString& singular, const QString& plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

QString problemCaption(const CheckupProblems& problems)
{
    if (!problems.unwrittenFiles.isEmpty())
        return QStringLiteral("Finished, but the results could not be written.");
    if (problems.consistsNotMoved > 0)
        return QStringLiteral("Finished, but ")
            + plural(problems.consistsNotMoved, QStringLiteral("consist"), QStringLiteral("consists"))
            + QStringLiteral(" could not be moved.");
    return QStringLiteral("Finished, but ")
        + plural(int(problems.unreadableFiles.size()), QStringLiteral("file"), QStringLiteral("files"))
        + QStringLiteral(" could not be read.");
}

// The results are written once, whole, when every phase has run: a file that
// exists reads as a finished check. A run that cannot write them leaves none
// behind, not even an earlier one the wipe could not delete, so that neither
// the report nor the options dialog takes it for this run's.
void saveResults(CheckupRun& run)
{
    const QString file = CheckupFiles::finalReport();
    if (run.results.save(file))
        return;
    run.problems.noteUnwritten(file);
    ProgramState::current().CheckupResultsUnwritten = file;
    if (FileSystem::exists(file))
        static_cast<void>(FileSystem::forceRemove(file)); // the report is told all the same
}

void runPhases(CheckupRun& run, const View& view)
{
    ProgressSink& sink = run.progress;
    run.results.createSections();

    sink.setCaption(QStringLiteral("Creating train database..."));
    CreateTrainDatabase(run);
    call(view.repaint);
    call(view.stopFakeProgress);
    run.setValue(0);

    sink.setCaption(QStringLiteral("Analyzing consists..."));
    AnalyzeConsists(run);
    call(view.repaint);
    sink.setCaption(QStringLiteral("Verifying consists..."));
    VerifyConsists(run);
    call(view.repaint);
    run.setMaximum(DesignMaximum);
    sink.setCaption(QStringLiteral("Verifying services..."));
    VerifyServices(run);
    call(view.repaint);
    sink.setCaption(QStringLiteral("Verifying activities..."));
    VerifyActivities(run);

    if (run.trainSetUnreadable)
        run.results.write(
            ResultsFile::ProblemConsists, ResultKeys::TrainSetUnreadable, run.trainSetCondition);
    for (qsizetype i = 0; i < run.problems.unreadableFiles.size(); ++i)
        run.results.write(ResultsFile::FilesNotRead, ResultKeys::fileNotRead(int(i) + 1),
            run.problems.unreadableFiles[i].mid(run.simulator.size() + 1));
    saveResults(run);
}

} // namespace

Result run(ProgressSink& sink, const View& view)
{
    ProgramState::current().CheckupResultsUnwritten.clear();
    const bool workingFolderReady = wipeWorkingFolder();
    call(view.repaint);
    const QString simulator = Settings::trainSimPath(QStringLiteral("No Data!"));
    if (!simulatorFound(simulator)) {
        call(view.simulatorNotFound);
        call(view.stopFakeProgress);
        sink.setBarColor(BarColor::Red);
        sink.setValue(DesignMaximum);
        sink.setCaption(GoToOptionsCaption);
        return { Outcome::SimulatorNotFound, GoToOptionsCaption };
    }
    ProgramState::current().TrainSimPath = simulator;
    sink.setCaption(QStringLiteral("Initializing paths..."));

    CheckupRun run(sink, simulator);
    if (!workingFolderReady)
        run.problems.noteUnwritten(CheckupFiles::workingFolder());
    runPhases(run, view);

    call(view.stopFakeProgress);
    const bool problems = run.problems.any();
    sink.setBarColor(problems ? BarColor::Red : BarColor::Green);
    // With no activity to verify the last phase leaves a maximum of 0, on
    // which no value fills the bar; the finished bar is full all the same.
    if (run.maximum() <= 0)
        run.setMaximum(DesignMaximum);
    sink.setValue(run.maximum());
    const QString caption = problems ? problemCaption(run.problems) : FinishedCaption;
    sink.setCaption(caption);
    return { problems ? Outcome::FinishedWithProblems : Outcome::Finished, caption };
}

} // namespace CheckupPass
