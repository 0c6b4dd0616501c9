#include "gui/app/ProgramInstance.h"

#include "core/common/WinPath.h"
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
    if (!g_lock)
        return true;
    switch (g_lock->tryLock()) {
    case SingleInstance::Claim::Held:
        return true;
    case SingleInstance::Claim::HeldByAnother:
        MessageBox::show(AlreadyRunning);
        return false;
    case SingleInstance::Claim::FolderNotWritable:
        MessageBox::show(FolderNotWritable.arg(WinPath::forDisplay(g_lock->folder())));
        return false;
    }
    return false;
}

} // namespace ProgramInstance
