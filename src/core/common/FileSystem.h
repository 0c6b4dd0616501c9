#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <compare>
#include <functional>
#include <memory>
#include <optional>

// Disk access on Windows path strings. Every function resolves its paths
// through WinPath and keeps the resolver's cache true through its own writes.
// Nothing here follows a symbolic link on a walk or a delete.
//
// Failures are values, and the compiler insists they are looked at: every
// operation that changes the disk is [[nodiscard]] and answers true when it
// did all it was asked, false (errno telling why) when it did nothing or only
// part of it. The helpers built on these (DelTree, SetAttributes,
// CopyAllFiles, the archive reader's extraction and writer, the undo lists)
// keep the convention. (WriteINI answers too, but settings writes stay
// silent as the profile functions are; the passes act on their index
// writes.) A pass that moves the user's state acts on every result: it
// stops before anything destructive and says why. A caller for whom a
// failure changes nothing says so where it drops the result, with a cast to
// void and the reason beside it. Tests make any of these operations fail on
// purpose (FileSystemFaults.h).
namespace FileSystem {

struct Entry {
    QString name; // as stored on disk; "." and ".." where a search reports them
    bool isFolder = false;
    bool isSymLink = false;
    bool isRegular = false; // an ordinary file: no folder, link, pipe, socket or device
    bool readOnly = false; // the owner write bit is clear
    bool hidden = false; // the name starts with "."
    qint64 size = 0;
    // The name's bytes on disk when the name above cannot carry them (they
    // are not valid UTF-8, and it holds U+FFFD where they fail); else empty.
    QByteArray nativeName;
};

// A directory search like the product's find-first/next: the last component of
// the text is a pattern ("*" and "?" case-blind, "*.*" matches every name, a
// name without wildcards matches that one entry case-blind). "." and ".." are
// reported when the pattern matches them. Results in case-insensitive sorted
// order. An unmappable path or a missing folder gives an empty list.
QList<Entry> search(const QString& pattern);
// As search, but tells a folder that cannot be listed (it is there and
// unreadable, a link to a disk that is not mounted, a file; or its drive is
// not mapped) from one that holds no match: nothing for the first, an empty
// list for the second. A folder that does not exist holds no match.
std::optional<QList<Entry>> trySearch(const QString& pattern);

// True when the pattern has "*" or "?".
bool hasWildcards(const QString& text);

// Windows-like file-name pattern matching on one name, case-blind.
bool matchesPattern(const QString& name, const QString& pattern);

std::optional<Entry> stat(const QString& path); // lstat: a link is reported, not followed
bool exists(const QString& path);
bool isFolder(const QString& path); // a real folder, not a link to one
bool isFile(const QString& path);
// Where a folder lies on the disk, a link to it followed: two paths to one
// folder give the same identity. Nothing for what is no folder.
struct FolderIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    auto operator<=>(const FolderIdentity&) const = default;
};
std::optional<FolderIdentity> folderIdentity(const QString& path);
// What an entry that a search of the folder found leads to, every link on
// the way followed, as a program that opens it finds it: its status, under
// the entry's own name, and the bytes of its path on the disk with no link
// left in it. Nothing, errno telling why, when it leads nowhere: a link to
// nothing, a loop of links, a folder on the way that cannot be searched.
struct Target {
    Entry entry;
    QByteArray native;
};
std::optional<Target> follow(const QString& folder, const Entry& entry);

