// Loads a generated route of many small files from the library into a freshly
// set-up load slot through the load pass, and side by side unpacks its archive
// with Info-ZIP's unzip into an empty folder. Prints the best wall time of
// each and their ratio.
//
//   bench_load [file count]    (default 20000)

#include "support/ProgramFolderFixture.h"
#include "support/SimulatorFixture.h"
#include "support/TempFolder.h"

#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolder.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/Globals.h"
#include "core/common/IniFile.h"
#include "core/common/ProgressSink.h"
#include "core/common/Registry.h"
#include "core/common/WinPath.h"
#include "core/common/ZipWriter.h"
#include "core/loader/CleanPass.h"
#include "core/loader/LoadPass.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

constexpr int Runs = 3;
const QString RouteKey = QStringLiteral("BenchRoute");

class SilentSink : public ProgressSink {
public:
    void setCaption(const QString&) override { }
    void setValue(int) override { }
    void setMaximum(int) override { }
    void setBarColor(long) override { }
};

// A route's tree below one enclosing folder: most files in TILES and WORLD,
// the rest spread over shape and texture packs; a tenth of the tiles are
// generated terrain, which the load leaves out.
QStringList routeFolders()
{
    QStringList folders = { "TILES", "LO_TILES", "WORLD", "TD", "TERRTEX", "SOUND", "ENVFILES", "TEXTURES" };
    for (int pack = 0; pack < 140; ++pack) {
        folders.append(QStringLiteral("SHAPES/Pack%1").arg(pack));
        folders.append(QStringLiteral("TEXTURES/Pack%1").arg(pack));
    }
    return folders;
}

// Sizes skewed to small files, as in a route: most a few KiB, some up to 256 KiB.
QByteArray fileContent(std::mt19937& random)
{
    std::exponential_distribution<double> size(1.0 / 6000.0);
    const int bytes = std::clamp(int(size(random)), 40, 256 * 1024);
    std::uniform_int_distribution<int> word(0, 9999);
    QByteArray content;
    content.reserve(bytes + 64);
    while (content.size() < bytes)
        content
            += "shape ( " + QByteArray::number(word(random)) + " " + QByteArray::number(word(random)) + " ) ";
    content.truncate(bytes);
    return content;
}

bool makeRoute(const QString& root, int fileCount)
{
    std::mt19937 random(20261212);
    const QStringList folders = routeFolders();
    std::uniform_int_distribution<int> folderIndex(0, int(folders.size()) - 1);
    const QString route = root + QStringLiteral("/BenchRoute/");
    for (const QString& folder : folders) {
        if (!QDir().mkpath(route + folder))
            return false;
    }
    QFile track(route + QStringLiteral("BenchRoute.trk"));
    if (!track.open(QIODevice::WriteOnly) || track.write("Tr_RouteFile ( Name ( \"Bench Route\" ) )\r\n") < 0)
        return false;
    track.close();
    for (int i = 1; i < fileCount; ++i) {
        const bool tile = i % 3 == 0;
        const QString folder = tile ? QStringLiteral("TILES")
            : i % 3 == 1            ? QStringLiteral("WORLD")
                                    : folders[folderIndex(random)];
        const QString name = tile && i % 10 == 0 ? QStringLiteral("t%1_e.raw") : QStringLiteral("f%1.dat");
        QFile file(route + folder + u'/' + name.arg(i));
        const QByteArray content = fileContent(random);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
    }
    return true;
}

qint64 countFiles(const QString& root)
{
    qint64 count = 0;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++count;
    }
    return count;
}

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
        std::fprintf(
            stderr, "load pass: %s (%d entries failed)\n", qPrintable(result.reason), result.failedEntries);
    return seconds;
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

} // namespace

int main(int argc, char** argv)
{
    const int fileCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (fileCount <= 0)
        return 1;
    TempFolder temp;
    ProgramFolderFixture program(temp);
    SimulatorFixture simulator(temp);
    ProgramFolder::set(program.path());
    Registry::setStoreFile(program.path() + QStringLiteral("/registry.ini"));
    Globals::reset();
    ProgramFolderTree::createFolders();
    WriteINI(
        QStringLiteral("TrainSim"), QStringLiteral("Path"), simulator.path(), ProgramFolder::settingsFile());
    WriteINI(QStringLiteral("TrainSim"), QStringLiteral("Train.exe"), QStringLiteral("Yes"),
        ProgramFolder::settingsFile());
    WriteINI(LibraryIndex::Current, LibraryIndex::Loaded, LibraryIndex::NoData, ProgramFolder::indexFile());

    std::printf("generating %d files...\n", fileCount);
    const QString source = temp.nativePath(QStringLiteral("source"));
    const QString archive = program.path() + QStringLiteral("/routes/") + RouteKey + QStringLiteral(".svz");
    if (!makeRoute(source, fileCount))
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
    double bestLoad = 1e9;
    double bestUnzip = 1e9;
    for (int run = 1; run <= Runs; ++run) {
        const QString theirs = temp.nativePath(QStringLiteral("unzip%1").arg(run));
        if (!freshSlot(sink))
            return 1;
        // Each starts on a quiet disk, and they take turns going first.
        double loadTime = 0;
        double unzipTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            ::sync();
            if ((run + turn) % 2 == 1)
                loadTime = loadSeconds(sink);
            else
                unzipTime = unzipSeconds(archive, theirs);
        }
        bestLoad = std::min(bestLoad, loadTime);
        bestUnzip = std::min(bestUnzip, unzipTime);
        std::printf("run %d: load %.3f s (%lld files in the slot), unzip %.3f s (%lld files)\n", run,
            loadTime, countFiles(slot), unzipTime, countFiles(theirs));
        QDir(theirs).removeRecursively();
    }
    std::printf("best: load %.3f s, unzip %.3f s, ratio load/unzip %.2f\n", bestLoad, bestUnzip,
        bestLoad / bestUnzip);
    Registry::setStoreFile({});
    ProgramFolder::set({});
    return 0;
}
