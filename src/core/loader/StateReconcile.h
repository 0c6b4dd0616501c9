#pragma once

#include "core/loader/LentState.h"
#include "core/loader/StepResult.h"

#include <QList>
#include <QString>
#include <optional>

// The hand-back of a route's state: the saved games (the saves folder's
// whole tree) and the top level of the activity, path, service and traffic
// folders go from the load slot into the library folders of the route's key,
// file by file, in place.
//
// With the base, what the load lent the slot (LentState), it is a three-way
// reconcile: a lent file the library still holds as lent is deleted when the
// slot no longer holds it and replaced by the slot's when the slot changed
// it; a file the library changed since, or gained since the load (a restore,
// a copy), stays; a file of the slot's that the library lacks is added; where
// both changed a file, or the slot holds two names that differ only in
// letter case, both are kept, one under a numbered name (the library's own,
// or the slot's second name). Without a base nothing of the library's is
// deleted or overwritten: the slot's files are only added, a library file of
// the same name with other bytes going to a numbered name.
//
// Every copy lands under a temporary name and is renamed into place (over
// the file it replaces in one step); a library folder is flushed after its
// copies and before its deletions, and one that is not there yet is built
// under a temporary name and renamed into place whole. So a hand-back cut
// short anywhere and run again ends with the same library and loses nothing:
// it leaves alone what already holds the slot's bytes, does not add again a
// slot file the library holds under a numbered name of its name, and finds a
// lent file it deleted gone. Links, pipes, sockets and devices in the slot
// hold nothing to hand back, and the library's files of their names stay; an
// entry whose name no path can carry (entryPath) is passed over. The slot is
// not changed.
namespace StateReconcile {

struct [[nodiscard]] Handed {
    StepResult step = StepResult::done();
    // For the finish: what the library kept that the slot did not hold as it
    // is, and what it kept under numbered names; empty when nothing was, and
    // always without a base.
    QString note;

    bool ok() const { return step.ok(); }
};

// Hands the slot's state back to the library folders of the key; a slot
// folder that is missing hands back nothing, and the library keeps its own.
Handed handBack(const QString& simulatorFolder, const QString& routeKey,
    const std::optional<QList<LentState::File>>& base);

} // namespace StateReconcile
