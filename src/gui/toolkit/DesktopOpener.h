#pragma once

#include <QString>
#include <QUrl>

namespace DesktopOpener {

// What the desktop is asked to open for a Shell target: web addresses and
// file: URLs as they are, native paths as local files.
QUrl urlFor(const QString& target);

// Makes Shell open documents, folders and web pages with the desktop's
// default programs.
void install();

} // namespace DesktopOpener
