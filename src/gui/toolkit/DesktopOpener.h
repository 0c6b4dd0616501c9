#pragma once

#include <QString>
#include <QUrl>

// What the desktop is asked to open for a Shell target: web addresses and
// file: URLs as they are, native paths as local files.
QUrl desktopUrlFor(const QString& target);

// Makes Shell open documents, folders and web pages with the desktop's
// default programs.
void installDesktopOpener();