[[nodiscard]] bool makeFolder(const QString& path); // one level; true when it exists afterwards
[[nodiscard]] bool makePath(const QString& path); // with every missing parent
// Makes a folder that is not there yet and the caller's own folders below it
// ("\" between levels, each after its parent), resolving the folder once: a
// new folder holds no name to match case-blind. True when all are made.
[[nodiscard]] bool makeNewFolderTree(const QString& folder, const QStringList& below);
// Makes a new folder in the parent under a temporary's name, for a folder
// built before it is renamed into place, so that a kill never leaves it
// half-built under its own name: removeTemporaryFiles deletes what a kill
// leaves of it. Its path, or nothing (errno set).
[[nodiscard]] std::optional<QString> makeTemporaryFolder(const QString& parent);
[[nodiscard]] bool removeFile(const QString& path); // a file or a symbolic link
[[nodiscard]] bool removeEmptyFolder(const QString& path);
// Deletes a folder (never a link to one) with everything below it, by the
// names as the disk holds them, so that a name no path string can carry
// (Entry::nativeName) goes too. In each folder the files go first, a
// read-only one after its bit is cleared, then each sub-folder's tree, in
// the order search() lists them; links are removed, never followed. The
// first operation that fails ends it; what went before stays deleted.
[[nodiscard]] bool removeTree(const QString& folder);
[[nodiscard]] bool rename(const QString& from, const QString& to); // never replaces an existing target
// Renames a file over an existing file in one step, so that the target is
// never missing in between; a folder at the target is refused.
[[nodiscard]] bool replaceFile(const QString& from, const QString& to);
// Moves a file to a name that is free, its bytes and its new name on the
// disk when it answers true, so that what it was made from may be deleted
// next. Where the two folders lie on different file systems (a folder the
// user keeps on another disk), which no rename crosses, the file is copied
// under a temporary's name (isTemporaryName) into the target folder,
// flushed, renamed into place without replacing anything, the folder
// flushed, and only then is the source deleted. False when it did not move:
// the source is where it was and nothing is at the target, except when only
// the flush after a rename failed: the file is at its new name then, but not
// known to be durable.
[[nodiscard]] bool moveFile(const QString& from, const QString& to);
// As moveFile, for a file named in its folder by a name no path string can
// carry (it holds a "\"): the name is taken whole, as the disk holds it.
[[nodiscard]] bool moveFileNamed(const QString& folder, const QString& name, const QString& to);
// Renames an entry that a search of the folder found (a file, a link or a
// folder) into another folder of the same file system, under its name as
// the disk holds it, so that a name no path string can carry keeps its
// bytes (Entry::nativeName, or a name holding a "\"); never over an entry
// that is there already.
[[nodiscard]] bool renameEntry(const QString& folder, const Entry& entry, const QString& toFolder);
// As replaceFile, and durable as moveFile: for a file written by other
// means (an archive) that a caller then offers to delete the source of.
// Across file systems the flushed copy replaces the target before the
// source is deleted. When only the last flush, or that delete, fails, the
// file is in place but the move is not complete, and it answers false.
[[nodiscard]] bool replaceFileDurably(const QString& from, const QString& to);
[[nodiscard]] bool copyFile(const QString& from, const QString& to, bool overwrite);
// As copyFile, and the copy's bytes and name are on the disk before it
// answers true: for a copy whose source is deleted next, which a crash must
// not leave empty.
[[nodiscard]] bool copyFileDurably(const QString& from, const QString& to, bool overwrite);
// The same for many copies into one folder: the copy's bytes are on the disk
// before it answers true, its name once syncFolder() has flushed the folder,
// which the caller does once after the last copy.
[[nodiscard]] bool copyFileFlushed(const QString& from, const QString& to, bool overwrite);
// Flush what a file holds, or the names a folder holds, to the disk: what the
// source of a copy or a rename may be deleted after.
[[nodiscard]] bool syncFile(const QString& path);
[[nodiscard]] bool syncFolder(const QString& folder);
// A copy made on another thread into a temporary file beside its target,
// while the caller goes on: the target stays as it was until commit() puts
// the copy in its place. A copy not committed leaves nothing behind.
class PendingCopy {
public:
    // Checks as copyFile with overwrite does, then starts the copy.
    PendingCopy(const QString& from, const QString& to);
    ~PendingCopy(); // discards a copy not committed
    PendingCopy(const PendingCopy&) = delete;
    PendingCopy& operator=(const PendingCopy&) = delete;

