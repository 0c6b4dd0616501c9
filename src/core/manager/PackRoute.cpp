#include "core/manager/PackRoute.h"

#include "core/app/Layout.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/ProgressSink.h"
#include "core/common/TextEncoding.h"
#include "core/common/WinPath.h"
#include "core/common/ZipWriter.h"
#include "core/manager/PackSkipList.h"
#include "core/manager/PackWalk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <optional>

namespace PackRoute {

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString traceFile()
{
    return WinPath::join(ProgramFolder::trainsFolder(), QStringLiteral("packedup.log"));
}

// The bar stays full, in red, whatever the pass had reached.
Result failed(ProgressSink& sink, const QString& reason)
{
    sink.setBarColor(BarColor::Red);
    sink.setValue(100);
    sink.setCaption(reason);
    return { false, reason };
}

// Where the pass writes; none when the route's name makes no plain file name.
struct Places {
    QString building; // downloaded_routes\<key>.tmp
    QString packed; // downloaded_routes\<key>.zip
    QString librarySaves; // routes\Saves\<key>
};

std::optional<Places> placesOf(const Route& route)
{
    const QString downloads = ProgramFolder::downloadsFolder();
    const auto building = WinPath::safeJoin(downloads, route.key() + QStringLiteral(".tmp"));
    const auto packed = WinPath::safeJoin(downloads, route.key() + QStringLiteral(".zip"));
    const auto saves = Library::saves(route.key());
    if (route.folder().isEmpty() || !building || !packed || !saves)
        return std::nullopt;
    return Places { *building, *packed, *saves };
}

// The archive under construction goes whenever the pack stops short.
Result failedBuilding(ProgressSink& sink, const QString& building, QString reason)
{
    if (FileSystem::exists(building) && !FileSystem::removeFile(building))
        reason += QStringLiteral(" (") + building + QStringLiteral(" is left behind)");
    return failed(sink, reason);
}

// The zip in place; trace: its packedup.log records.
Result build(const Route& route, const Places& places, ProgressSink& sink, QString& trace)
{
    // A pack killed while it wrote its archive leaves the archive library's
    // temporary, a whole route's size.
    const QString downloads = WinPath::parentOf(places.building);
    if (FileSystem::removeTemporaryFiles(downloads, false) != 0)
        return failed(
            sink, QStringLiteral("Cannot delete the temporary files a stopped pack left in ") + downloads);
    if (FileSystem::exists(places.building) && !FileSystem::removeFile(places.building))
        return failed(
            sink, QStringLiteral("Cannot delete ") + places.building + QStringLiteral(": ") + systemError());
    sink.setValue(100);

    const QString routeFolder = route.folder();
    PackSkipList skipList;
    if (!LoadPackFileList(skipList, routeFolder, sink))
        return failed(sink, QStringLiteral("Cannot read ") + PackSkipList::listFile());
    const QString mask = WinPath::join(routeFolder, QStringLiteral("*.*"));
    BuildPackSkipList(skipList, mask);
    ZipWriter writer;
    writer.setOutputFile(places.building);
    writer.newZip();
    const Added added = AddRouteFilesToZip(skipList, mask, writer, sink);
    if (added.stopped)
        return failed(sink, *added.stopped);
    if (added.files == 0)
        return failed(sink,
            QStringLiteral("Nothing to pack: ") + route.lowerName()
                + QStringLiteral(" holds no file to add."));
    sink.setCaption(ThinkingCaption);
    // Shown as the product shows it: the path below the routes folder.
    writer.onProgress = [&writer, &sink, skipped = routeFolder.size() - route.name.size()](int value) {
        if (!writer.currentFile().isEmpty())
            sink.setCaption(QStringLiteral("Packing ") + writer.currentFile().mid(skipped).toLower());
        sink.setValue(value);
    };
    if (!writer.createZip())
        return failedBuilding(
            sink, places.building, QStringLiteral("Packing failed: ") + writer.errorString());
    if (writer.storedCount() != added.files)
        return failedBuilding(sink, places.building,
            QStringLiteral("Packing failed: %1 of %2 files could be stored")
                .arg(writer.storedCount())
                .arg(added.files));
    if (!writer.checkArchive())
        return failedBuilding(
            sink, places.building, QStringLiteral("Packing failed: ") + writer.errorString());
    // On the disk, bytes and name, before the window offers to delete the
    // route folder.
    if (!FileSystem::replaceFileDurably(places.building, places.packed)) {
        const QString why = systemError();
        if (!FileSystem::exists(places.building))
            return failed(sink,
                QStringLiteral("Cannot flush ") + places.packed + QStringLiteral(" to the disk: ") + why);
        return failedBuilding(sink, places.building,
            QStringLiteral("Cannot put ") + places.packed + QStringLiteral(" in place: ") + why);
    }
    trace = added.trace;
    return { true, {} };
}

} // namespace

