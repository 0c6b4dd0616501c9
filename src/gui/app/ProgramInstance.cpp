#include "gui/app/ProgramInstance.h"

#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/SingleInstance.h"

namespace {
SingleInstance* g_lock = nullptr;
}

namespace ProgramInstance {

void hold(SingleInstance* lock)
{
    g_lock = lock;
}

bool claim()
{
    if (!g_lock || g_lock->tryLock()) {
        return true;
    }
    MessageBox::show(AlreadyRunning);
    return false;
}

} // namespace ProgramInstance
