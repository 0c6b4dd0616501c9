#include "core/loader/TerrainCache.h"

#include "core/app/Layout.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/ProgressSink.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/common/ZipWriter.h"

namespace {

// A cache with fewer entries than this was cut short and is built again.
constexpr int UsableEntries = 7;

QString tiles(const LoadPlaces& places)
{
    return WinPath::join(places.slot, QStringLiteral("Tiles"));
}

QString loTiles(const LoadPlaces& places)
{
    return WinPath::join(places.slot, QStringLiteral("LO_Tiles"));
}

// Full paths of the files a search pattern finds in a folder.
QStringList filesIn(const QString& folder, const QString& pattern)
{
    QStringList paths;
    for (const QString& name : OrdinaryFiles::find(WinPath::join(folder, pattern)))
        paths.append(WinPath::join(folder, name));
    return paths;
}

// The slot's generated terrain in the order the cache stores it.
QStringList generatedTerrain(const LoadPlaces& places)
{
    QStringList paths;
    for (const QString& folder : { tiles(places), loTiles(places) }) {
        paths += filesIn(folder, QStringLiteral("*_e.raw"));
        paths += filesIn(folder, QStringLiteral("*_n.raw"));
    }
    return paths;
}

// A cache with enough entries; one that is no zip at all counts none.
bool isUsable(const QString& cache)
{
    ZipReader counter;
    counter.setInputFile(cache);
    return counter.readZip() && counter.entryCount() >= UsableEntries;
}

// Deletes a cache that holds too few entries; false when such a cache stays.
bool discardWhenSmall(const QString& cache)
{
    return !FileExists(cache) || isUsable(cache) || FileSystem::forceRemove(cache);
}

StepResult notKept(const QString& routeKey)
{
    return StepResult::failed(QStringLiteral("The terrain cache of %1 could not be written.").arg(routeKey));
}

} // namespace

namespace TerrainCache {

bool willGather(const LoadPlaces& places, const QString& previousKey)
{
    const QString cache = Library::terrainCache(previousKey).value_or(QString());
    return !cache.isEmpty() && !(FileExists(cache) && isUsable(cache)) && !generatedTerrain(places).isEmpty();
}

StepResult keepOfPrevious(const LoadPlaces& places, const QString& previousKey, ProgressSink& sink)
{
    const QString cache = Library::terrainCache(previousKey).value_or(QString());
    if (cache.isEmpty())
        return StepResult::done();
    if (!discardWhenSmall(cache))
        return notKept(previousKey);
    if (!willGather(places, previousKey))
        return StepResult::done();
    const QString building = cache.chopped(4) + QStringLiteral(".tmp");
    // An earlier build cut short left its archive, and the archive writer's
    // own temporary beside it ("<key>.tmp.XXXXXX").
    for (const QString& name : OrdinaryFiles::find(building + u'*')) {
        if (!FileSystem::forceRemove(WinPath::join(WinPath::parentOf(cache), name)))
            return notKept(previousKey);
    }

    ZipWriter writer;
    writer.setOutputFile(building);
    writer.onProgress = [&sink](int value) { sink.setValue(value); };
    writer.newZip();
    for (const QString& path : generatedTerrain(places))
        writer.addFiles(path);
    // The terrain stays in the slot until its cache is in place and on the
    // disk; the slot's terrain is cleared with the rest of it afterwards.
    if (!writer.createZip() || !FileSystem::syncFile(building) || !FileSystem::rename(building, cache)
        || !FileSystem::syncFolder(WinPath::parentOf(cache)))
        return notKept(previousKey);
    return discardWhenSmall(cache) ? StepResult::done() : notKept(previousKey);
}

int clearSlot(const LoadPlaces& places)
{
    const QStringList doomed = filesIn(tiles(places), QStringLiteral("*.raw"))
        + filesIn(loTiles(places), QStringLiteral("*.raw")) + filesIn(loTiles(places), QStringLiteral("*.t"))
        + filesIn(tiles(places), QStringLiteral("*.t"));
    int stayed = 0;
    for (const QString& path : doomed)
        stayed += FileSystem::forceRemove(path) ? 0 : 1;
    return stayed;
}

int restoreOfNew(const LoadPlaces& places, ProgressSink& sink)
{
    const QString cache = Library::terrainCache(places.routeKey).value_or(QString());
    if (cache.isEmpty() || !FileExists(cache))
        return 0;
    ZipReader reader;
    reader.setInputFile(cache);
    reader.setUseFolderNames(false);
    reader.setExtractFolder(tiles(places));
    reader.clearFileSpecs();
    reader.addFileSpec(QStringLiteral("*_e.raw"));
    reader.addFileSpec(QStringLiteral("*_n.raw"));
    reader.onProgress = [&sink](int value) { sink.setValue(value); };
    sink.setCaption(QStringLiteral("Optimizing terrain generation speed..."));
    const ZipReader::ExtractResult restored = reader.extract();
    return restored.archiveRead ? restored.failed : 1;
}

} // namespace TerrainCache
