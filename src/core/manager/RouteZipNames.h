#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// What the import makes of the entry names of one listing of a downloaded
// zip, gathered in one pass over them. Classification gathers it while
// libzip opens the zip on its own thread; the phases after the verdict ask
// it again of the same listing and find it gathered.
struct RouteZipNames {
    // The text is looked for anywhere in an entry's path, so a folder named
    // old.zip or a file named setup.exe.txt counts too; the Mac's copies of
    // the route's files never count.
    int innerZips = 0; // entries whose path holds ".zip"
    std::optional<int> lastInnerZip; // the index of the last of them
    bool hasProgram = false; // an entry's path holds ".exe"
    bool holdsMacMetadata = false;
    // The lower-case prefixes, "\" at their end, of the route folders other
    // than the one the load installs (the one whose folders it finds first).
    QSet<QString> otherRouteFolders;

    // Gathered once per listing: asked again of the very same list (a copy
    // sharing its data), it answers from the last gathering. For the import
    // pass's own thread.
    static std::shared_ptr<const RouteZipNames> of(const QStringList& entries);
};
