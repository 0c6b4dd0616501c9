#pragma once

#include "core/common/ProgressSink.h"

#include <QSet>
#include <QString>

// The files of a route folder that a packed zip leaves out, by full path.
// Paths are compared in lower case, as the product compares them, and looked
// up in a set: a route's generated terrain alone may be thousands of files.
class PackSkipList {
public:
    // The shipped list of files that no packed zip carries, one path below
    // the route folder a line.
    static QString listFile();

    void add(const QString& fullPath) { m_paths.insert(fullPath.toLower()); }
    bool contains(const QString& fullPath) const { return m_paths.contains(fullPath.toLower()); }

private:
    QSet<QString> m_paths;
};

// Adds routeFolder & "\" & line for every line of the shipped list, taken
// exactly as read, and shows each as "Skipping " and the line. False when
// the list cannot be read.
bool LoadPackFileList(PackSkipList& skipList, const QString& routeFolder, ProgressSink& sink);

// Adds every file below the folder (mask: folder & "\*.*") whose name marks
// it as generated terrain, a backup, a program, an archive or a maker's file;
// the tree is walked as PackWalk walks it, links followed.
void BuildPackSkipList(PackSkipList& skipList, const QString& mask);
