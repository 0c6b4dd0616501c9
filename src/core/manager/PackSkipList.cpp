#include "core/manager/PackSkipList.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"
#include "core/loader/StockFileList.h"
#include "core/manager/PackWalk.h"

namespace {

bool isMarkedToSkip(const QString& name)
{
    const QString lower = name.toLower();
    return lower.startsWith(QLatin1String("olvt-")) || lower.endsWith(QLatin1String("_n.raw"))
        || lower.endsWith(QLatin1String("_e.raw")) || lower.endsWith(QLatin1String(".exe"))
        || lower.endsWith(QLatin1String(".zip")) || lower.endsWith(QLatin1String(".bk"));
}

} // namespace

QString PackSkipList::listFile()
{
    return WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("filelist.hvl"));
}

bool LoadPackFileList(PackSkipList& skipList, const QString& routeFolder, ProgressSink& sink)
{
    const QString list = PackSkipList::listFile();
    if (!FileSystem::isFile(list))
        return false;
    for (const QString& line : StockFileList::read(list)) {
        // A key to compare, never opened: the line stays exactly as read, so
        // one that starts with "\" names no file.
        skipList.add(routeFolder + u'\\' + line);
        sink.setCaption(QStringLiteral("Skipping ") + line);
    }
    return true;
}

void BuildPackSkipList(PackSkipList& skipList, const QString& mask)
{
    const PackWalk walk([&skipList](const QString& path, const FileSystem::Entry& entry, const QByteArray&) {
        if (isMarkedToSkip(entry.name))
            skipList.add(path);
    });
    // Where the walk stops short, so does the pack's own walk, which says why.
    static_cast<void>(walk.walk(mask));
}
