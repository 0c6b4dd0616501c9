#pragma once

#include <QString>
#include <QTemporaryDir>

// A copy of a folder tree, put back on request: one arranged state that a
// test runs a pass over many times. Modes, times and links are kept.
class DiskSnapshot {
public:
    explicit DiskSnapshot(const QString& nativeFolder);

    // The folder holds exactly what it held when the snapshot was taken; the
    // path resolver forgets what it knew of it.
    void restore() const;

private:
    QString m_folder;
    QTemporaryDir m_copy;
};
