#pragma once

#include <QIODevice>
#include <QSet>
#include <QStringList>
#include <optional>

// The central directory of a zip file as its end records describe it, read
// without libzip. Two things need the raw bytes: a self-extractor whose stub
// in front was never counted in the stored offsets (libzip refuses it), and
// entry names holding a NUL (libzip shows them with a space instead, so the
// name it reports is not the name that was stored).
class ZipCentralDirectory {
public:
    // Finds the end-of-central-directory record (and its ZIP64 record when
    // present) in the last 64 KiB + 22 bytes of a random-access device.
    static std::optional<ZipCentralDirectory> locate(QIODevice& file);

    // Bytes in front of the archive that its stored offsets do not count:
    // 0 for a plain zip and for a self-extractor whose offsets were adjusted.
    qint64 stubLength() const { return m_stubLength; }

    // Directory positions of the entries whose stored name holds a NUL;
    // nullopt when the directory cannot be read.
    std::optional<QSet<qint64>> entriesNamedWithNul(QIODevice& file) const;

    // The stored paths, "\" between folders, exactly as libzip names the
    // entries, read in one pass over the directory. Only where that is sure:
    // nothing unless every name is plain ASCII without a NUL and no entry
    // carries a Unicode-path extra field (where libzip's name would differ),
    // and nothing when the directory cannot be read.
    std::optional<QStringList> plainPaths(QIODevice& file) const;

private:
    qint64 m_start = 0; // file position of the first directory record
    qint64 m_size = 0; // bytes of the directory's records
    qint64 m_entries = 0;
    qint64 m_stubLength = 0;
};
