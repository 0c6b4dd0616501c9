#pragma once

#include <QString>
#include <optional>
#include <sys/stat.h>

// What a file or folder looked like when it was last read, so that a caller
// that asks it often reads it again only when it may have changed. A change
// within the clock tick of the read could leave every field as it was, so a
// stamp taken in the tick of the path's last change vouches for nothing.
class ReadStamp {
public:
    // Takes the stamp; call it just before reading the path.
    void take(const QString& path);
    // True when the path is known to stand as it did at the last take().
    bool unchanged(const QString& path) const;

private:
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified {};
        timespec changed {};
        bool operator==(const Stamp& other) const;
    };
    static std::optional<Stamp> stampOf(const QString& path);

    bool m_taken = false;
    bool m_trusted = false;
    std::optional<Stamp> m_stamp; // nothing: the path did not exist
};
