// Add Routes (pre-pass and import pass) on generated routes, each timed side
// by side with what a user would otherwise do, the two taking turns on a
// quiet disk, best of three:
//   - a wrapped route (an outer zip holding the route as one inner zip)
//     against Info-ZIP: unzip the outer zip, unzip the inner one, zip the
//     route again without its generated files;
//   - a plain route zip against a cp of the zip.
// Add Routes runs in a child process, so that its peak memory is its own; it
// is printed for every route, so a route of more files, or of the same files
// made larger, shows whether memory stays flat.
//
//   bench_import [file count[xsize factor] ...]    (default 5000 20000 20000x4)

#include "BenchTools.h"

#include "support/ProgramFolderFixture.h"
#include "support/TempFolder.h"

#include "core/common/FileTimes.h"
#include "core/common/WinPath.h"
#include "core/common/ZipWriter.h"
#include "core/manager/AddRoutesPrePass.h"
#include "core/manager/ImportPass.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int Runs = 3;

bool zipFolder(const QString& folder, const QString& archive)
{
    ZipWriter writer;
    writer.setOutputFile(archive);
    writer.newZip();
    writer.addFiles(folder + QStringLiteral("/*.*"));
    return writer.createZip();
}

double shellSeconds(const QString& script, const QStringList& arguments)
{
    QElapsedTimer timer;
    timer.start();
    const int exitCode = QProcess::execute(QStringLiteral("sh"), QStringList { "-c", script } + arguments);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (exitCode != 0)
        std::fprintf(stderr, "baseline exited with %d\n", exitCode);
    return seconds;
}

// A zip read in the clock tick it last changed in may still change unseen,
// so the next phase of Add Routes lists it, and libzip opens it, once more,
// by design. A user's download was made long before the run; the bench's,
// made just before it, waits out that tick, else the run would be timed
// opening the zip twice.
void waitForTickOfLastChange(const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    struct stat st;
    while (::stat(name.constData(), &st) == 0 && !FileTimes::earlier(st.st_ctim, FileTimes::coarseNow()))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// One Add Routes run over a fresh program folder whose downloads hold the
// zip; only the run itself is timed, after the copy has reached the disk.
ChildRun addRoutes(const QString& zip, const QString& downloadName)
{
    TempFolder temp;
    ProgramFolderFixture program(temp);
    const InstalledProgram installed(program.path(), QString());
    const QString download = program.path() + QStringLiteral("/downloaded_routes/") + downloadName;
    if (!QFile::copy(zip, download))
        return {};
    ::sync();
    waitForTickOfLastChange(download);
    WinPath::clearCache();
    return runInChild([] {
        SilentSink sink;
        AddRoutesPrePass::run(sink);
        ImportRun run(sink);
        return ImportPass::run(run).routesFiled == 1;
    });
}

struct Side {
    const char* name;
    std::function<ChildRun()> ours;
    std::function<double(const QString& work)> baseline;
    const char* baselineName;
};

void benchSide(const TempFolder& temp, const Side& side)
{
    long peakKb = 0;
    bool allFiled = true;
    const QString work = temp.nativePath(QStringLiteral("baseline"));
    const BestTimes best = alternate(
        Runs,
        [&](int) {
            const ChildRun measure = side.ours();
            peakKb = std::max(peakKb, measure.peakKb);
            allFiled = allFiled && measure.ok;
            return measure.seconds;
        },
        [&](int) {
            QDir().mkpath(work);
            ::sync();
            return side.baseline(work);
        },
        [&](int run, double ours, double baseline) {
            std::printf("    run %d: Add Routes %.3f s, %s %.3f s\n", run, ours, side.baselineName, baseline);
            QDir(work).removeRecursively();
        });
    std::printf("  %s: best Add Routes %.3f s (peak %ld MB%s), %s %.3f s, ratio %.3f\n", side.name, best.ours,
        peakKb / 1024, allFiled ? "" : ", route NOT filed", side.baselineName, best.baseline,
        best.ours / best.baseline);
}

void benchRoute(int fileCount, int sizeFactor)
{
    TempFolder temp;
    std::printf("%d files, sizes x%d: generating...\n", fileCount, sizeFactor);
    const QString source = temp.nativePath(QStringLiteral("source"));
    const QString plain = temp.nativePath(QStringLiteral("BenchRoute.zip"));
    const QString wrapped = temp.nativePath(QStringLiteral("Wrapped.zip"));
    const QString outer = temp.nativePath(QStringLiteral("outer"));
    // The shared generator's files are 6,000 bytes in the mean.
    if (!makeRouteTree(source + QStringLiteral("/BenchRoute"), fileCount, true, 6000 * sizeFactor)
        || !zipFolder(source, plain) || !QDir().mkpath(outer)
        || !QFile::copy(plain, outer + QStringLiteral("/BenchRoute.zip"))
        || !QFile(outer + QStringLiteral("/readme.txt")).open(QIODevice::WriteOnly)
        || !zipFolder(outer, wrapped)) {
        std::printf("  cannot generate the route\n");
        return;
    }
    QDir(source).removeRecursively();
    QDir(outer).removeRecursively();
    std::printf("  route zip %.1f MB, wrapped %.1f MB\n", double(QFile(plain).size()) / 1e6,
        double(QFile(wrapped).size()) / 1e6);

    benchSide(temp,
        { "wrapped route", [&] { return addRoutes(wrapped, QStringLiteral("Wrapped.zip")); },
            [&](const QString& work) {
                return shellSeconds(
                    QStringLiteral(
                        "unzip -q \"$0\" -d \"$1/outer\" && unzip -q \"$1/outer/BenchRoute.zip\" -d "
                        "\"$1/route\" && cd \"$1/route\" && zip -qr ../rezipped.zip . -x "
                        "'*_e.raw' '*_n.raw' '*.bk'"),
                    { wrapped, work });
            },
            "unzip+unzip+zip -r" });
    benchSide(temp,
        { "plain route", [&] { return addRoutes(plain, QStringLiteral("BenchRoute.zip")); },
            [&](const QString& work) {
                return shellSeconds(QStringLiteral("cp \"$0\" \"$1/\""), { plain, work });
            },
            "cp" });
}

} // namespace

int main(int argc, char** argv)
{
    startAsTheProgramDoes();
    QStringList routes;
    for (int i = 1; i < argc; ++i)
        routes.append(QString::fromLocal8Bit(argv[i]));
    if (routes.isEmpty())
        routes = { "5000", "20000", "20000x4" };
    for (const QString& route : routes) {
        const int count = route.section(u'x', 0, 0).toInt();
        const int factor = route.contains(u'x') ? route.section(u'x', 1).toInt() : 1;
        if (count > 0 && factor > 0)
            benchRoute(count, factor);
    }
    return 0;
}
