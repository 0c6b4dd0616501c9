#pragma once

#include "core/common/ArchiveProgress.h"
#include "core/common/ZipHandle.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

// Builds a zip archive out of entries of other zip archives by copying each
// entry's data as it is stored: nothing is inflated and compressed again, so
// a route of many thousand files is rebuilt at the speed of a copy, and each
// entry keeps its compression and its time.
//
// libzip checks an entry's CRC only while it inflates the entry, which a copy
// never does: write() also reads every planned entry through to its end, and
// one that is damaged fails the write. The sources stay open as long as the
// repacker lives.
class ZipRepacker : public ArchiveProgress {
public:
    struct Entry {
        QString path; // as stored, "\" between folders; a folder entry's ends with "\"
        bool trusted = true; // false when stored as a symbolic link or named with a NUL
    };

    // The first write() tells its 0 too.
    ZipRepacker()
        : ArchiveProgress(-1)
    {
    }
    ZipRepacker(const ZipRepacker&) = delete;
    ZipRepacker& operator=(const ZipRepacker&) = delete;

    // Opens an archive (a self-extractor too) as a source; its number for the
    // calls below, or nothing when it is no readable zip.
    std::optional<int> addSource(const QString& archive);
    const QList<Entry>& entries(int source) const { return m_sources[std::size_t(source)].entries; }

    // Plans an entry of the new archive: the entry at an index of a source,
    // under a stored path ("\" between folders). The new archive holds the
    // planned entries in the order planned.
    void add(int source, int index, const QString& path);

    // Writes the new archive, replacing a file of that name. False when a
    // planned entry is damaged, the archive cannot be written, or nothing was
    // planned; what was written then is the caller's to delete, as any output
    // that failed.
    bool write(const QString& output);
    // After a write() that failed: true when the sources were at fault (a
    // planned entry is damaged, or nothing was planned), false when only the
    // disk was.
    bool failedOnSources() const { return m_failedOnSources; }

private:
    struct Source {
        ZipHandle archive;
        QString native;
        QList<Entry> entries;
    };
    struct Planned {
        int source;
        zip_uint64_t index;
        QString path;
    };

    bool isIntact(qsizetype first, qsizetype end, bool ownHandles) const;
    bool writeArchive(const QString& native);
    bool copyPlanned(zip_t* output);
    static void progressChanged(zip_t* archive, double fraction, void* repacker);

    std::vector<Source> m_sources;
    QList<Planned> m_plan;
    bool m_failedOnSources = false;
};
