#include "core/checkup/RouteFileLists.h"

#include "core/checkup/CheckupFiles.h"
#include "core/checkup/CheckupRun.h"
#include "core/common/FolderWalker.h"

#include <algorithm>
#include <functional>

namespace {

QStringList listRouteFiles(
    CheckupRun& run, const QString& folderName, const QString& ending, const std::function<void()>& onListed)
{
    const QString routes = CheckupFiles::routesFolder(run.simulator) + u'\\';
    QStringList listed;
    const FolderWalker walker(
        [&](const QString& path) {
            const QString rest = path.mid(routes.size()).toLower();
            const QStringList parts = rest.split(u'\\');
            if (parts.size() < 2 || parts[parts.size() - 2] != folderName || !parts.last().endsWith(ending))
                return;
            listed.append(routes + rest);
            if (onListed)
                onListed();
        },
        [&run] { run.progress.yieldToEvents(); });
    walker.walk(routes + QStringLiteral("*.*"));
    std::sort(listed.begin(), listed.end(),
        [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return listed;
}

} // namespace

QStringList ListServiceFiles(CheckupRun& run)
{
    return listRouteFiles(run, QStringLiteral("services"), QStringLiteral(".srv"), {});
}

QStringList ListActivityFiles(CheckupRun& run)
{
    return listRouteFiles(
        run, QStringLiteral("activities"), QStringLiteral(".act"), [&run] { run.stepValue(run.maximum()); });
}
