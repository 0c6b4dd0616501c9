/*
 * Shared helpers for the benchmarks: a seeded generator of route-like trees, a timed Info-ZIP
 * unzip, a forked child that reports a piece of work's own time and peak memory, the process-wide
 * set-up of an installed program, and a loop that alternates our pass with a baseline. A benchmark
 * calls startAsTheProgramDoes first, builds trees with makeRouteTree, then hands timed lambdas to
 * alternate, which keeps each side's minimum across runs.
 */
#include "BenchTools.h"

#include "core/app/Layout.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/HeapGrowth.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/Registry.h"
#include "core/common/TimeZone.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

QStringList routeFolders()
{
    // 14 fixed folders, 8 season folders under TEXTURES, and 140 packs each under SHAPES and
    // TEXTURES: 302 folders in all.
    QStringList folders = { "TILES", "LO_TILES", "WORLD", "TD", "TERRTEX", "TERRTEX/SNOW", "SOUND",
        "ENVFILES", "ENVFILES/TEXTURES", "PATHS", "SERVICES", "TRAFFIC", "ACTIVITIES", "TEXTURES" };
    for (const char* season :
        { "AUTUMN", "AUTUMNSNOW", "NIGHT", "SNOW", "SPRING", "SPRINGSNOW", "WINTER", "WINTERSNOW" })
        folders.append(QStringLiteral("TEXTURES/") + season);
    for (int pack = 0; pack < 140; ++pack) {
        folders.append(QStringLiteral("SHAPES/Pack%1").arg(pack));
        folders.append(QStringLiteral("TEXTURES/Pack%1").arg(pack));
    }
    return folders;
}

