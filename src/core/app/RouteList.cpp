/*
 * Works out what the main window's route list shows. fill lists the library archives under their
 * index names, marking the loaded route. highlight, choose and refresh settle the shown route, its
 * picture and whether it is the loaded one. Each step reads the index once through a local Index.
 * highlight and choose record the name and key under [Current] Temp and Zip, which refresh reads
 * back later. Results go back in small structs, while ProgramState gets CurrentZip, FlashTarget
 * and LibraryBroken.
 */
#include "core/app/RouteList.h"

#include "core/app/Layout.h"
#include "core/app/LibraryArchives.h"
#include "core/app/LibraryIndex.h"
#include "core/app/RouteKey.h"
#include "core/app/StartupSequence.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/TrimBlanks.h"
#include "core/common/WinPath.h"

#include <algorithm>

using namespace LibraryIndex;

namespace {

// The index, read once for one step of the list: a step asks it several keys,
// and at 2,000 routes each reading of the file costs as much as the rest of
// the step. A file that cannot be read gives every default and is never
// written over.
class Index {
public:
    QString read(const QString& section, const QString& key, const QString& defaultValue) const
    {
        // With no document every read gives its default, so a step over an unreadable index
        // behaves as over an empty one.
        return m_document ? ReadINI(*m_document, section, key, defaultValue) : defaultValue;
    }

    void write(const QString& section, const QString& key, const QString& value)
    {
        // Only a setValue that reports a change marks the index for saving. With no document the
        // write is dropped.
        if (m_document && m_document->setValue(section, key, value))
            m_changed = true;
    }

    // Like WriteINI, a step that changed nothing leaves the file untouched.
    bool save() const { return !m_changed || m_document->saveTo(ProgramFolder::indexFile()); }

private:
    std::optional<IniDocument> m_document = IniDocument::fromFile(ProgramFolder::indexFile());
    bool m_changed = false;
};

void deleteIndex()
{
    // Called by fill when the library lists no archives.
    const QString index = ProgramFolder::indexFile();
    // An index that stays is rewritten by the next start-up.
    if (FileExists(index))
        static_cast<void>(FileSystem::forceRemove(index));
}

QString loadedText(bool loaded)
{
    return loaded ? CurrentlyLoadedRoute : QString();
}

} // namespace

namespace RouteList {

QString pictureOf(const QString& key)
{
    // A key the library has no picture for shows the shipped default.
    return Library::picture(key).value_or(defaultPicture());
}

QString defaultPicture()
{
    return WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("svdefault.jpg"));
}

