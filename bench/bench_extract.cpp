// Extracts a route-sized archive through ZipReader and through Info-ZIP's
// unzip, side by side, and prints the best wall time of each and their ratio.
//
//   bench_extract [file count]    (default 20000)

#include "BenchTools.h"

#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/common/ZipWriter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Each of the three rounds times ZipReader and unzip once, and the best of each is kept.
constexpr int Runs = 3;

double oursSeconds(const QString& archive, const QString& target)
{
    // The WinPath cache is cleared before the clock starts, so no run begins with lookups an
    // earlier run left behind.
    WinPath::clearCache();
    QElapsedTimer timer;
    // The clock covers setting up the reader as well as the extraction itself.
    timer.start();
    ZipReader reader;
    reader.setInputFile(archive);
    reader.setExtractFolder(target);
    reader.setUseFolderNames(true);
    // The spec list is emptied before "*" is added, so "*" is the only spec.
    reader.clearFileSpecs();
    reader.addFileSpec("*");
    const ZipReader::ExtractResult result = reader.extract();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // A failure is only reported. Its time is still returned and still competes for the best.
    if (!result.archiveRead || result.failed != 0)
        std::fprintf(stderr, "ZipReader: %d entries failed\n", result.failed);
    return seconds;
}

} // namespace

int main(int argc, char** argv)
{
    startAsTheProgramDoes();
    // std::atoi gives 0 for text that is not a number, and the check below rejects that.
    const int fileCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    QTemporaryDir work;
    if (!work.isValid() || fileCount <= 0)
        return 1;
    const QString source = work.filePath("source");
    const QString archive = work.filePath("route.zip");

    std::printf("generating %d files...\n", fileCount);
    if (!makeRouteTree(source + "/BenchRoute", fileCount, false))
        return 1;
    ZipWriter writer;
    writer.setOutputFile(archive);
    writer.newZip();
    writer.addFiles(source + "/*.*");
    if (!writer.createZip())
        return 1;
    std::printf("archive: %d files, %.1f MB\n", fileCount, double(QFile(archive).size()) / 1e6);

    // Each round extracts into its own oursN and unzipN folders, so neither tool writes over the
    // other's files. The third callback counts what each one wrote, then deletes both folders
    // before the next round.
    const BestTimes best = alternate(
        Runs, [&](int run) { return oursSeconds(archive, work.filePath(QStringLiteral("ours%1").arg(run))); },
        [&](int run) { return unzipSeconds(archive, work.filePath(QStringLiteral("unzip%1").arg(run))); },
        [&](int run, double ours, double unzip) {
            const QString oursFolder = work.filePath(QStringLiteral("ours%1").arg(run));
            const QString unzipFolder = work.filePath(QStringLiteral("unzip%1").arg(run));
            std::printf("run %d: ours %.3f s (%lld files), unzip %.3f s (%lld files)\n", run, ours,
                countFiles(oursFolder), unzip, countFiles(unzipFolder));
            QDir(oursFolder).removeRecursively();
            QDir(unzipFolder).removeRecursively();
        });
    // A ratio above 1 means ZipReader was slower than unzip.
    std::printf("best: ours %.3f s, unzip %.3f s, ratio ours/unzip %.2f\n", best.ours, best.baseline,
        best.ours / best.baseline);
    return 0;
}
