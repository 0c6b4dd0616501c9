// Loads generated routes of many small files from the library through the
// load pass, each case side by side with Info-ZIP's unzip, and prints the
// best wall time of each and their ratio:
//
// - into a freshly set-up slot, against unzip into an empty folder;
// - over a loaded route of the same size, which the load first hands back
//   and undoes, against rm -rf of that route's tree and unzip in its place.
//
//   bench_load [file count]    (default 20000)

#include "BenchTools.h"

#include "support/ProgramFolderFixture.h"
#include "support/SimulatorFixture.h"
#include "support/TempFolder.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/ProgressSink.h"
#include "core/common/WinPath.h"
#include "core/common/ZipWriter.h"
#include "core/loader/CleanPass.h"
#include "core/loader/LoadPass.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <unistd.h>

namespace {

// Each case is timed this many times per side, and only the best time of each side is reported.
constexpr int Runs = 3;
// The keys name the archives in the library folder (the key plus ".svz") and are handed to the
// load through LoadZip.
const QString RouteKey = QStringLiteral("BenchRoute");
const QString OtherKey = QStringLiteral("OtherRoute");

// The slot as the first-run set-up leaves it, with nothing loaded; not timed.
bool freshSlot(SilentSink& sink)
{
    // freshSlot reports only whether the clean pass finished; callers log a failure and still time
    // the load that follows.
    ProgramState::current().CleanDone = false;
    return CleanPass::run(sink, {}) == CleanPass::Outcome::Finished;
}

double loadSeconds(SilentSink& sink, const QString& key)
{
    // The cache is cleared before every timed load, so no run starts with what an earlier load
    // left in WinPath's cache.
    WinPath::clearCache();
    // The load pass takes the route to load from the shared program state, not from its arguments.
    ProgramState::current().LoadZip = key;
    QElapsedTimer timer;
    timer.start();
    const LoadPass::Result result = LoadPass::run(sink, {});
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // The time is returned whether or not the pass finished, so a failed load still takes part in
    // the best time; only stderr shows the failure.
    if (result.outcome != LoadPass::Outcome::Finished)
        std::fprintf(stderr, "load pass: %s (%d files not placed, %d not restored)\n",
            qPrintable(result.reason), result.notPlaced, result.notRestored);
    return seconds;
}

// Generates a loadable tree under scratch/source/key and zips it into the library as key.svz;
// returns false when either step fails.
bool makeArchive(const QString& key, const QString& libraryFolder, const QString& scratch, int fileCount)
{
    const QString source = scratch + QStringLiteral("/source");
    if (!makeRouteTree(source + u'/' + key, fileCount, true))
        return false;
    ZipWriter writer;
    writer.setOutputFile(libraryFolder + u'/' + key + QStringLiteral(".svz"));
    writer.newZip();
    writer.addFiles(source + QStringLiteral("/*.*"));
    const bool written = writer.createZip();
    // The source is removed either way, so the second call zips only its own tree and not the
    // first tree as well.
    QDir(source).removeRecursively();
    return written;
}

double removeSeconds(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    // QProcess::execute blocks until rm exits, so the time includes starting the process, just as
    // the unzip baseline's time does.
    const int exitCode = QProcess::execute("rm", { "-rf", folder });
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (exitCode != 0)
        std::fprintf(stderr, "rm exited with %d\n", exitCode);
    return seconds;
}

void report(const char* what, const BestTimes& best)
{
    // A ratio below 1 means the load was faster; for example, 1.2 s against 1.5 s gives 0.80.
    std::printf("best %s: load %.3f s, baseline %.3f s, ratio load/baseline %.2f\n", what, best.ours,
        best.baseline, best.ours / best.baseline);
}

} // namespace

int main(int argc, char** argv)
{
    startAsTheProgramDoes();
    const int fileCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (fileCount <= 0)
        return 1;
    TempFolder temp;
    ProgramFolderFixture program(temp);
    SimulatorFixture simulator(temp);
    // It is declared after the fixtures, so it is destroyed before them and unsets the program
    // folder and registry store first.
    const InstalledProgram installed(program.path(), simulator.path());
    WriteINI(LibraryIndex::Current, LibraryIndex::Loaded, LibraryIndex::NoData, ProgramFolder::indexFile());

    std::printf("generating two routes of %d files...\n", fileCount);
    const QString library = program.path() + QStringLiteral("/routes");
    if (!makeArchive(RouteKey, library, temp.path(), fileCount)
        || !makeArchive(OtherKey, library, temp.path(), fileCount))
        return 1;
    const QString archive = library + u'/' + RouteKey + QStringLiteral(".svz");
    const QString other = library + u'/' + OtherKey + QStringLiteral(".svz");
    std::printf("archives: %d files, %.1f MB each\n", fileCount, double(QFile(archive).size()) / 1e6);

    SilentSink sink;
    // The slot is counted after each load to compare with unzip's count; a load leaves out the
    // generated terrain files, so the two counts need not match.
    const QString slot = simulator.nativePath(QStringLiteral("ROUTES/Sorvn-route"));
    // Each run unzips into a folder of its own, for example run 2 into unzip2 under the temporary
    // folder.
    const auto unzipped = [&](int run) { return temp.nativePath(QStringLiteral("unzip%1").arg(run)); };

    std::printf("into a freshly set-up slot, against unzip into an empty folder:\n");
    const BestTimes fresh = alternate(
        Runs,
        [&](int) {
            // Setting up the slot happens inside the lambda but outside loadSeconds's timer, so
            // only the load is counted.
            if (!freshSlot(sink))
                std::fprintf(stderr, "the slot could not be set up\n");
            return loadSeconds(sink, RouteKey);
        },
        [&](int run) { return unzipSeconds(archive, unzipped(run)); },
        [&](int run, double load, double unzip) {
            std::printf("run %d: load %.3f s (%lld files in the slot), unzip %.3f s (%lld files)\n", run,
                load, countFiles(slot), unzip, countFiles(unzipped(run)));
            QDir(unzipped(run)).removeRecursively();
        });
    report("fresh", fresh);

    std::printf("over a loaded route, against rm -rf and unzip in its place:\n");
    const BestTimes replacing = alternate(
        Runs,
        [&](int) {
            // Not timed: the route to replace, loaded as the user left it.
            if (!freshSlot(sink))
                std::fprintf(stderr, "the slot could not be set up\n");
            // The first load's time is thrown away; only the load of the other route over it,
            // which must first undo this one, is returned.
            loadSeconds(sink, RouteKey);
            ::sync();
            return loadSeconds(sink, OtherKey);
        },
        [&](int run) {
            // The baseline also starts from an unpacked route, so rm -rf has a full tree to delete
            // before the other archive is unzipped.
            unzipSeconds(archive, unzipped(run)); // not timed
            ::sync();
            return removeSeconds(unzipped(run)) + unzipSeconds(other, unzipped(run));
        },
        [&](int run, double load, double baseline) {
            std::printf("run %d: load %.3f s (%lld files in the slot), rm -rf + unzip %.3f s (%lld files)\n",
                run, load, countFiles(slot), baseline, countFiles(unzipped(run)));
            QDir(unzipped(run)).removeRecursively();
        });
    report("replacing", replacing);
    return 0;
}
