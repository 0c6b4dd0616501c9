/*
 * Any entry the search returns counts, whatever its kind.
 */
#include "core/common/FileExists.h"

#include "core/common/FileSystem.h"

bool FileExists(const QString& path)
{
    return !FileSystem::search(path).isEmpty();
}
