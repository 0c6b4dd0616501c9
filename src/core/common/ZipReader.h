#pragma once

#include "core/common/ArchiveProgress.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct OpenZip;

// Reads zip archives: lists their entries and extracts the entries selected
// by masks into a folder.
//
// The archive listed last stays open for the extractions that follow while
// the file is unchanged, until another archive is listed; a caller may still
// delete or rename it next. Self-extractors open whether or not their offsets
// count the stub in front.
//
// Entry names come from outside and never write outside the extraction
// folder: an entry with an absolute path, a drive letter, a ".." component or
// a NUL in its name, and an entry stored as a symbolic link, is refused; so is
// a write through a symbolic link already on disk below the extraction folder.
// Every entry is read to its end (where its CRC is checked) into a temporary
// file beside its target and only then renamed into place, so a damaged entry
// leaves no file behind.
class ZipReader : public ArchiveProgress {
public:
    struct [[nodiscard]] ExtractResult {
        bool archiveRead = false;
        int written = 0; // files written
        int failed = 0; // selected entries refused or not written
        // The archive indices of those entries, for readsThrough(): one that
        // reads through failed on the disk, not on its data.
        QList<int> failedEntries;
    };

    void setInputFile(const QString& path) { m_inputFile = path; }
    const QString& inputFile() const { return m_inputFile; }

    // Reads the archive's directory for entryCount() and entry(); false, with
    // the failure signal, when the file is no readable zip.
    bool readZip();
    // Lists the entries as readZip does, but reads the names of a plain zip
    // (ASCII names, no stub in front) straight from its directory, without
    // opening it through libzip: it vouches for the names, not that the
    // entries can be read, which readZip and the extractions then judge. For
    // a first look at a zip. libzip's open of it starts meanwhile on another
    // thread, for the readZip or extraction that may follow.
    bool listZip();
    int entryCount() const { return int(m_entries.size()); }
    // The entry's stored path with "\" between folders; a folder entry's path
    // ends with "\". (Only the path: no further fields follow it.)
    QString entry(int index) const { return m_entries.value(index); }
    // Every entry's stored path, in archive order: a pass over thousands of
    // entries takes them without a copy of each.
    const QStringList& entries() const { return m_entries; }

    // What the directory records of an entry's data: its size and CRC-32
    // (size -1 where it records none).
    struct EntryData {
        qint64 size = -1;
        quint32 crc = 0;
    };
    // Every entry's data, in archive order, as entries() names them; none
    // when the archive cannot be opened. Reads the directory, no entry.
    std::optional<QList<EntryData>> entryData();

    // Created with its missing parents when an extraction needs it.
    void setExtractFolder(const QString& folder) { m_extractFolder = folder; }
    // True: entries keep their stored folders below the extraction folder.
    // False: every file goes straight into it, the last of a name winning.
    void setUseFolderNames(bool use) { m_useFolderNames = use; }
    // Entries whose stored path begins with this text (case-blind, "\"
    // between folders) are written at the rest of their path, as if the
    // archive's top were there; other entries keep their whole path. Masks
    // still select by the whole stored path. Empty: every path stays whole.
    void setStripPrefix(const QString& prefix) { m_stripPrefix = prefix; }

    // Masks: a file-name pattern ("*", "*.act") selects entries in every
    // folder by their file name; a text without wildcards selects the entry
    // with exactly that stored path, case-blind, "\" and "/" alike. With no
    // mask nothing is selected.
    void clearFileSpecs();
    void addFileSpec(const QString& mask);

    // Writes every selected entry, replacing existing files (read-only ones
    // too). Raises the failure signal for the archive that cannot be read and
    // for each entry refused or not written; the other entries still extract.
    // Raises the end signal when it is done.
    ExtractResult extract();

    // Writes each entry flat (by its file name alone, the last of a name
    // winning) into every folder the router names for its stored path ("\"
    // between folders); an entry given no folder is left out. The archive is
    // opened and read once, however many folders there are; masks, the
    // extraction folder and the folder-name choice play no part. Failures
    // are raised as extract() raises them.
    using Router = std::function<QStringList(const QString& storedPath)>;
    ExtractResult extractRouted(const Router& foldersOf);

    // True when an extraction would write the entry at this index: a file
    // entry whose name keeps it inside the extraction folder and whose data
    // reads to its end with the CRC it was stored with. Nothing is written.
    bool readsThrough(int index);
    // The extraction read the archive and an entry it did not write reads
    // through: the disk failed it, not the entry's data or name.
    bool failedOnTheDisk(const ExtractResult& result);

    std::function<void()> onFailure;
    std::function<void()> onEnd;

private:
    // An extraction's frame: the archive opened (or the failure raised), the
    // progress from 0 to 100 and the end signal around placing its entries.
    // The entries' stored paths come by index, as libzip numbers them.
    using Placing = std::function<void(const OpenZip&, const QStringList& storedPaths, ExtractResult&)>;
    ExtractResult extracting(const Placing& place);
    bool isSelected(const QString& storedPath) const;
    QString placedPath(const QString& storedPath) const;
    void fail() const;

    QString m_inputFile;
    QString m_extractFolder;
    bool m_useFolderNames = true;
    QString m_stripPrefix;
    QStringList m_patterns;
    QSet<QString> m_exactPaths; // case-folded, "\" between folders
    QStringList m_entries;
};
