#include "core/common/DelTree.h"

#include "core/common/FileSystem.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"

#include <cerrno>

namespace {

long lastError()
{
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

// Files go first and sub-folders after, in the order found.
long deleteFolder(const QString& folder)
{
    QStringList subFolders;
    for (const FileSystem::Entry& entry : FileSystem::search(WinPath::join(folder, QStringLiteral("*.*")))) {
        if (entry.name == u"." || entry.name == u"..")
            continue;
        if (entry.isFolder) {
            subFolders.append(entry.name);
            continue;
        }
        const QString file = WinPath::join(folder, entry.name);
        if (entry.readOnly && !FileSystem::setReadOnly(file, false))
            return lastError();
        if (!FileSystem::removeFile(file))
            return lastError();
    }
    for (const QString& name : subFolders) {
        if (const long error = deleteFolder(WinPath::join(folder, name)))
            return error;
    }
    return FileSystem::removeEmptyFolder(folder) ? 0 : lastError();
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
    return deleteFolder(folder);
}
