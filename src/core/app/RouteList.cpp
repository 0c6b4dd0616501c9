#include "core/app/RouteList.h"

#include "core/app/LibraryArchives.h"
#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolder.h"
#include "core/app/StartupSequence.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/Globals.h"
#include "core/common/IniFile.h"
#include "core/common/SetAttributes.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"

#include <algorithm>

using namespace LibraryIndex;

namespace {

QString readIndex(const QString& section, const QString& key, const QString& defaultValue)
{
    return ReadINI(section, key, defaultValue, ProgramFolder::indexFile());
}

void writeIndex(const QString& section, const QString& key, const QString& value)
{
    WriteINI(section, key, value, ProgramFolder::indexFile());
}

void deleteIndex()
{
    const QString index = ProgramFolder::indexFile();
    if (FileExists(index)) {
        SetAttributes(index, FileAttribute::Archive);
        FileSystem::removeFile(index);
    }
}

QString loadedText(bool loaded)
{
    return loaded ? CurrentlyLoadedRoute : QString();
}

} // namespace

namespace RouteList {

QString pictureOf(const QString& key)
{
    return WinPath::safeJoin(
        ProgramFolder::libraryFolder(), QStringLiteral("hv") + key + QStringLiteral(".jpg"))
        .value_or(defaultPicture());
}

QString defaultPicture()
{
    return ProgramFolder::file(QStringLiteral("\\resources\\Do_Not_Delete!\\misc_info\\svdefault.jpg"));
}

QString keyOfArchive(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? fileName : fileName.left(dot);
}

Filling fill()
{
    Filling result;
    if (FileExists(ProgramFolder::libraryFolder() + QStringLiteral("\\*.svz"))) {
        for (const QString& archive : libraryArchiveNames()) {
            result.keys.append(keyOfArchive(archive));
        }
        const QString loaded = readIndex(Current, Loaded, NoData);
        bool broken = false;
        for (const QString& key : std::as_const(result.keys)) {
            QString name = readIndex(key, Name, RunCleanup);
            // Any nameless key breaks the library, wherever the folder lists it.
            broken = broken || name == RunCleanup;
            if (key == loaded) {
                name += LoadedMark;
            }
            result.items.append(name);
        }
        if (!result.keys.isEmpty()) {
            Globals::LibraryBroken = broken;
        }
        std::stable_sort(result.items.begin(), result.items.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    } else {
        deleteIndex();
        result.items.append(AddSomeRoutes);
    }
    Globals::FlashTarget.clear();
    return result;
}

Highlight highlight(const QString& itemText, const QString& routeNameCaption)
{
    Highlight result;
    result.highlightedName = trimBlanks(QString(itemText).remove(LoadedMark));
    result.currentZip = readIndex(result.highlightedName, Zip, NoData);
    Globals::CurrentZip = result.currentZip;
    result.pendingPicture = result.currentZip == NoData ? defaultPicture() : pictureOf(result.currentZip);
    writeIndex(Current, Temp, result.highlightedName);
    writeIndex(Current, Zip, result.currentZip);
    const QString loadedZip = readIndex(Current, Loaded, NoData);
    result.loadedText = loadedText(loadedZip == result.currentZip && routeNameCaption != NoRouteLoaded
        && routeNameCaption != AddSomeRoutes);
    return result;
}

Choice choose(const QString& highlightedName, const QString& currentZip)
{
    writeIndex(Current, Temp, highlightedName);
    writeIndex(Current, Zip, currentZip);
    Choice result;
    result.routeName = highlightedName;
    const QString loadedZip = readIndex(Current, Loaded, NoData);
    result.loadedText = loadedText(loadedZip == currentZip && result.routeName != AddSomeRoutes);
    return result;
}

Refresh refresh()
{
    Refresh result;
    result.routeName = readIndex(Current, Temp, NoRouteLoaded);
    const QString shown = result.routeName;
    const bool nothingChosen = shown == NoData || shown == AddSomeRoutes || shown == NoRouteLoaded;
    result.loadedText
        = loadedText(!nothingChosen && readIndex(shown, Zip, NoData) == readIndex(Current, Loaded, NoData));
    const QString currentZip = readIndex(Current, Zip, NoRouteLoaded);
    Globals::CurrentZip = currentZip;
    result.pendingPicture = currentZip == NoRouteLoaded || shown == AddSomeRoutes || shown == NoData
        ? defaultPicture()
        : pictureOf(currentZip);
    if (shown == NoData) {
        result.routeName = AddSomeRoutes;
    }
    if (result.routeName == AddSomeRoutes) {
        pointAtManage();
        result.loadedText.clear();
    }
    return result;
}

void pointAtManage()
{
    if (Globals::FlashTarget != QStringLiteral("options")) {
        Globals::FlashTarget = QStringLiteral("manage");
    }
}

} // namespace RouteList