    // Waits for the copy and renames it over the target; copyFile's answer.
    [[nodiscard]] bool commit();
    // Waits for the copy and removes it; the target stays as it was.
    void discard();

private:
    struct Work;
    std::unique_ptr<Work> m_work;
};
[[nodiscard]] bool setReadOnly(const QString& path, bool readOnly);
// Deletes a file whatever its read-only bit: the bit is cleared first, as
// SetAttributes with the archive attribute does, then the file goes. False
// when either step fails; a link, which has no bit of its own, stays.
[[nodiscard]] bool forceRemove(const QString& path);

// Deletes files of one folder by name, reading the folder once: a pass that
// deletes thousands of files must not resolve each path case-blind. A name
// matches as a path component does (exactly, else case-blind); one that
// matches nothing, or a folder, is passed over. Returns the names that
// matched a file that could not be deleted.
[[nodiscard]] QStringList removeFilesIn(const QString& folder, const QStringList& names);

// The bytes of a regular file, a link to one followed; nothing for a pipe,
// a device or a socket, whose read could block for good.
std::optional<QByteArray> readFile(const QString& path);
// The bytes of a regular file as readFile finds it, handed over piece by
// piece (each at most pieceSize bytes, the last may be shorter): a file of
// hundreds of megabytes is read in the memory of one piece. False when the
// file cannot be opened or read to its end.
[[nodiscard]] bool readInPieces(
    const QString& path, qint64 pieceSize, const std::function<void(QByteArrayView piece)>& take);
// Whole-file write that is never torn: written beside the target, synced and
// its size checked before it replaces the old file; creates missing parents.
// The folder is synced after the rename, so the new file is what a crash
// leaves. On failure the old file stays as it was, except when only that
// last sync failed: the new file is in place then, but not known to be
// durable, and the write still answers false.
[[nodiscard]] bool writeFile(const QString& path, const QByteArray& bytes);
// Several whole-file writes as one, for files that describe the user's state
// together: each is written and synced beside its target as writeFile does,
// and the old files are replaced, in order, only once every new one is
// written; each folder is then synced once. A failure before the renames
// leaves every old file as it was.
struct FileContents {
    QString path;
    QByteArray bytes;
};
[[nodiscard]] bool writeFiles(const QList<FileContents>& files);
// A whole-file write for a record whose loss costs nothing but the record
// itself (what a run did, written again by the next), never for a file that
// says where the user's state is: rewritten in place and not synced, so a
// crash or a full disk may leave it torn, or empty; creates missing parents.
[[nodiscard]] bool writeRecord(const QString& path, const QByteArray& bytes);
// Adds the bytes at the end of a file, which is created when missing (its
// folder is not). For logs, where a torn last record loses nothing else.
[[nodiscard]] bool appendFile(const QString& path, const QByteArray& bytes);

// The archive whose temporary the archive library writes under this name
// while it builds that archive: the archive's name, "." and six letters or
// digits (what a killed process leaves). Nothing for any other name.
std::optional<QString> archiveOfTemporary(const QString& name);

// True for the names the writes above and the archive reader give the
// temporary files they rename into place, and makeTemporaryFolder its
// folders, for the archive library's temporary of a packed route's archive
// ("SVPacked-<name>.tmp.XXXXXX"), and for a zip Add Routes rebuilds in its
// build folder and the archive library's temporary of it
// (".sorvane-rebuild.zip", and ".XXXXXX" after it): what a killed process
// leaves. Every other one starts with a dot.
bool isTemporaryName(const QString& name);

// Deletes the files named as temporaries in the folder and, when recursive,
// in its whole tree, and the folders so named with all they hold (links are
// not followed); the number that could not be deleted. The folder is read
// without a status call per entry: a slot of 20,000 files is swept in a few
// milliseconds.
[[nodiscard]] int removeTemporaryFiles(const QString& folder, bool recursive);

} // namespace FileSystem