Filling fill()
{
    Filling result;
    // Cleared on each fill; a later step such as pointAtManage may set it again.
    ProgramState::current().FlashTarget = BlinkingButton::None;
    // A library that cannot be listed shows nothing and keeps its index.
    const std::optional<QList<FileSystem::Entry>> matches = LibraryArchives::search();
    if (!matches) {
        // A failed search gives no keys and no items, and leaves LibraryBroken and the index as
        // they were.
        return result;
    }
    if (!matches->isEmpty()) {
        for (const QString& archive : LibraryArchives::names(*matches)) {
            // Keys follow the order the archives are listed in.
            result.keys.append(RouteKey::ofFileName(archive));
        }
        const Index index;
        const QString loaded = index.read(Current, Loaded, NoData);
        bool broken = false;
        for (const QString& key : std::as_const(result.keys)) {
            // RunCleanup is the default, so getting it back marks a key the index has no name for.
            QString name = index.read(key, Name, RunCleanup);
            // Any nameless key breaks the library, wherever the folder lists it.
            broken = broken || name == RunCleanup;
            if (key == loaded) {
                name += LoadedMark;
            }
            result.items.append(name);
        }
        if (!result.keys.isEmpty()) {
            ProgramState::current().LibraryBroken = broken;
        }
        // Items are sorted by name, ignoring case. The sort is stable, so equal names keep archive
        // order. The keys are not sorted, so an item's position need not match its key's.
        std::stable_sort(result.items.begin(), result.items.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    } else {
        deleteIndex();
        // An empty library shows only the AddSomeRoutes prompt.
        result.items.append(AddSomeRoutes);
    }
    return result;
}

Highlight highlight(const QString& itemText, const QString& routeNameCaption)
{
    Highlight result;
    // Sections are named by the plain route name, so the loaded mark and outer blanks go first:
    // "X" plus LoadedMark looks up section "X".
    result.highlightedName = Blanks::trim(QString(itemText).remove(LoadedMark));
    Index index;
    result.currentZip = index.read(result.highlightedName, Zip, NoData);
    ProgramState::current().CurrentZip = result.currentZip;
    result.pendingPicture = result.currentZip == NoData ? defaultPicture() : pictureOf(result.currentZip);
    index.write(Current, Temp, result.highlightedName);
    index.write(Current, Zip, result.currentZip);
    // Temp and Zip are saved for refresh to read back. The highlight goes on whatever save
    // returns.
    index.save();
    const QString loadedZip = index.read(Current, Loaded, NoData);
    // The caption test keeps the loaded text off while nothing is loaded or the library is empty,
    // where Loaded and the key could both be NoData and match.
    result.loadedText = loadedText(loadedZip == result.currentZip && routeNameCaption != NoRouteLoaded
        && routeNameCaption != AddSomeRoutes);
    return result;
}

Choice choose(const QString& highlightedName, const QString& currentZip)
{
    Index index;
    index.write(Current, Temp, highlightedName);
    index.write(Current, Zip, currentZip);
    index.save();
    Choice result;
    result.routeName = highlightedName;
    const QString loadedZip = index.read(Current, Loaded, NoData);
    // The same test as highlight's, but made against the chosen name instead of the caption.
    result.loadedText = loadedText(loadedZip == currentZip && result.routeName != AddSomeRoutes);
    return result;
}

Refresh refresh()
{
    Refresh result;
    const Index index;
    // Temp holds the name highlight or choose saved last; with none recorded, the list shows
    // NoRouteLoaded.
    result.routeName = index.read(Current, Temp, NoRouteLoaded);
    const QString shown = result.routeName;
    // These three names stand for no route, so none of them is looked up as a section.
    const bool nothingChosen = shown == NoData || shown == AddSomeRoutes || shown == NoRouteLoaded;
    result.loadedText
        = loadedText(!nothingChosen && index.read(shown, Zip, NoData) == index.read(Current, Loaded, NoData));
    const QString currentZip = index.read(Current, Zip, NoRouteLoaded);
    ProgramState::current().CurrentZip = currentZip;
    // The prompt and a NoData name show the default picture, as does an unrecorded Zip.
    result.pendingPicture = currentZip == NoRouteLoaded || shown == AddSomeRoutes || shown == NoData
        ? defaultPicture()
        : pictureOf(currentZip);
    // NoData in Temp is shown as the AddSomeRoutes prompt, once the picture has been chosen.
    if (shown == NoData) {
        result.routeName = AddSomeRoutes;
    }
    if (result.routeName == AddSomeRoutes) {
        // With the prompt shown, Manage is made to blink and no loaded text is shown.
        pointAtManage();
        result.loadedText.clear();
    }
    return result;
}

QString loadedTextOf(const QString& routeName)
{
    if (routeName == AddSomeRoutes || routeName == NoRouteLoaded)
        return {};
    const Index index;
    const QString key = index.read(routeName, Zip, NoData);
    // A name without a key is never the loaded route, also while nothing is loaded.
    return loadedText(key != NoData && key == index.read(Current, Loaded, NoData));
}

void pointAtManage()
{
    // An Options blink already set is kept; Manage never replaces it.
    if (ProgramState::current().FlashTarget != BlinkingButton::Options) {
        ProgramState::current().FlashTarget = BlinkingButton::Manage;
    }
}

} // namespace RouteList
