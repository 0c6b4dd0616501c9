#pragma once

#include "core/common/ArchiveProgress.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Builds zip archives (deflated at CompressionLevel) from files on disk.
//
// Specs only record what to add; createZip() walks the disk and writes the
// whole archive before it returns. Walks never follow symbolic links, and
// only regular files are stored: links, pipes, sockets and devices are left
// out, whether met in a folder or named directly.
class ZipWriter : public ArchiveProgress {
public:
    // zlib's own default, where speed and size meet; Info-ZIP's zip uses it too.
    static constexpr int CompressionLevel = 6;

    // The archive to build. Callers give a ".tmp" name and rename it after
    // createZip(), so an archive is written even when nothing was added.
    // Missing parent folders are created.
    void setOutputFile(const QString& path) { m_outputFile = path; }
    const QString& outputFile() const { return m_outputFile; }

    // Starts a new, empty archive: forgets every spec.
    void newZip() { clearSpecs(); }
    void clearSpecs();

    // A file by its full path, or a folder followed by a file-name pattern
    // ("folder\*.*"): every matching file of that folder's whole tree, stored
    // with its folders relative to that folder. Files named one by one keep
    // their folders below the parent of the deepest folder holding them all
    // (a route's files are stored as "Route\TILES\..."), since readers find a
    // route's root by its folders. Specs naming nothing on disk add nothing.
    void addFiles(const QString& spec);
    // A file whose name on disk no path string can carry (see
    // FileSystem::Entry::nativeName): spec names it as addFiles does, by the
    // name its entry gets; native is the bytes of its path on disk.
    void addFile(const QString& spec, const QByteArray& native);
    // A folder followed by a file-name pattern ("*_e.raw") or a file name:
    // leaves out the matching files in that folder and all its sub-folders.
    void excludeFiles(const QString& spec);

    // Writes the complete archive to the output file; an archive without
    // entries is written as an empty zip. False, with errorString(), when it
    // cannot be written; a file that cannot be read fails it too.
    [[nodiscard]] bool createZip();
    // Why the last createZip() or checkArchive() failed.
    const QString& errorString() const { return m_error; }
    // The number of files the last createZip() stored.
    qsizetype storedCount() const { return m_stored.size(); }
    // Reads the output file back: true when it holds exactly the files the
    // last createZip() stored, each readable to its end, where its CRC is
    // checked.
    bool checkArchive();

    // The file being stored by the running createZip(), as its file spec
    // named it.
    const QString& currentFile() const { return m_currentFile; }

private:
    struct Member {
        QByteArray native;
        QString entryName; // "/" between folders
        QString shownPath; // as the caller would name it
    };

    QList<Member> plan() const;
    bool write(const QList<Member>& members);
    void fail(struct zip* archive, const QList<Member>& members);
    static void progressChanged(struct zip* archive, double fraction, void* writer);

    QString m_outputFile;
    QStringList m_addSpecs;
    QHash<QString, QByteArray> m_nativeOfSpec; // the specs of addFile
    QStringList m_excludeSpecs;
    const QList<Member>* m_writing = nullptr;
    QString m_currentFile;
    QString m_error;
    QStringList m_stored; // entry names of the last createZip()
};
