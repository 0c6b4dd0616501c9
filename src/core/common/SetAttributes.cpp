/*
 * Only the ReadOnly bit of the value reaches the file; other bits are dropped.
 */
#include "core/common/SetAttributes.h"

#include "core/common/FileSystem.h"

long SetAttributes(const QString& path, long attributes)
{
    return FileSystem::setReadOnly(path, (attributes & FileAttribute::ReadOnly) != 0) ? 1 : 0;
}
