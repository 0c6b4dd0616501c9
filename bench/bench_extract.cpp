// Extracts a route-sized archive through ZipReader and through Info-ZIP's
// unzip, side by side, and prints the best wall time of each and their ratio.
//
//   bench_extract [file count]    (default 20000)

#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/common/ZipWriter.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

constexpr int Runs = 3;

// A route's tree: a few hundred folders, most files in TILES, SHAPES, TEXTURES and WORLD.
QStringList routeFolders()
{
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

// Sizes skewed to small files, as in a route: most a few KiB, some up to 256 KiB.
QByteArray fileContent(std::mt19937& random)
{
    std::exponential_distribution<double> size(1.0 / 6000.0);
    const int bytes = std::clamp(int(size(random)), 40, 256 * 1024);
    QByteArray content;
    content.reserve(bytes);
    std::uniform_int_distribution<int> word(0, 9999);
    std::uniform_int_distribution<int> noise(0, 255);
    while (content.size() < bytes) {
        // Text-like records with a little noise, so deflate has real work to do.
        content += "SIMISA@@@@@@@@@@JINX0s1t______\r\nshape ( " + QByteArray::number(word(random)) + " "
            + QByteArray::number(word(random)) + " ) ";
        content += char(noise(random));
    }
    content.truncate(bytes);
    return content;
}

bool makeSourceTree(const QString& root, int fileCount)
{
    std::mt19937 random(20240607);
    const QStringList folders = routeFolders();
    std::uniform_int_distribution<int> folderIndex(0, int(folders.size()) - 1);
    for (const QString& folder : folders) {
        if (!QDir().mkpath(root + "/BenchRoute/" + folder))
            return false;
    }
    for (int i = 0; i < fileCount; ++i) {
        // Every third file lands in TILES or WORLD, the rest spread over all folders.
        const QString folder = i % 3 == 0 ? (i % 2 == 0 ? "TILES" : "WORLD") : folders[folderIndex(random)];
        QFile file(QStringLiteral("%1/BenchRoute/%2/f%3.dat").arg(root, folder).arg(i));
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

double oursSeconds(const QString& archive, const QString& target)
{
    WinPath::clearCache();
    QElapsedTimer timer;
    timer.start();
    ZipReader reader;
    reader.setInputFile(archive);
    reader.setExtractFolder(target);
    reader.setUseFolderNames(true);
    reader.clearFileSpecs();
    reader.addFileSpec("*");
    const ZipReader::ExtractResult result = reader.extract();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (!result.archiveRead || result.failed != 0)
        std::fprintf(stderr, "ZipReader: %d entries failed\n", result.failed);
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
    QTemporaryDir work;
    if (!work.isValid() || fileCount <= 0)
        return 1;
    const QString source = work.filePath("source");
    const QString archive = work.filePath("route.zip");

    std::printf("generating %d files...\n", fileCount);
    if (!makeSourceTree(source, fileCount))
        return 1;
    ZipWriter writer;
    writer.setOutputFile(archive);
    writer.newZip();
    writer.addFiles(source + "/*.*");
    if (!writer.createZip())
        return 1;
    std::printf("archive: %d files in %lld folders, %.1f MB\n", fileCount,
        qlonglong(routeFolders().size()) + 1, double(QFile(archive).size()) / 1e6);

    double bestOurs = 1e9;
    double bestUnzip = 1e9;
    for (int run = 1; run <= Runs; ++run) {
        const QString ours = work.filePath(QStringLiteral("ours%1").arg(run));
        const QString theirs = work.filePath(QStringLiteral("unzip%1").arg(run));
        // Each starts on a quiet disk, and they take turns going first.
        double oursTime = 0;
        double unzipTime = 0;
        for (int turn = 0; turn < 2; ++turn) {
            ::sync();
            if ((run + turn) % 2 == 1)
                oursTime = oursSeconds(archive, ours);
            else
                unzipTime = unzipSeconds(archive, theirs);
        }
        bestOurs = std::min(bestOurs, oursTime);
        bestUnzip = std::min(bestUnzip, unzipTime);
        std::printf("run %d: ours %.3f s (%lld files), unzip %.3f s (%lld files)\n", run, oursTime,
            countFiles(ours), unzipTime, countFiles(theirs));
        QDir(ours).removeRecursively();
        QDir(theirs).removeRecursively();
    }
    std::printf("best: ours %.3f s, unzip %.3f s, ratio ours/unzip %.2f\n", bestOurs, bestUnzip,
        bestOurs / bestUnzip);
    return 0;
}
