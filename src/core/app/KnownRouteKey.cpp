/*
 * Decides whether the library knows a route key: an index section, an archive on disk, or a key
 * that forms no archive path.
 */
#include "core/app/KnownRouteKey.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"

bool libraryKnows(const IniDocument& index, const QString& key)
{
    const std::optional<QString> archive = Library::archive(key);
    return index.hasSection(key) || !archive || FileSystem::exists(*archive);
}
