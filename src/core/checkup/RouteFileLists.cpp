/*
 * Walks the Routes folder and keeps each file whose parent folder and ending match, then sorts the
 * list without regard to case. The two public functions differ only in the folder name and ending
 * they ask for, and in whether each file found steps the run's progress bar.
 */
#include "core/checkup/RouteFileLists.h"

#include "core/app/Layout.h"
#include "core/checkup/CheckupFiles.h"
#include "core/checkup/CheckupRun.h"
#include "core/common/FolderWalker.h"
#include "core/common/WinPath.h"

#include <algorithm>
#include <functional>

namespace {

QStringList listRouteFiles(
    CheckupRun& run, const QString& folderName, const QString& ending, const std::function<void()>& onListed)
{
    const QString routes = Simulator::routesFolder(run.simulator);
    QStringList listed;
    const FolderWalker walker(
        [&](const QString& path) {
            // For "...\Routes\Foo\Services\A.srv" rest is "foo\services\a.srv", three parts;
            // lower-casing makes the folder and ending tests case-blind.
            const QString rest = path.mid(routes.size() + 1).toLower();
            const QStringList parts = rest.split(u'\\');
            if (parts.size() < 2 || parts[parts.size() - 2] != folderName || !parts.last().endsWith(ending))
                return;
            listed.append(WinPath::join(routes, rest));
            if (onListed)
                onListed();
        },
        [&run] { run.progress.yieldToEvents(); }, FolderWalker::Links::FolderLinksFollowed);
    walker.walk(WinPath::join(routes, QStringLiteral("*.*")));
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