// Sizes around the mean, at most 256 KiB; text-like records with a little noise,
// so deflate has real work to do.
QByteArray fileContent(std::mt19937& random, int meanBytes)
{
    std::exponential_distribution<double> size(1.0 / meanBytes);
    // The exponential draw has meanBytes as its mean before clamping; for example, a draw of 12
    // becomes 40 and a draw of 300000 becomes 262144.
    const int bytes = std::clamp(int(size(random)), 40, 256 * 1024);
    QByteArray content;
    content.reserve(bytes + 64);
    std::uniform_int_distribution<int> word(0, 9999);
    std::uniform_int_distribution<int> noise(0, 255);
    // Whole records are appended until the size is reached, then cut back to exactly that many
    // bytes.
    while (content.size() < bytes) {
        content += "SIMISA@@@@@@@@@@JINX0s1t______\r\nshape ( " + QByteArray::number(word(random)) + " "
            + QByteArray::number(word(random)) + " ) ";
        content += char(noise(random));
    }
    content.truncate(bytes);
    return content;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

void startAsTheProgramDoes()
{
    HeapGrowth::growInLargeSteps();
    TimeZone::pinSystemZone();
}

bool makeRouteTree(const QString& routeFolder, int fileCount, bool loadable, int meanFileBytes)
{
    // With a fixed seed, the same arguments always give the same names, sizes and contents, so
    // bench_load's two archives hold alike trees.
    std::mt19937 random(20240607);
    const QStringList folders = routeFolders();
    std::uniform_int_distribution<int> folderIndex(0, int(folders.size()) - 1);
    for (const QString& folder : folders) {
        if (!QDir().mkpath(routeFolder + u'/' + folder))
            return false;
    }
    if (loadable
        && !writeFile(routeFolder + "/BenchRoute.trk", "Tr_RouteFile ( Name ( \"Bench Route\" ) )\r\n"))
        return false;
    for (int i = 0; i < fileCount; ++i) {
        // An index divisible by 6 goes to TILES, the other multiples of 3 (3, 9, 15...) go to
        // WORLD, and every other file goes to a folder drawn at random, which may be either of
        // those too.
        const bool tile = i % 3 == 0 && i % 2 == 0;
        const QString folder = i % 3 == 0 ? (tile ? "TILES" : "WORLD") : folders[folderIndex(random)];
        // Only loadable trees get "_e.raw" names, on tiles whose index is also divisible by 10,
        // that is i = 0, 30, 60 and so on.
        const QString name
            = loadable && tile && i % 10 == 0 ? QStringLiteral("t%1_e.raw") : QStringLiteral("f%1.dat");
        if (!writeFile(routeFolder + u'/' + folder + u'/' + name.arg(i), fileContent(random, meanFileBytes)))
            return false;
    }
    return true;
}

qint64 countFiles(const QString& root)
{
    qint64 count = 0;
    // Hidden files count too, at every depth; folders do not.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

double unzipSeconds(const QString& archive, const QString& target)
{
    QElapsedTimer timer;
    timer.start();
    const int exitCode = QProcess::execute("unzip", { "-q", archive, "-d", target });
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (exitCode != 0)
        std::fprintf(stderr, "unzip exited with %d\n", exitCode);
    return seconds;
}

ChildRun runInChild(const std::function<bool()>& work)
{
    int timing[2];
    if (::pipe(timing) != 0)
        return {};
    // The child does the work and writes its time into the pipe; the parent reads that time, then
    // reaps the child for its exit status and resource use.
    const pid_t child = fork();
    if (child == 0) {
        ::close(timing[0]);
        // The work allocates from a fresh arena, as a freshly started program
        // does, not from this process's heap: after generating and zipping a
        // route that heap is large and fragmented, and every allocation in it
        // would first copy the page it lands on.
        QElapsedTimer timer;
        timer.start();
        bool done = false;
        std::thread worker([&] { done = work(); });
        worker.join();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        const bool told = ::write(timing[1], &seconds, sizeof seconds) == ssize_t(sizeof seconds);
        // _exit skips the atexit handlers and static destructors of the copied process; status 1
        // tells the parent that the work failed or its time was not written.
        _exit(done && told ? 0 : 1);
    }
    ::close(timing[1]);
    double seconds = 0;
    // The parent closed its write end first, so a child that dies without writing makes the read
    // return at end of file instead of waiting.
    const bool heard = child > 0 && ::read(timing[0], &seconds, sizeof seconds) == ssize_t(sizeof seconds);
    ::close(timing[0]);
    int status = 0;
    rusage usage {};
    // wait4 fills ru_maxrss, the child's peak resident size, which Linux gives in kilobytes.
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return {};
    return { seconds, usage.ru_maxrss, heard && WIFEXITED(status) && WEXITSTATUS(status) == 0 };
}

InstalledProgram::InstalledProgram(const QString& programFolder, const QString& simulatorPath)
{
    // The program folder is set before the registry store file, the folders and the settings file
    // are placed under it.
    ProgramFolder::set(programFolder);
    Registry::setStoreFile(programFolder + QStringLiteral("/registry.ini"));
    ProgramState::reset();
    ProgramFolderTree::createFolders();
    WriteINI(
        QStringLiteral("TrainSim"), QStringLiteral("Path"), simulatorPath, ProgramFolder::settingsFile());
    WriteINI(QStringLiteral("TrainSim"), QStringLiteral("Train.exe"), QStringLiteral("Yes"),
        ProgramFolder::settingsFile());
}

InstalledProgram::~InstalledProgram()
{
    Registry::setStoreFile({});
    ProgramFolder::set({});
}

BestTimes alternate(int runs, const std::function<double(int run)>& ours,
    const std::function<double(int run)>& baseline,
    const std::function<void(int run, double ours, double baseline)>& after)
{
    BestTimes best;
    for (int run = 1; run <= runs; ++run) {
        double oursTime = 0;
        double baselineTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            ::sync();
            // Run 1 runs ours first, run 2 runs the baseline first and run 3 runs ours first
            // again, so neither side always follows the other's disk activity.
            if ((run + turn) % 2 == 1)
                oursTime = ours(run);
            else
                baselineTime = baseline(run);
        }
        // Both sides start at 1e9, so a side's best is the least of its run times; a failed run
        // reported as 1e9 never wins.
        best.ours = std::min(best.ours, oursTime);
        best.baseline = std::min(best.baseline, baselineTime);
        after(run, oursTime, baselineTime);
    }
    return best;
}
