#include "gui/app/ProgramInstance.h"

#include "gui/toolkit/MessageBox.h"
#include "gui/toolkit/SingleInstance.h"

#include <QDir>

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
        MessageBox::show(FolderNotWritable.arg(QDir::toNativeSeparators(g_lock->folder())));
        return false;
    }
    return false;
}

} // namespace ProgramInstance
