#include "core/manager/RouteEntries.h"

#include "core/common/CaseBlindSearch.h"
#include "core/common/WinPath.h"

namespace RouteEntries {

bool isMacMetadata(const QString& path)
{
    // Asked of every entry of a route: the split into names only where the
    // folder's name stands in the path at all.
    qsizetype nameAt = path.size();
    while (nameAt > 0 && path[nameAt - 1] != u'\\' && path[nameAt - 1] != u'/')
        --nameAt;
    if (QStringView(path).mid(nameAt).startsWith(QLatin1String("._")))
        return true;
    return CaseBlind::contains(path, QLatin1String("__macosx"))
        && WinPath::components(path).contains(QStringLiteral("__MACOSX"), Qt::CaseInsensitive);
}

bool isGenerated(const QString& path)
{
    return path.endsWith(QLatin1String("_e.raw"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String("_n.raw"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".bk"), Qt::CaseInsensitive);
}

} // namespace RouteEntries
