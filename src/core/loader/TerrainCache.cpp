#include "core/loader/TerrainCache.h"

#include "core/app/ProgramFolder.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/ProgressSink.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"
#include "core/common/ZipWriter.h"

namespace {

// A cache with fewer entries than this was cut short and is built again.
constexpr int UsableEntries = 7;

QString tiles(const LoadSteps::Places& places)
{
    return WinPath::join(places.slot, QStringLiteral("Tiles"));
}

QString loTiles(const LoadSteps::Places& places)
{
    return WinPath::join(places.slot, QStringLiteral("LO_Tiles"));
}

// Full paths of the files a search pattern finds in a folder.
QStringList filesIn(const QString& folder, const QString& pattern)
{
    QStringList paths;
    for (const QString& name : ordinaryFiles(WinPath::join(folder, pattern)))
        paths.append(WinPath::join(folder, name));
    return paths;
}

// The slot's generated terrain in the order the cache stores it.
QStringList generatedTerrain(const LoadSteps::Places& places)
{
    QStringList paths;
    for (const QString& folder : { tiles(places), loTiles(places) }) {
        paths += filesIn(folder, QStringLiteral("*_e.raw"));
        paths += filesIn(folder, QStringLiteral("*_n.raw"));
    }
    return paths;
}

void deleteFile(const QString& path)
{
    SetAttributes(path, FileAttribute::Archive);
    FileSystem::removeFile(path);
}

// Deletes a cache that holds too few entries (or is no zip at all).
void discardWhenSmall(const QString& cache)
{
    if (!FileExists(cache))
        return;
    ZipReader counter;
    counter.setInputFile(cache);
    counter.readZip();
    if (counter.entryCount() < UsableEntries)
        deleteFile(cache);
}

} // namespace

namespace TerrainCache {

QString file(const QString& routeKey)
{
    return WinPath::safeJoin(
        ProgramFolder::file(QStringLiteral("\\routes\\terrain_cache")), routeKey + QStringLiteral(".svc"))
        .value_or(QString());
}

bool willGather(const LoadSteps::Places& places, const QString& previousKey)
{
    const QString cache = file(previousKey);
    if (cache.isEmpty())
        return false;
    discardWhenSmall(cache);
    return !FileExists(cache) && !generatedTerrain(places).isEmpty();
}

void keepOfPrevious(const LoadSteps::Places& places, const QString& previousKey, ProgressSink& sink)
{
    if (!willGather(places, previousKey))
        return;
    const QString cache = file(previousKey);
    const QString building = cache.chopped(4) + QStringLiteral(".tmp");
    const QStringList terrain = generatedTerrain(places);

    ZipWriter writer;
    writer.setOutputFile(building);
    writer.onProgress = [&sink](int value) { sink.setValue(value); };
    writer.newZip();
    for (const QString& path : terrain)
        writer.addFiles(path);
    writer.createZip();
    for (const QString& path : terrain)
        deleteFile(path);

    // An archive that could not be written leaves no cache; the check below
    // then finds none and the next time the route leaves the slot builds it.
    if (FileSystem::isFile(building) && !FileSystem::rename(building, cache))
        FileSystem::removeFile(building);
    discardWhenSmall(cache);
}

void clearSlot(const LoadSteps::Places& places)
{
    const QStringList doomed = filesIn(tiles(places), QStringLiteral("*.raw"))
        + filesIn(loTiles(places), QStringLiteral("*.raw")) + filesIn(loTiles(places), QStringLiteral("*.t"))
        + filesIn(tiles(places), QStringLiteral("*.t"));
    for (const QString& path : doomed)
        deleteFile(path);
}

void restoreOfNew(const LoadSteps::Places& places, ProgressSink& sink)
{
    const QString cache = file(places.routeKey);
    if (cache.isEmpty() || !FileExists(cache))
        return;
    ZipReader reader;
    reader.setInputFile(cache);
    reader.setUseFolderNames(false);
    reader.readZip();
    reader.setExtractFolder(tiles(places));
    reader.clearFileSpecs();
    reader.addFileSpec(QStringLiteral("*_e.raw"));
    reader.addFileSpec(QStringLiteral("*_n.raw"));
    reader.onProgress = [&sink](int value) { sink.setValue(value); };
    sink.setCaption(QStringLiteral("Optimizing terrain generation speed..."));
    reader.extract();
}

} // namespace TerrainCache
