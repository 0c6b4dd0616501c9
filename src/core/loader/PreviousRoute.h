#pragma once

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

// The files of the slot's saves and activity folders that are pipes, sockets
// or devices: they hold no bytes to keep and their read could block, so every
// hand-back passes them over, and leaves the library's files of their names
// as they are. A pass names them in its finish.
QStringList filesNotHandedBack(const QString& simulatorFolder);
// The finish's note on them; empty for none.
QString notHandedBackNote(const QStringList& files);

// Hands the route's state back to the library under its key, whether or not
// its archive is still there: every file of the slot's saves folder (the
// saved games and whatever the user keeps beside them) and of its activity
// folders. Each library folder is replaced only by a complete copy of its
// slot folder, made beside it; a slot folder that is missing hands back
// nothing and the library keeps its own. The slot is not changed.
StepResult handBack(const QString& simulatorFolder, const QString& routeKey);

// As handBack, for a slot whose route the index did not record: the slot's
// files are added to the library's folders of the key, whose own files all
// stay (one with other bytes under a numbered name). The slot is not changed.
StepResult mergeBack(const QString& simulatorFolder, const QString& routeKey);

// Once the route's state is in the library: records in the index that nothing
// is loaded, so that a pass cut short after this point never hands the
// emptied slot back over the library, then removes the slot's saves folder,
// whose files are in the library now. A folder or a link the user keeps in it
// is no saved game and goes to no library: it stays where it is.
StepResult recordHandedBack(const QString& simulatorFolder);

// Empties the slot's four activity folders and creates them again.
StepResult emptySlotActivityFolders(const QString& simulatorFolder);

} // namespace PreviousRoute
