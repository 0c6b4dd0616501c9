/*
 * Converts the path to native form, then asks QFileInfo whether it is a directory.
 */
#include "core/common/IsPathAFolder.h"

#include "core/common/WinPath.h"

#include <QFileInfo>

bool IsPathAFolder(const QString& path)
{
    const QString native = WinPath::toNative(path);
    return !native.isEmpty() && QFileInfo(native).isDir();
}
