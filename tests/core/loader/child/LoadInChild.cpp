// Loads a route as the load window does, in a process of its own, for the
// test that kills the load at random points and checks what a rerun makes of
// what it left.
//
//   load_in_child <program folder> <folder of drive C:> <route key>
//
// Prints "loading" when the load starts; exits 0 when it finished green.

#include "support/BarRecorder.h"

#include "core/app/Layout.h"
#include "core/common/ProgramState.h"
#include "core/common/WinPath.h"
#include "core/loader/LoadPass.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    ProgramFolder::set(QString::fromLocal8Bit(argv[1]));
    WinPath::mapDrive(u'C', QString::fromLocal8Bit(argv[2]));
    ProgramState::current().LoadZip = QString::fromLocal8Bit(argv[3]);
    std::puts("loading");
    std::fflush(stdout);
    SilentSink sink;
    const bool finished = LoadPass::run(sink, {}).outcome == LoadPass::Outcome::Finished;
    // The test kills this process at random moments up to its very end; its
    // exit only ends it, so that no kill lands in the sanitizers' leak check
    // at exit. The test's own process runs the same load under that check.
    std::fflush(stdout);
    std::_Exit(finished ? 0 : 1);
}
