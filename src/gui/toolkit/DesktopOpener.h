#pragma once

#include <QString>
#include <QUrl>

namespace DesktopOpener {

// What the desktop is asked to open for a Shell target: web addresses and
// file: URLs as they are, native paths as local files.
QUrl urlFor(const QString& target);

// Hands a Shell target to the desktop's opener, xdg-open, as one argument
// (never through a shell line); false when the opener cannot be started.
// Whether a program took the target only the opener's exit status tells (the
// desktop services answer true once it has started), and the opener may run
// the browser until it closes, so the window is not held up for it: a
// non-zero exit, whenever it comes, shows the not-opened message.
bool open(const QString& target);

// Makes Shell open documents, folders and web pages this way.
void install();

// Waits until every opener started so far has answered; for tests.
void waitForAnswers();

} // namespace DesktopOpener
