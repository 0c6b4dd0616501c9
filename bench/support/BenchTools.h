#pragma once

#include "support/BarRecorder.h"

#include <QString>
#include <functional>

// What the program's main does before any thread runs: the benchmarks run
// the program's passes under the same settings. Called first in main.
void startAsTheProgramDoes();

// Writes a route-like tree of many small files below routeFolder: a few
// hundred folders, most files in TILES and WORLD, sizes skewed to small
// files around meanFileBytes (at most 256 KiB each). A loadable route also
// gets its track file, and every tenth tile is generated terrain ("_e.raw"),
// which a load leaves out.
bool makeRouteTree(const QString& routeFolder, int fileCount, bool loadable, int meanFileBytes = 6000);

qint64 countFiles(const QString& root);

// Info-ZIP's unzip of the archive into the folder, in seconds.
double unzipSeconds(const QString& archive, const QString& target);

// Runs the work in a forked child, so that the peak memory is the work's own,
// on a thread of its own, so that it allocates on a fresh heap as the
// program does rather than on the copied heap of the benchmark. The time is
// the work's, measured in the child: the fork of the benchmark's large
// process and the child's exit are no part of what the program does.
struct ChildRun {
    double seconds = 0;
    long peakKb = 0;
    bool ok = false; // the work answered true
};
ChildRun runInChild(const std::function<bool()>& work);

// While it lives, the program runs from programFolder (a fresh program
// folder fixture) with its folders made, its registry store there, fresh
// process-wide values, and a settings file that names the simulator as
// found.
class InstalledProgram {
public:
    InstalledProgram(const QString& programFolder, const QString& simulatorPath);
    ~InstalledProgram();
    InstalledProgram(const InstalledProgram&) = delete;
    InstalledProgram& operator=(const InstalledProgram&) = delete;
};

// Runs ours and the baseline once per run, each on a quiet disk and taking
// turns going first, and gives the best time of each. `after` sees each run's
// times, to report and clean up.
struct BestTimes {
    double ours = 1e9;
    double baseline = 1e9;
};
BestTimes alternate(int runs, const std::function<double(int run)>& ours,
    const std::function<double(int run)>& baseline,
    const std::function<void(int run, double ours, double baseline)>& after);
