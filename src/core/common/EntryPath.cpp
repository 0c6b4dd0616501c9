/*
 * Refuses names decoded with loss, names holding a separator, and "." or ".."; WinPath::safeJoin
 * decides the rest.
 */
#include "core/common/EntryPath.h"

#include "core/common/WinPath.h"

std::optional<QString> entryPath(const QString& folder, const FileSystem::Entry& entry)
{
    if (!entry.nativeName.isEmpty() || entry.name.contains(u'\\') || entry.name.contains(u'/')
        || entry.name == u"." || entry.name == u"..")
        return std::nullopt;
    return WinPath::safeJoin(folder, entry.name);
}
