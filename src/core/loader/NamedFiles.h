#pragma once

#include <QList>
#include <QString>

// How a finish names files it has something to say about: each as shown,
// or, where one folder holds more of them than a caption can name, their
// count and the folder.
namespace NamedFiles {

struct File {
    QString folder;
    QString shown; // the file as the caption names it
};

// "a, b and 12 files in C:\...", in the order given, each folder's many
// counted where its first one stood.
QString list(const QList<File>& files);

} // namespace NamedFiles
