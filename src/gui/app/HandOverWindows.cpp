/*
 * Registers frmMain as the Main window and frmInitProg as the LibraryRebuild window with HandOver,
 * by type.
 */
#include "gui/app/HandOverWindows.h"

#include "gui/app/frmMain.h"
#include "gui/manager/frmInitProg.h"
#include "gui/toolkit/HandOver.h"

namespace HandOverWindows {

void provide()
{
    HandOver::provide<frmMain>(HandOver::Window::Main);
    HandOver::provide<frmInitProg>(HandOver::Window::LibraryRebuild);
}

} // namespace HandOverWindows
