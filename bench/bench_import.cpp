// Imports a generated wrapped route (an outer zip holding the route as one
// inner zip) through the Add Routes import pass, and side by side does the
// same work with Info-ZIP: unzip the outer zip, unzip the inner one, zip the
// route again. Prints wall times, their ratio and the peak memory of each, for
// every size given, so that a growing zip shows whether memory stays flat.
//
//   bench_import [size in MB ...]    (default 256 1024)

#include "BenchTools.h"

#include "support/ProgramFolderFixture.h"
#include "support/TempFolder.h"

#include "core/app/ProgramFolder.h"
#include "core/common/Globals.h"
#include "core/common/ProgressSink.h"
#include "core/common/Registry.h"
#include "core/common/ZipWriter.h"
#include "core/manager/ImportPass.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <random>

namespace {

// Route-like files of about 256 KiB: records of text with random runs, so
// that deflate roughly halves them.
bool makeRoute(const QString& root, qint64 totalBytes)
{
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> byte(0, 255);
    const QStringList folders { "TILES", "WORLD", "SHAPES", "TEXTURES", "TERRTEX", "SOUND" };
    for (const QString& folder : folders) {
        if (!QDir().mkpath(root + "/BenchRoute/" + folder))
            return false;
    }
    QFile track(root + "/BenchRoute/benchroute.trk");
    if (!track.open(QIODevice::WriteOnly) || track.write("Tr_RouteFile ( Name ( \"Bench Route\" ) )\r\n") < 0)
        return false;
    track.close();

    QByteArray content(256 * 1024, '\0');
    qint64 written = 0;
    for (int i = 0; written < totalBytes; ++i) {
        for (qsizetype at = 0; at < content.size(); at += 64) {
            const bool noisy = (at / 64) % 2 == 0;
            for (qsizetype k = at; k < qMin(at + 64, content.size()); ++k)
                content[k] = noisy ? char(byte(random)) : char('a' + k % 26);
        }
        const QString name = i % 10 == 9 ? QStringLiteral("t%1_e.raw") : QStringLiteral("f%1.dat");
        QFile file(QStringLiteral("%1/BenchRoute/%2/").arg(root, folders[i % folders.size()]) + name.arg(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return false;
        written += content.size();
    }
    return true;
}

bool zipFolder(const QString& folder, const QString& archive)
{
    ZipWriter writer;
    writer.setOutputFile(archive);
    writer.newZip();
    writer.addFiles(folder + "/*.*");
    return writer.createZip();
}

bool baseline(const QString& outer, const QString& work)
{
    const QString unpacked = work + "/outer";
    const QString route = work + "/route";
    return QProcess::execute("unzip", { "-q", outer, "-d", unpacked }) == 0
        && QProcess::execute("unzip", { "-q", unpacked + "/BenchRoute.zip", "-d", route }) == 0
        && QProcess::execute(
               "sh", { "-c", "cd \"$0\" && zip -qr ../rezipped.zip . -x '*_e.raw' '*_n.raw' '*.bk'", route })
        == 0;
}

bool import(const QString& program)
{
    ProgramFolder::set(program);
    Registry::setStoreFile(program + "/registry.ini");
    Globals::reset();
    SilentSink sink;
    ImportRun run(sink);
    return ImportPass::run(run).routesFiled == 1;
}

void benchSize(int megabytes)
{
    TempFolder temp;
    const QString source = temp.nativePath("source");
    std::printf("size %d MB: generating...\n", megabytes);
    if (!makeRoute(source, qint64(megabytes) * 1024 * 1024)
        || !zipFolder(source, temp.nativePath("wrapped/BenchRoute.zip"))) {
        std::printf("  cannot generate the route\n");
        return;
    }
    QDir(source).removeRecursively();
    temp.createFile("wrapped/readme.txt", "A wrapped bench route.\r\n");
    const QString outer = temp.nativePath("BenchRoute.zip");
    if (!zipFolder(temp.nativePath("wrapped"), outer)) {
        std::printf("  cannot wrap the route\n");
        return;
    }
    QDir(temp.nativePath("wrapped")).removeRecursively();
    std::printf("  wrapped zip %.0f MB\n", double(QFile(outer).size()) / 1e6);

    temp.createFolder("baseline");
    const ChildRun unzipZip = runInChild([&] { return baseline(outer, temp.nativePath("baseline")); });
    QDir(temp.nativePath("baseline")).removeRecursively();

    ProgramFolderFixture program(temp);
    QDir().mkpath(program.path() + "/downloaded_routes");
    for (const char* folder :
        { "original_zips/Installed", "original_zips/Not_Installed", "original_zips/bad_zip_files",
            "routes/terrain_cache", "routes/activities/activities", "routes/activities/paths",
            "routes/activities/services", "routes/activities/traffic", "routes/consists", "routes/custom",
            "routes/route_info", "routes/route_pics", "routes/Saves", "resources/temp" })
        QDir().mkpath(program.path() + "/" + folder);
    QFile::copy(outer, program.path() + "/downloaded_routes/BenchRoute.zip");
    const ChildRun ours = runInChild([&] { return import(program.path()); });

    std::printf("  import pass   %7.2f s, peak %6ld MB%s\n", ours.seconds, ours.peakKb / 1024,
        ours.ok ? "" : "  (did not file the route)");
    std::printf("  unzip+zip     %7.2f s, peak %6ld MB%s\n", unzipZip.seconds, unzipZip.peakKb / 1024,
        unzipZip.ok ? "" : "  (failed)");
    if (unzipZip.seconds > 0)
        std::printf("  ratio import/unzip+zip %.2f\n", ours.seconds / unzipZip.seconds);
}

} // namespace

int main(int argc, char** argv)
{
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.append(std::atoi(argv[i]));
    if (sizes.isEmpty())
        sizes = { 256, 1024 };
    for (int megabytes : sizes) {
        if (megabytes > 0)
            benchSize(megabytes);
    }
    return 0;
}
