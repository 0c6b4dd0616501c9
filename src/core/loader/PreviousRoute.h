#pragma once

#include "core/loader/NamedFiles.h"
#include "core/loader/StateReconcile.h"
#include "core/loader/StepResult.h"

#include <QString>
#include <QStringList>
#include <array>

// The route that was in the load slot before a load or a Clean. What the user
// built up while driving it (saved games, activities, paths, services,
// traffic) goes back to the library before the slot is emptied for the next
// route.
namespace PreviousRoute {

// A slot folder and the kind of activity file the library keeps of it per
// route (Library::activityFolder).
struct HandedFolder {
    QString slotName;
    QString kind; // also what the bar calls it
};

// The four, in the order they are handed back.
const std::array<HandedFolder, 4>& activityFolders();
QString slotFolderOf(const QString& simulatorFolder, const HandedFolder& folder);

// Finishes what a pass cut short while handing a route back left of the
// slot's saves folder set aside (SetAsideSaves::settle); the start-up does
// the same.
StepResult recoverSetAsideSaves(const QString& simulatorFolder, const QString& loadedKey);

// What the slot's saves and activity folders hold that no hand-back takes
// to the library, for a pass to name in its finish.
struct NotHandedBack {
    // Pipes, sockets and devices: they hold no bytes to keep and their read
    // could block, so every hand-back passes them over, and leaves the
    // library's files of their names as they are.
    QStringList unordinary;
    // Files and folders whose names no library file can take (entryPath):
    // they stay in the slot's folders, under every route loaded after.
    QList<NamedFiles::File> unnamed;
};
NotHandedBack filesNotHandedBack(const QString& simulatorFolder);
// The finish's note on them; empty for none.
QString notHandedBackNote(const NotHandedBack& files);

// A Clean deletes the slot's activity folders with the slot: a file there
// that no hand-back can take would be lost. Why the Clean cannot go on,
// naming those files; empty for none.
QString unkeptByClean(const QString& simulatorFolder);

// Hands the route's state back to the library under its key, whether or not
// its archive is still there (StateReconcile): with what the slot's record
// says its load lent as the base, or, for a record without it, adding only.
StateReconcile::Handed handBack(const QString& simulatorFolder, const QString& routeKey);

// As handBack, for a slot whose route the index did not record: the slot's
// files are added to the library's folders of the key, whose own files all
// stay (one with other bytes under a numbered name).
StateReconcile::Handed mergeBack(const QString& simulatorFolder, const QString& routeKey);

// Once the route's state is in the library: records in the index that nothing
// is loaded, so that a pass cut short after this point never hands the
// emptied slot back over the library, then removes the slot's saves folder,
// whose files are in the library now. A link the user keeps in it, or a file
// whose name no library file can take, went to no library: it stays where it
// is.
StepResult recordHandedBack(const QString& simulatorFolder);

// Empties the slot's four activity folders and creates them again; a file
// whose name no library file can take stays, and so does its folder.
StepResult emptySlotActivityFolders(const QString& simulatorFolder);

} // namespace PreviousRoute
