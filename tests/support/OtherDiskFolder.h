#pragma once

#include <QString>
#include <QTemporaryDir>

#include <optional>

// A temporary folder on another file system than a given folder's, where no
// rename between the two can go: in /dev/shm, a tmpfs on Debian and in CI.
// None where /dev/shm is missing or lies on that folder's file system; a
// test skips itself then.
class OtherDiskFolder {
public:
    explicit OtherDiskFolder(const QString& nativeFolder);

    bool isValid() const { return m_dir.has_value(); }
    QString path() const; // native, no trailing separator

    // Moves a folder's tree here, under its own name, and leaves a link to
    // it in its place, as a user who keeps that folder on another disk does.
    bool moveHere(const QString& nativeFolder) const;

private:
    std::optional<QTemporaryDir> m_dir;
};