QString Route::folder() const
{
    return WinPath::safeJoin(routesFolder, name).value_or(QString());
}

Added AddRouteFilesToZip(
    const PackSkipList& skipList, const QString& mask, ZipWriter& writer, ProgressSink& sink)
{
    Added added;
    const PackWalk walk([&](const QString& path, const FileSystem::Entry& entry, const QByteArray& target) {
        // A pipe or a device named like a route file would hold the pack up
        // for good.
        if (!entry.isRegular)
            return;
        // A name that is not valid UTF-8 came from an old zip made on
        // Windows: it is packed under its cp1252 reading, the name the
        // route had there.
        const QString name
            = entry.nativeName.isEmpty() ? entry.name : TextEncoding::decodeFileName(entry.nativeName);
        sink.setCaption(QStringLiteral("Checking ") + name.toLower());
        if (skipList.contains(path))
            return;
        const QString folder = WinPath::parentOf(path);
        const QString shown = entry.nativeName.isEmpty() ? path : WinPath::join(folder, name);
        if (!target.isEmpty())
            writer.addFile(shown, target);
        else if (entry.nativeName.isEmpty())
            writer.addFiles(path);
        else
            writer.addFile(shown, QFile::encodeName(WinPath::toNative(folder)) + '/' + entry.nativeName);
        ++added.files;
        added.trace += QStringLiteral("Added to Zip: ") + shown.toLower() + QStringLiteral("\r\n\r\n");
    });
    added.stopped = walk.walk(mask);
    return added;
}

Result run(const Route& route, ProgressSink& sink)
{
    const std::optional<Places> places = placesOf(route);
    if (!places)
        return failed(sink, QStringLiteral("Cannot name a zip after ") + route.name);
    QString trace;
    if (const Result built = build(route, *places, sink, trace); !built.packed)
        return built;
    // Never emptied: it may hold the saved games of the same route imported earlier.
    if (!FileSystem::makePath(places->librarySaves))
        return failed(sink,
            QStringLiteral("Cannot create ") + places->librarySaves + QStringLiteral(": ") + systemError());
    // Only a pack that has its zip leaves a trace.
    if (!FileSystem::makePath(WinPath::parentOf(traceFile()))
        || !TextEncoding::appendFile(traceFile(), trace))
        return failed(
            sink, QStringLiteral("Cannot write ") + traceFile() + QStringLiteral(": ") + systemError());

    sink.setBarColor(BarColor::Green);
    sink.setValue(100);
    sink.setCaption(FinishedCaption);
    return { true, {} };
}

QString removalQuestion(const Route& route)
{
    return QStringLiteral("Would you like to remove the ") + route.lowerName()
        + QStringLiteral(
            " folder from Train Simulator?\r\n\r\nThe folder is no longer needed for use with Sorvane "
            "and removing it will \r\nfree up approximately 500MB of hard drive space.\r\n\r\nPlease "
            "note that if you remove this route you will lose any saved activities associated with it.");
}

bool removeRoute(const Route& route, const QString& simulatorFolder, ProgressSink& sink)
{
    sink.setCaption(QStringLiteral("Deleting ") + route.folder().toLower());
    // A folder that is not there is as good as deleted.
    const auto deleted
        = [](const QString& folder) { return DelTree(folder) == 0 || !FileSystem::exists(folder); };
    const auto saves = WinPath::safeJoin(Simulator::savesFolder(simulatorFolder), route.name);
    const bool savesGone = !saves || deleted(*saves);
    return !route.folder().isEmpty() && deleted(route.folder()) && savesGone;
}

} // namespace PackRoute
