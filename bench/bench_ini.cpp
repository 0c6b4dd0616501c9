// Reading the INI files while they do not change, side by side with the
// least a read can cost:
//  - the main window's start-up on a library index holding one huge line,
//    against reading that file once;
//  - single reads of a large library index, as the main window's checker
//    makes them, against one look at the file (FileSystem::stat).
//
//   bench_ini [line MB] [routes]    (defaults 200, 1000)

#include "BenchTools.h"

#include "core/app/Layout.h"
#include "core/app/StartupSequence.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/Registry.h"
#include "support/ProgramFolderFixture.h"
#include "support/SimulatorFixture.h"
#include "support/TempFolder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <cstdio>
#include <memory>

namespace {

constexpr int Runs = 3;
constexpr int Reads = 1000;

// A file read in the clock tick of its last change is never kept parsed.
void letSettle()
{
    QThread::msleep(100);
}

// The process's peak resident memory since the last reset, in MB.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double peakMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    }
    return 0;
}

// A program beside a simulator whose library index holds a line of the given
// size, laid out afresh for every run so that each start-up finds nothing
// parsed yet.
struct Installation {
    TempFolder temp;
    ProgramFolderFixture program { temp };
    SimulatorFixture simulator { temp };

    explicit Installation(qint64 lineBytes)
    {
        ProgramState::reset();
        ProgramFolder::set(program.path());
        Registry::setStoreFile(program.path() + QStringLiteral("/registry.ini"));
        temp.createFile(QStringLiteral("program/routes/Alpine.svz"), "zip");
        temp.createFile(QStringLiteral("program/resources/Do_Not_Delete!/hvsv.ini"),
            "[TrainSim]\r\nPath=" + simulator.path().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        temp.createFile(QStringLiteral("program/resources/Do_Not_Delete!/routes.ini"),
            "[Alpine]\r\nName=Alpine Line\r\n[Junk]\r\nLine=" + QByteArray(lineBytes, 'x')
                + "\r\n[Current]\r\nLoaded=No Data!\r\nTemp=No Data!\r\nZip=Alpine\r\n");
    }
};

void benchStartUp(qint64 lineBytes)
{
    std::vector<std::unique_ptr<Installation>> installations;
    for (int run = 0; run < Runs; ++run)
        installations.push_back(std::make_unique<Installation>(lineBytes));
    letSettle();

    double peak = 0;
    const BestTimes best = alternate(
        Runs,
        [&](int run) {
            ProgramFolder::set(installations[run - 1]->program.path());
            resetPeak();
            QElapsedTimer timer;
            timer.start();
            StartupSequence::run({ QStringLiteral("No route loaded.") });
            const double seconds = double(timer.nsecsElapsed()) / 1e9;
            // Later runs find the earlier runs' indexes still kept parsed.
            if (run == 1)
                peak = peakMegabytes();
            return seconds;
        },
        [&](int run) {
            QElapsedTimer timer;
            timer.start();
            const auto bytes = FileSystem::readFile(installations[run - 1]->program.path()
                + QStringLiteral("/resources/Do_Not_Delete!/routes.ini"));
            return bytes ? double(timer.nsecsElapsed()) / 1e9 : 1e9;
        },
        [](int run, double ours, double baseline) {
            std::printf("run %d: start-up %.3f s, one read of the index %.3f s\n", run, ours, baseline);
        });
    std::printf(
        "start-up, index with a %lld MB line: best %.3f s against %.3f s, ratio %.2f; first peak %.0f MB\n",
        lineBytes >> 20, best.ours, best.baseline, best.ours / best.baseline, peak);
    ProgramFolder::set({});
    Registry::setStoreFile({});
}

QByteArray libraryIndex(int routes)
{
    QByteArray index = "[Current]\r\nLoaded=No Data!\r\nTemp=Route 1\r\nZip=R1\r\n";
    QByteArray versions = "[Versions]\r\n";
    for (int i = 1; i <= routes; ++i) {
        const QByteArray key = "R" + QByteArray::number(i);
        const QByteArray name = "Route " + QByteArray::number(i);
        index += "[" + key + "]\r\nName=" + name + "\r\n[" + name + "]\r\nZip=" + key + "\r\n";
        versions += name + "=1\r\n";
    }
    return index + versions;
}

void benchReads(int routes)
{
    TempFolder temp;
    const QString index = temp.path() + QStringLiteral("/routes.ini");
    temp.createFile(QStringLiteral("routes.ini"), libraryIndex(routes));
    letSettle();

    const auto perRead = [](const std::function<void()>& read) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < Reads; ++i)
            read();
        return double(timer.nsecsElapsed()) / 1e9 / Reads;
    };
    const BestTimes best = alternate(
        Runs,
        [&](int) {
            return perRead([&] {
                if (ReadINI(QStringLiteral("Current"), QStringLiteral("Loaded"), {}, index).isEmpty())
                    std::abort();
            });
        },
        [&](int) {
            return perRead([&] {
                if (!FileSystem::stat(index))
                    std::abort();
            });
        },
        [](int run, double ours, double baseline) {
            std::printf("run %d: ReadINI %.1f us, stat %.1f us\n", run, ours * 1e6, baseline * 1e6);
        });
    std::printf("reads, %d-route index: best %.1f us against %.1f us, ratio %.2f\n", routes, best.ours * 1e6,
        best.baseline * 1e6, best.ours / best.baseline);
}

} // namespace

int main(int argc, char** argv)
{
    startAsTheProgramDoes();
    const qint64 lineMegabytes = argc > 1 ? std::atoll(argv[1]) : 200;
    const int routes = argc > 2 ? std::atoi(argv[2]) : 1000;
    if (lineMegabytes <= 0 || routes <= 0)
        return 1;
    benchStartUp(lineMegabytes << 20);
    benchReads(routes);
    return 0;
}
