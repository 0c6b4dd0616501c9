#pragma once

#include <QString>
#include <functional>
#include <optional>

// Removing a route from the library: its twelve items and its two sections
// of the index. The user is told through the caller's prompt; the main
// window then shows what the removal hands back.
namespace RouteRemoval {

// What a library operation asks of its window.
struct Prompts {
    std::function<void(const QString& text)> tell; // a message box with OK
    std::function<void()> yieldToEvents; // during long walks

    void say(const QString& text) const
    {
        if (tell)
            tell(text);
    }
};

// The route key that a display name leads to, when a removal can take it:
// the index names one, it is a single plain file name, and it names library
// items. Blanks at the name's ends do not count, as in section names.
std::optional<QString> keyOf(const QString& displayName);

// The display name with the bracketed numbers 1 to 50 removed ("Foo (2)"
// becomes "Foo "), as the closing message of a make-permanent run names it.
QString withoutNumbers(const QString& displayName);

struct Shown {
    QString routeName;
    QString loadedText;
    QString picture;
};

struct Result {
    bool removed = false; // every item and both index sections are gone
    // The display goes back to the loaded route (or to nothing loaded).
    std::optional<Shown> shown;
    QString pendingPicture; // for the deferred picture; empty when unchanged
};

// Removes the route the popup names (the list item's text, "(Loaded)"
// removed). Outside a make-permanent run it never removes the loaded route.
// Nothing changes when the name leads to no removable key; the user is told
// why. The route's archive goes last, after its other items and its index
// sections: a library item that cannot be deleted, or an index that cannot
// be written, stops the removal there with the archive and the sections in
// place, so the route stays listed and a removal again finishes the job; the
// user is told which file stayed.
// While ProgramState's PermanentMode is set, success says nothing, and the
// index records that nothing is loaded. Sets ProgramState's RemovedName.
Result remove(const QString& popupName, const Prompts& prompts);

// Removes the route key that a make-permanent run cut short was removing, as
// remove() does while PermanentMode is set, whatever part of it is gone
// already (its index sections included). Nothing changes for a key that
// names no library items.
Result removeMadePermanent(const QString& key, const Prompts& prompts);

// A removal cut short (the program killed, or the archive and the index both
// failing it) after its index write left the route's archive with no
// section to list it by. The removal is recorded just before that write and
// finished by the next start, and by Clean before its library rebuild could
// file the route again: every item of the key goes, unless the index names
// the key again. Nothing when all is settled, else why it stopped; the
// removal then stays recorded for the next try.
std::optional<QString> finishInterrupted();

} // namespace RouteRemoval
