#include "core/app/IndexStockFiles.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/FolderWalker.h"
#include "core/common/ProgramState.h"
#include "core/common/TextEncoding.h"
#include "core/common/WinPath.h"

#include <QSet>

namespace {

// The folders whose own files are the route's terrain, world, traffic and
// activities rather than stock files.
const QStringList ExcludedFolders { QStringLiteral("\\world\\"), QStringLiteral("\\lo_tiles\\"),
    QStringLiteral("\\traffic\\"), QStringLiteral("\\tiles\\"), QStringLiteral("\\td\\"),
    QStringLiteral("\\services\\"), QStringLiteral("\\paths\\"), QStringLiteral("\\activities\\") };

// The roots, as the stock-file list spells them: TEMPLATE and the stock
// routes in capitals.
QString stockRoot(const QString& simulatorFolder, const QString& route)
{
    return Simulator::routeFolder(simulatorFolder, route.toUpper());
}

// A file's path with its root removed, in lower case: the same stock file
// of TEMPLATE and of a stock route has one key.
QString routeRelativeKey(const QString& folder, const QString& name)
{
    const QString simulator = ProgramState::current().TrainSimPath;
    QString relative = folder;
    relative.remove(Simulator::templateFolder(simulator));
    for (const QString& route : Simulator::stockRoutes())
        relative.remove(stockRoot(simulator, route));
    return (relative + name).toLower();
}

} // namespace

int IndexStockFiles(const QString& mask, const std::function<void()>& afterEach)
{
    if (mask.size() < 3)
        return 0;
    const QString root = mask.chopped(3);
    QStringList& written = ProgramState::current().StockFiles;
    QSet<QString> known(written.cbegin(), written.cend());
    QStringList keys;
    QString lines;
    const FolderWalker walker(
        [&](const QString& path, const FileSystem::Entry& entry) {
            const QString name = entry.name.toLower();
            // The walk lower-cases every folder it enters below the root.
            QString folder = root + WinPath::parentOf(path).mid(root.size()).toLower();
            if (!folder.endsWith(QLatin1Char('\\')))
                folder += QLatin1Char('\\');
            const QString lowerFolder = folder.toLower();
            for (const QString& excluded : ExcludedFolders) {
                if (lowerFolder.endsWith(excluded))
                    return;
            }
            const QString key = routeRelativeKey(folder, name);
            if (known.contains(key))
                return;
            known.insert(key);
            keys.append(key);
            lines += folder + name + QStringLiteral("\r\n");
        },
        afterEach);
    walker.walk(mask);
    // One append per root: the list of a full install is thousands of lines.
    if (keys.isEmpty())
        return 0;
    if (!TextEncoding::appendFile(StockFileList::file(), lines))
        return static_cast<int>(keys.size());
    written.append(keys);
    return 0;
}

namespace StockFileList {

QString file()
{
    return WinPath::join(ProgramFolder::trainsFolder(), QStringLiteral("stuff.hvl"));
}

int write(const std::function<void()>& afterEach)
{
    const QString simulatorFolder = ProgramState::current().TrainSimPath;
    QStringList roots { Simulator::templateFolder(simulatorFolder) };
    for (auto route = Simulator::stockRoutes().crbegin(); route != Simulator::stockRoutes().crend(); ++route)
        roots.append(stockRoot(simulatorFolder, *route));
    int unwritten = 0;
    for (const QString& root : roots)
        unwritten += IndexStockFiles(WinPath::join(root, QStringLiteral("*.*")), afterEach);
    return unwritten;
}

} // namespace StockFileList
