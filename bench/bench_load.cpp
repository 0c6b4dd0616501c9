// Loads a generated route of many small files from the library into a freshly
// set-up load slot through the load pass, and side by side unpacks its archive
// with Info-ZIP's unzip into an empty folder. Prints the best wall time of
// each and their ratio.
//
//   bench_load [file count]    (default 20000)

#include "BenchTools.h"

#include "support/ProgramFolderFixture.h"
#include "support/SimulatorFixture.h"
#include "support/TempFolder.h"

#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolder.h"
#include "core/common/Globals.h"
#include "core/common/IniFile.h"
#include "core/common/ProgressSink.h"
#include "core/common/WinPath.h"
#include "core/common/ZipWriter.h"
#include "core/loader/CleanPass.h"
#include "core/loader/LoadPass.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

constexpr int Runs = 3;
const QString RouteKey = QStringLiteral("BenchRoute");

// The slot as the first-run set-up leaves it, with nothing loaded; not timed.
bool freshSlot(SilentSink& sink)
{
    Globals::CleanDone = false;
    return CleanPass::run(sink, {}) == CleanPass::Outcome::Finished;
}

double loadSeconds(SilentSink& sink)
{
    WinPath::clearCache();
    Globals::LoadZip = RouteKey;
    QElapsedTimer timer;
    timer.start();
    const LoadPass::Result result = LoadPass::run(sink, {});
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (result.outcome != LoadPass::Outcome::Finished)
        std::fprintf(stderr, "load pass: %s (%d files not placed, %d not restored)\n",
            qPrintable(result.reason), result.notPlaced, result.notRestored);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const int fileCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (fileCount <= 0)
        return 1;
    TempFolder temp;
    ProgramFolderFixture program(temp);
    SimulatorFixture simulator(temp);
    const InstalledProgram installed(program.path(), simulator.path());
    WriteINI(LibraryIndex::Current, LibraryIndex::Loaded, LibraryIndex::NoData, ProgramFolder::indexFile());

    std::printf("generating %d files...\n", fileCount);
    const QString source = temp.nativePath(QStringLiteral("source"));
    const QString archive = program.path() + QStringLiteral("/routes/") + RouteKey + QStringLiteral(".svz");
    if (!makeRouteTree(source + QStringLiteral("/BenchRoute"), fileCount, true))
        return 1;
    ZipWriter writer;
    writer.setOutputFile(archive);
    writer.newZip();
    writer.addFiles(source + QStringLiteral("/*.*"));
    if (!writer.createZip())
        return 1;
    QDir(source).removeRecursively();
    std::printf("archive: %d files, %.1f MB\n", fileCount, double(QFile(archive).size()) / 1e6);

    SilentSink sink;
    const QString slot = simulator.nativePath(QStringLiteral("ROUTES/Sorvn-route"));
    const BestTimes best = alternate(
        Runs,
        [&](int) {
            if (!freshSlot(sink))
                std::fprintf(stderr, "the slot could not be set up\n");
            return loadSeconds(sink);
        },
        [&](int run) { return unzipSeconds(archive, temp.nativePath(QStringLiteral("unzip%1").arg(run))); },
        [&](int run, double load, double unzip) {
            const QString theirs = temp.nativePath(QStringLiteral("unzip%1").arg(run));
            std::printf("run %d: load %.3f s (%lld files in the slot), unzip %.3f s (%lld files)\n", run,
                load, countFiles(slot), unzip, countFiles(theirs));
            QDir(theirs).removeRecursively();
        });
    std::printf("best: load %.3f s, unzip %.3f s, ratio load/unzip %.2f\n", best.ours, best.baseline,
        best.ours / best.baseline);
    return 0;
}
