/*
 * Guards a folder deletion: the path is trimmed and loses one trailing separator, then must hold a
 * separator, be absolute, not cancel down to its root and be an existing folder before
 * FileSystem::removeTree deletes it.
 */
#include "core/common/DelTree.h"

#include "core/common/FileSystem.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"

#include <cerrno>

namespace {

long lastError()
{
    // A failure that leaves errno unset still answers a positive code, EIO, never 0 or -1.
    return errno > 0 ? errno : EIO;
}

// A path whose components cancel out (".." included) names its root.
bool namesRoot(const QString& path)
{
    qsizetype depth = 0;
    for (const QString& part : WinPath::components(path))
        depth = part == u".." ? qMax<qsizetype>(0, depth - 1) : depth + 1;
    return depth == 0;
}

} // namespace

long DelTree(const QString& path)
{
    QString folder = Blanks::trim(path);
    if (folder.endsWith(u'\\') || folder.endsWith(u'/'))
        folder.chop(1);
    if (!folder.contains(u'\\') && !folder.contains(u'/'))
        return -1;
    if (!WinPath::isAbsolute(folder) || namesRoot(folder) || !FileSystem::isFolder(folder))
        return -1;
    return FileSystem::removeTree(folder) ? 0 : lastError();
}

bool deleteTree(const QString& folder)
{
    return DelTree(folder) <= 0;
}
