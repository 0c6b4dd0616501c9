#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A copy of a folder tree, put back on request: one arranged state that a
// test runs a pass over many times. Modes, times and links are kept.
class DiskSnapshot {
public:
    explicit DiskSnapshot(const QString& nativeFolder);

    // The folder holds exactly what it held when the snapshot was taken; the
    // path resolver forgets what it knew of it.
    void restore() const;

    // What differs between the folder now and when the snapshot was taken:
    // each path below it (folders and links included) that was added,
    // removed or changed in bytes, kind or link target, "/"-separated,
    // sorted. Empty when the folder is as it was.
    QStringList changes() const;

private:
    QString m_folder;
    QTemporaryDir m_copy;
};
