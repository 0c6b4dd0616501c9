// Packs a generated route of many files through the Pack Route pass and, side
// by side, zips the same folder with Info-ZIP's zip -r -q. Prints the best
// wall time of each and their ratio, then the pass's peak memory on routes of
// a quarter, half and the whole file count, so that a growing route shows
// whether memory stays flat.
//
//   bench_pack [file count] [mean file size in KB]    (default 20000 25)

#include "BenchTools.h"

#include "support/ProgramFolderFixture.h"
#include "support/TempFolder.h"

#include "core/app/Layout.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/WinPath.h"
#include "core/manager/PackRoute.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int Runs = 3;

qint64 bytesBelow(const QString& folder)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        bytes += QFileInfo(it.next()).size();
    return bytes;
}

// The pass in a child of its own, which tells its peak memory.
ChildRun pack(const QString& routes, const QString& name)
{
    return runInChild([&] {
        WinPath::clearCache();
        SilentSink sink;
        const PackRoute::Result result = PackRoute::run({ routes, name }, sink);
        if (!result.packed)
            std::fprintf(stderr, "pack: %s\n", qPrintable(result.reason));
        return result.packed;
    });
}

double zipSeconds(const QString& routes, const QString& name, const QString& archive)
{
    QFile::remove(archive); // zip would update an archive it finds
    QElapsedTimer timer;
    timer.start();
    const int exitCode
        = QProcess::execute("sh", { "-c", "cd \"$0\" && zip -r -q \"$1\" \"$2\"", routes, archive, name });
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (exitCode != 0)
        std::fprintf(stderr, "zip exited with %d\n", exitCode);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    startAsTheProgramDoes();
    const int fileCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int meanBytes = (argc > 2 ? std::atoi(argv[2]) : 25) * 1024;
    if (fileCount <= 0 || meanBytes <= 0)
        return 1;
    TempFolder temp;
    ProgramFolderFixture program(temp);
    ProgramFolder::set(program.path());
    ProgramFolderTree::createFolders();
    const QString routes = temp.nativePath(QStringLiteral("Routes"));

    std::printf("generating %d files...\n", fileCount);
    if (!makeRouteTree(routes + QStringLiteral("/BenchRoute"), fileCount, false, meanBytes))
        return 1;
    std::printf("route: %d files, %.0f MB\n", fileCount, double(bytesBelow(routes)) / 1e6);

    const QString ours = program.path() + QStringLiteral("/downloaded_routes/SVPacked-benchroute.zip");
    const QString theirs = temp.nativePath(QStringLiteral("zipped.zip"));
    long peakKb = 0;
    const BestTimes best = alternate(
        Runs,
        [&](int) {
            const ChildRun run = pack(routes, QStringLiteral("BenchRoute"));
            peakKb = std::max(peakKb, run.peakKb);
            return run.ok ? run.seconds : 1e9;
        },
        [&](int) { return zipSeconds(routes, QStringLiteral("BenchRoute"), theirs); },
        [&](int run, double packSeconds, double zip) {
            std::printf("run %d: pack %.3f s (%.1f MB), zip -r %.3f s (%.1f MB)\n", run, packSeconds,
                double(QFile(ours).size()) / 1e6, zip, double(QFile(theirs).size()) / 1e6);
        });
    std::printf("best: pack %.3f s, zip -r %.3f s, ratio pack/zip %.2f\n", best.ours, best.baseline,
        best.ours / best.baseline);

    std::printf("peak memory of the pass as the route grows:\n");
    for (const int divisor : { 4, 2 }) {
        const QString name = QStringLiteral("Part%1").arg(divisor);
        if (!makeRouteTree(routes + u'/' + name, fileCount / divisor, false, meanBytes))
            return 1;
        const ChildRun run = pack(routes, name);
        std::printf("  %6d files, %5.0f MB: peak %4ld MB\n", fileCount / divisor,
            double(bytesBelow(routes + u'/' + name)) / 1e6, run.peakKb / 1024);
        QDir(routes + u'/' + name).removeRecursively();
    }
    std::printf("  %6d files, %5.0f MB: peak %4ld MB\n", fileCount,
        double(bytesBelow(routes + QStringLiteral("/BenchRoute"))) / 1e6, peakKb / 1024);
    ProgramFolder::set({});
    return 0;
}
