// Runs the Checkup's analysis over a generated simulator and, side by side,
// reads every file of that simulator once with cat. Prints the best wall time
// of each and their ratio, then does the same for a simulator twice the size
// and prints how the analysis grew.
//
//   bench_checkup [stock files]    (default 20000; with 10,000 consists,
//                                   3,000 services and 500 activities per
//                                   20,000 stock files)

#include "BenchTools.h"

#include "support/ProgramFolderFixture.h"
#include "support/SimulatorFixture.h"
#include "support/StockTexts.h"
#include "support/TempFolder.h"

#include "core/checkup/CheckupPass.h"
#include "core/common/WinPath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <cstdio>
#include <random>

namespace {

constexpr int Runs = 3;
constexpr int PiecesPerFolder = 10; // 5 engines, 5 wagons
constexpr int Routes = 30;

using StockTexts::Piece;

struct Sizes {
    int stock;
    int consists;
    int services;
    int activities;
};

Sizes sizesFor(int stockFiles)
{
    return { stockFiles, stockFiles / 2, stockFiles * 3 / 20, stockFiles / 40 };
}

bool put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An engine or wagon file: a few KiB of text as the simulator keeps them.
QByteArray stockContent(std::mt19937& random)
{
    std::uniform_int_distribution<int> lines(40, 160);
    QByteArray content = "SIMISA@@@@@@@@@@JINX0D0t______\r\n\r\nWagon ( bench\r\n";
    for (int i = lines(random); i > 0; --i)
        content += "\tSound ( \"bench.sms\" ) Mass ( 60t ) Friction ( 5.1N/m/s 1 -1mph 0 1 )\r\n";
    return content + ")\r\n";
}

// A simulator of the given size. Every 50th consist and service names
// something that is missing; every 40th folder shares a file name with the
// next, so names are met in two folders.
bool generate(const QString& simulator, const Sizes& sizes)
{
    std::mt19937 random(20240612);
    const int folders = sizes.stock / PiecesPerFolder;
    const auto engine = [](int folder, int k) {
        return Piece { QStringLiteral("loco%1_%2").arg(folder).arg(k),
            QStringLiteral("Stock%1").arg(folder) };
    };
    const auto wagon = [](int folder, int k) {
        return Piece { QStringLiteral("car%1_%2").arg(folder).arg(k), QStringLiteral("Stock%1").arg(folder) };
    };
    for (int f = 0; f < folders; ++f) {
        const QString folder = simulator + QStringLiteral("/TRAINS/TRAINSET/Stock%1/").arg(f);
        for (int k = 0; k < PiecesPerFolder / 2; ++k) {
            const int shared = f % 40 == 1 && k == 0 ? f - 1 : f;
            if (!put(folder + engine(shared, k).name + QStringLiteral(".eng"), stockContent(random))
                || !put(folder + wagon(f, k).name + QStringLiteral(".wag"), stockContent(random)))
                return false;
        }
    }
    std::uniform_int_distribution<int> anyFolder(0, folders - 1);
    std::uniform_int_distribution<int> anyPiece(0, PiecesPerFolder / 2 - 1);
    const auto pieces = [&](int count, auto make) {
        QList<Piece> list;
        for (int i = 0; i < count; ++i)
            list.append(make(anyFolder(random), anyPiece(random)));
        return list;
    };
    for (int c = 0; c < sizes.consists; ++c) {
        QList<Piece> engines = pieces(1, engine);
        if (c % 50 == 0)
            engines.append({ QStringLiteral("missing%1").arg(c), QStringLiteral("Gone") });
        const QString text
            = StockTexts::consist(QStringLiteral("Consist%1").arg(c), engines, pieces(6, wagon));
        if (!put(
                simulator + QStringLiteral("/TRAINS/CONSISTS/Consist%1.con").arg(c), StockTexts::utf16(text)))
            return false;
    }
    for (int s = 0; s < sizes.services; ++s) {
        const QString consist = s % 50 == 0 ? QStringLiteral("Ghost%1").arg(s)
                                            : QStringLiteral("Consist%1").arg(s % sizes.consists);
        const QString text = StockTexts::service(QStringLiteral("Service%1").arg(s), consist);
        if (!put(simulator + QStringLiteral("/ROUTES/Route%1/SERVICES/svc%2.srv").arg(s % Routes).arg(s),
                StockTexts::utf16(text)))
            return false;
    }
    for (int a = 0; a < sizes.activities; ++a) {
        const int route = a % Routes;
        const auto service
            = [&](int i) { return QStringLiteral("svc%1").arg((route + Routes * i) % sizes.services); };
        const QString text = StockTexts::activity(QStringLiteral("Activity %1").arg(a), service(a),
            { service(a + 1), service(a + 2), service(a + 3) }, pieces(2, engine), pieces(2, wagon));
        if (!put(simulator + QStringLiteral("/ROUTES/Route%1/ACTIVITIES/act%2.act").arg(route).arg(a),
                StockTexts::utf16(text)))
            return false;
    }
    return true;
}

double checkupSeconds()
{
    WinPath::clearCache();
    SilentSink sink;
    QElapsedTimer timer;
    timer.start();
    const CheckupPass::Result result = CheckupPass::run(sink, {});
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (result.outcome != CheckupPass::Outcome::Finished)
        std::fprintf(stderr, "checkup: %s\n", qPrintable(result.caption));
    return seconds;
}

double catSeconds(const QString& simulator)
{
    QElapsedTimer timer;
    timer.start();
    const int exitCode = QProcess::execute(QStringLiteral("sh"),
        { QStringLiteral("-c"), QStringLiteral("find \"$0\" -type f -print0 | xargs -0 cat > /dev/null"),
            simulator });
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (exitCode != 0)
        std::fprintf(stderr, "cat exited with %d\n", exitCode);
    return seconds;
}

// The best times of the analysis and of cat over a simulator of that size.
BestTimes measure(const Sizes& sizes)
{
    TempFolder temp;
    ProgramFolderFixture program(temp);
    SimulatorFixture simulator(temp);
    const InstalledProgram installed(program.path(), simulator.path());

    std::printf("generating %d stock files, %d consists, %d services, %d activities...\n", sizes.stock,
        sizes.consists, sizes.services, sizes.activities);
    if (!generate(simulator.nativePath(), sizes)) {
        std::fprintf(stderr, "the simulator could not be generated\n");
        return {};
    }
    // The first analysis sets the broken consists aside; every later one
    // brings them back and sets them aside again, so the timed runs do the
    // same work.
    checkupSeconds();
    const BestTimes best = alternate(
        Runs, [&](int) { return checkupSeconds(); }, [&](int) { return catSeconds(simulator.nativePath()); },
        [&](int run, double checkup, double cat) {
            std::printf("run %d: checkup %.3f s, cat %.3f s (%lld files)\n", run, checkup, cat,
                countFiles(simulator.nativePath()));
        });
    std::printf("best: checkup %.3f s, cat %.3f s, ratio checkup/cat %.2f\n", best.ours, best.baseline,
        best.ours / best.baseline);
    return best;
}

} // namespace

int main(int argc, char** argv)
{
    startAsTheProgramDoes();
    const int stockFiles = argc > 1 ? std::atoi(argv[1]) : 20000;
    if (stockFiles < 2 * 40 * PiecesPerFolder)
        return 1;
    const BestTimes single = measure(sizesFor(stockFiles));
    const BestTimes twice = measure(sizesFor(2 * stockFiles));
    std::printf("double the data: checkup %.2f times as long, cat %.2f times\n", twice.ours / single.ours,
        twice.baseline / single.baseline);
    return 0;
}
