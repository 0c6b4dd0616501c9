/*
 * Starts the program. Process-wide settings come first, then the program folder that the registry
 * store and the other services depend on, then the single-instance claim, and only then the main
 * window and the event loop.
 */
#include "core/app/Layout.h"
#include "core/common/HeapGrowth.h"
#include "core/common/Registry.h"
#include "core/common/TimeZone.h"
#include "gui/app/HandOverWindows.h"
#include "gui/app/ProgramInstance.h"
#include "gui/app/SimulatorLock.h"
#include "gui/app/frmMain.h"
#include "gui/artwork/Artwork.h"
#include "gui/manager/QtPictureConverter.h"
#include "gui/toolkit/DesktopOpener.h"
#include "gui/toolkit/Forms.h"
#include "gui/toolkit/SingleInstance.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    HeapGrowth::growInLargeSteps();
    TimeZone::pinSystemZone();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sorvane"));

    // The registry store's path is built from this folder, so the folder must be set before
    // setStoreFile.
    ProgramFolder::set(QCoreApplication::applicationDirPath());
    Registry::setStoreFile(ProgramFolder::path() + QStringLiteral("/registry.ini"));
    DesktopOpener::install();
    Artwork::install();
    QtPictureConverter::install();
    HandOverWindows::provide();

    // A second copy, from this program folder or from another one on the same
    // simulator, says so and leaves before it touches anything.
    SingleInstance lock(ProgramFolder::path());
    SimulatorLock simulator;
    ProgramInstance::hold(&lock, &simulator);
    // A refused claim exits with status 0 before any window is loaded.
    if (!ProgramInstance::claim()) {
        return 0;
    }

    Forms::load<frmMain>()->showModeless();
    return QApplication::exec();
}
