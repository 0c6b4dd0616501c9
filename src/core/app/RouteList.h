#pragma once

#include <QString>
#include <QStringList>

// The main window's route list and its selection, kept in the library index as
// [Current] Temp (display name) and [Current] Zip (route key). Each step reads
// and writes the index itself and returns what the window shows; the window
// keeps only its controls and timers.
namespace RouteList {

inline const QString LoadedMark = QStringLiteral(" (Loaded)");

// The picture shown for route key K: "\routes\hv" K ".jpg" under the program
// folder; the shipped default picture when the key cannot name a file there.
QString pictureOf(const QString& key);
// The picture shown when nothing is selected.
QString defaultPicture();

struct Filling {
    QStringList keys; // the library's route keys, in the folder's order
    QStringList items; // display names in the list's order, letter case ignored
};

// Lists every archive of the library by display name, marking the loaded one.
// Sets ProgramState's LibraryBroken when any archive's key has no name in the
// index.
// With no archive at all the index is deleted and the list holds only
// "You'll have to add some routes!"; a library folder that cannot be listed
// gives an empty list and keeps its index. Nothing blinks afterwards.
Filling fill();

struct Highlight {
    QString highlightedName; // the item without " (Loaded)", trimmed
    QString currentZip;
    QString pendingPicture;
    QString loadedText; // new caption of lblLoaded
};

// An item of the list became the highlighted one: it is the selection from
// now on, even if it is never chosen. Sets ProgramState's CurrentZip.
Highlight highlight(const QString& itemText, const QString& routeNameCaption);

struct Choice {
    QString routeName; // new caption of lblRouteName
    QString loadedText; // new caption of lblLoaded
};

// The user chose the highlighted route (Enter or a left click).
Choice choose(const QString& highlightedName, const QString& currentZip);

struct Refresh {
    QString routeName;
    QString loadedText;
    QString pendingPicture;
};

// Shows the selection stored in the index again. Sets ProgramState's CurrentZip and,
// when the library turns out to be empty, points at the Manage button unless
// the Options button blinks.
Refresh refresh();

// The Manage button blinks unless the Options button already does.
void pointAtManage();

// lblLoaded's caption for the route the name label shows: "Currently loaded
// route" when that display name leads to the loaded route's key, empty for a
// status text or when nothing is loaded.
QString loadedTextOf(const QString& routeName);

} // namespace RouteList
