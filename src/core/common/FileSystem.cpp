#include "core/common/FileSystem.h"

#include "core/common/FileDescriptor.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/WinPath.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace FileSystem {
namespace {

QByteArray encoded(const QString& nativePath)
{
    return QFile::encodeName(nativePath);
}

bool lstatPath(const QString& nativePath, struct stat& st)
{
    return ::lstat(encoded(nativePath).constData(), &st) == 0;
}

// A file's bytes reach the disk before anything relies on them.
bool flushData(int fd)
{
    return !injectFault(Operation::Sync) && ::fdatasync(fd) == 0;
}

// A name a rename gave reaches the disk only with its folder: until then a
// crash may bring back the old file, or none.
bool flushFolder(const QString& nativeFolder)
{
    if (injectFault(Operation::Sync))
        return false;
    const int fd = ::open(encoded(nativeFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return flushed;
}

// The native path an operation that makes or writes what it names works on;
// nothing, errno set, when a test makes the operation fail or the path
// cannot be mapped.
std::optional<QString> nativeToWrite(Operation kind, const QString& path)
{
    if (injectFault(kind))
        return std::nullopt;
    const QString native = WinPath::toNative(path);
    if (native.isEmpty()) {
        errno = EINVAL;
        return std::nullopt;
    }
    return native;
}

// The same for an operation on something that is there, with its status
// (a link's own): nothing, errno ENOENT, when nothing is.
std::optional<QString> nativeOfExisting(Operation kind, const QString& path, struct stat& st)
{
    if (injectFault(kind))
        return std::nullopt;
    const QString native = WinPath::toNative(path);
    if (native.isEmpty() || !lstatPath(native, st)) {
        errno = ENOENT;
        return std::nullopt;
    }
    return native;
}

bool isDotEntry(const QString& name)
{
    // Asked of every pair a sort of a folder's names compares.
    return name.startsWith(u'.') && (name.size() == 1 || (name.size() == 2 && name[1] == u'.'));
}

Entry makeEntry(const QString& name, const struct stat& st)
{
    Entry entry;
    entry.name = name;
    entry.isFolder = S_ISDIR(st.st_mode);
    entry.isSymLink = S_ISLNK(st.st_mode);
    entry.isRegular = S_ISREG(st.st_mode);
    entry.readOnly = (st.st_mode & S_IWUSR) == 0;
    entry.hidden = name.startsWith(u'.') && !isDotEntry(name);
    entry.size = entry.isRegular ? st.st_size : 0;
    return entry;
}

// A name as the disk holds it.
QByteArray bytesOf(const Entry& entry)
{
    return entry.nativeName.isEmpty() ? encoded(entry.name) : entry.nativeName;
}

QString lastNativeName(const QString& nativePath)
{
    return nativePath.mid(nativePath.lastIndexOf(u'/') + 1);
}

QString nativeParent(const QString& nativePath)
{
    const qsizetype slash = nativePath.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : nativePath.left(slash);
}

qsizetype lastSeparator(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (path[i] == u'\\' || path[i] == u'/')
            return i;
    }
    return -1;
}

// Windows matching rules: "?" takes one character but none at a dot or at
// the end of the name, and a "." followed by a wildcard also matches the end
// of a name without a dot (so "*.*" matches every name, "name.*" matches
// "name").
bool matchFrom(QStringView name, QStringView pattern)
{
    qsizetype i = 0;
    for (qsizetype j = 0; j < pattern.size(); ++j) {
        const QChar p = pattern[j];
        if (p == u'*') {
            const QStringView rest = pattern.mid(j + 1);
            for (qsizetype k = i; k <= name.size(); ++k) {
                if (matchFrom(name.mid(k), rest))
                    return true;
            }
            return false;
        }
        if (p == u'?') {
            if (i < name.size() && name[i] != u'.')
                ++i;
            continue;
        }
        if (p == u'.' && j + 1 < pattern.size() && (pattern[j + 1] == u'*' || pattern[j + 1] == u'?')) {
            if (i == name.size())
                continue;
            if (name[i] != u'.')
                return false;
            ++i;
            continue;
        }
        if (i == name.size() || name[i].toUpper() != p.toUpper())
            return false;
        ++i;
    }
    return i == name.size();
}

// The entries of an open folder that match the pattern, sorted as the
// product's searches report them.
QList<Entry> listOpen(DIR* dir, const QString& pattern)
{
    QList<Entry> entries;
    const int fd = ::dirfd(dir);
    while (const dirent* item = ::readdir(dir)) {
        const QString name = QFile::decodeName(item->d_name);
        struct stat st;
        if (matchesPattern(name, pattern) && ::fstatat(fd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            entries.append(makeEntry(name, st));
            if (name.contains(QChar::ReplacementCharacter) && encoded(name) != item->d_name)
                entries.last().nativeName = item->d_name;
        }
    }
    // "." and ".." come first, as the product's searches report them.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const bool aDot = isDotEntry(a.name);
        const bool bDot = isDotEntry(b.name);
        if (aDot != bDot)
            return aDot;
        return WinPath::lessCaseBlind(a.name, b.name);
    });
    return entries;
}

// The folder is named by the bytes of its path: a walk by the names as they
// are stored reaches folders no path string can carry.
std::optional<QList<Entry>> listMatching(const QByteArray& nativeFolder, const QString& pattern)
{
    DIR* dir = ::opendir(nativeFolder.constData());
    if (!dir) {
        // A folder that is not there holds no match; one that is there and
        // cannot be read may hold anything.
        struct stat st;
        if (::lstat(nativeFolder.constData(), &st) == 0)
            return std::nullopt;
        return QList<Entry>();
    }
    QList<Entry> entries = listOpen(dir, pattern);
    ::closedir(dir);
    return entries;
}

// Opens a folder by its name in an open parent (AT_FDCWD for a path) for a
// walk that never follows a link: a folder swapped for a link after its
// parent was listed fails to open (ELOOP) instead of leading the walk out.
DIR* openFolderAt(int parent, const char* name)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return dir;
}

// Copies the bytes from the position of one open file to its end into
// another. The kernel copies page by page without a round trip through this
// process, as cp does; unlike copy_file_range, sendfile never shares blocks
// with the source, so the copy is a copy on every file system. Where sendfile
// cannot copy between these files, through a buffer.
bool copyBytes(int in, int out)
{
    constexpr size_t Chunk = size_t(1) << 30;
    bool first = true;
    for (;;) {
        const ssize_t sent = ::sendfile(out, in, nullptr, Chunk);
        if (sent > 0) {
            first = false;
            continue;
        }
        if (sent == 0)
            return true;
        if (errno == EINTR)
            continue;
        if (!first || (errno != EINVAL && errno != ENOSYS))
            return false;
        break;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got == 0;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, buffer.constData() + done, got - done);
            if (put < 0 && errno != EINTR)
                return false;
            if (put > 0)
                done += put;
        }
    }
}

// Copies the source's bytes, mode and times into a new temporary file in the
// target's folder; its name, or nothing (errno set, no file left) on
// failure. Flushed on request, for a copy whose source is deleted next.
std::optional<QByteArray> copyToTemporary(
    const QString& nativeFrom, const struct stat& fromStat, const QString& nativeTo, bool flush)
{
    const int in = ::open(encoded(nativeFrom).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return std::nullopt;
    QByteArray temporary = encoded(nativeParent(nativeTo) + QStringLiteral("/.sorvane-copy-XXXXXX"));
    const int out = ::mkstemp(temporary.data());
    if (out < 0) {
        const int error = errno;
        ::close(in);
        errno = error;
        return std::nullopt;
    }
    bool ok = copyBytes(in, out);
    if (ok) {
        const timespec times[2] = { fromStat.st_atim, fromStat.st_mtim };
        ok = ::fchmod(out, fromStat.st_mode & 07777) == 0 && ::futimens(out, times) == 0
            && (!flush || flushData(out));
    }
    int error = errno;
    ::close(in);
    if (::close(out) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(temporary.constData());
        errno = error;
        return std::nullopt;
    }
    return temporary;
}

// Renames a copy's temporary into place, so a copy is never torn and
// replaces a read-only target as well; the temporary goes when it cannot.
bool placeTemporary(const QByteArray& temporary, const QString& nativeTo, bool overwrite)
{
    const QByteArray target = encoded(nativeTo);
    const bool placed = overwrite
        ? ::rename(temporary.constData(), target.constData()) == 0
        : ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0;
    if (!placed) {
        const int error = errno;
        ::unlink(temporary.constData());
        errno = error;
        return false;
    }
    return true;
}

// The checks of a copy, on the caller's side: the source is a file, and a
// target that is there may be replaced.
bool mayCopy(const QString& nativeFrom, struct stat& fromStat, const QString& nativeTo, bool overwrite)
{
    if (nativeFrom.isEmpty() || nativeTo.isEmpty() || !lstatPath(nativeFrom, fromStat)) {
        errno = ENOENT;
        return false;
    }
    if (!S_ISREG(fromStat.st_mode)) {
        errno = EISDIR;
        return false;
    }
    struct stat toStat;
    if (lstatPath(nativeTo, toStat)) {
        if (!overwrite || nativeTo == nativeFrom) {
            errno = EEXIST;
            return false;
        }
        if (S_ISDIR(toStat.st_mode)) {
            errno = EISDIR;
            return false;
        }
    }
    return true;
}

// How far a copy is flushed before it answers: not at all, its bytes, or its
// bytes and then its folder, which holds its name.
enum class Flush { None, Data, DataAndFolder };

bool copyNative(const QString& nativeFrom, const QString& nativeTo, bool overwrite, Flush flush)
{
    struct stat fromStat;
    if (!mayCopy(nativeFrom, fromStat, nativeTo, overwrite))
        return false;
    const std::optional<QByteArray> temporary
        = copyToTemporary(nativeFrom, fromStat, nativeTo, flush != Flush::None);
    if (!temporary)
        return false;
    if (!placeTemporary(*temporary, nativeTo, overwrite))
        return false;
    WinPath::noteCreated(nativeTo);
    return flush != Flush::DataAndFolder || flushFolder(nativeParent(nativeTo));
}

bool copyChecked(const QString& from, const QString& to, bool overwrite, Flush flush)
{
    return !injectFault(Operation::Copy)
        && copyNative(WinPath::toNative(from), WinPath::toNative(to), overwrite, flush);
}

} // namespace

bool hasWildcards(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?');
}

bool matchesPattern(const QString& name, const QString& pattern)
{
    // The patterns of whole listings match every name; a listing asks this
    // of each of them.
    if (pattern == u"*" || pattern == u"*.*")
        return true;
    return matchFrom(name, pattern);
}

QList<Entry> search(const QString& pattern)
{
    return trySearch(pattern).value_or(QList<Entry>());
}

std::optional<QList<Entry>> trySearch(const QString& pattern)
{
    const qsizetype separator = lastSeparator(pattern);
    const QString namePattern = pattern.mid(separator + 1);
    if (separator < 0 || namePattern.isEmpty())
        return QList<Entry>();
    const QString folder = WinPath::toNative(pattern.left(separator + 1));
    if (folder.isEmpty())
        return std::nullopt;
    if (hasWildcards(namePattern) || isDotEntry(namePattern))
        return listMatching(encoded(folder), namePattern);
    if (const std::optional<Entry> entry = stat(pattern))
        return QList<Entry> { *entry };
    return QList<Entry>();
}

std::optional<Entry> stat(const QString& path)
{
    const QString native = WinPath::toNative(path);
    struct stat st;
    if (native.isEmpty() || !lstatPath(native, st))
        return std::nullopt;
    return makeEntry(lastNativeName(native), st);
}

bool exists(const QString& path)
{
    return stat(path).has_value();
}

bool isFolder(const QString& path)
{
    const std::optional<Entry> entry = stat(path);
    return entry && entry->isFolder;
}

bool isFile(const QString& path)
{
    const std::optional<Entry> entry = stat(path);
    return entry && !entry->isFolder && !entry->isSymLink;
}

std::optional<FolderIdentity> folderIdentity(const QString& path)
{
    const QString native = WinPath::toNative(path);
    struct stat st;
    if (native.isEmpty() || ::stat(encoded(native).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return FolderIdentity { quint64(st.st_dev), quint64(st.st_ino) };
}

std::optional<Target> follow(const QString& folder, const Entry& entry)
{
    const QString nativeFolder = WinPath::toNative(folder);
    if (nativeFolder.isEmpty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    char* real = ::realpath((encoded(nativeFolder) + '/' + bytesOf(entry)).constData(), nullptr);
    if (!real)
        return std::nullopt;
    Target target { {}, QByteArray(real) };
    std::free(real);
    struct stat st;
    if (::stat(target.native.constData(), &st) != 0)
        return std::nullopt;
    target.entry = makeEntry(entry.name, st);
    target.entry.nativeName = entry.nativeName;
    return target;
}

namespace {

bool makeNativeFolder(const QString& native)
{
    if (::mkdir(encoded(native).constData(), 0777) == 0) {
        WinPath::noteCreated(native);
        return true;
    }
    const int error = errno;
    struct stat st;
    if (::stat(encoded(native).constData(), &st) == 0 && S_ISDIR(st.st_mode))
        return true;
    errno = error;
    return false;
}

} // namespace

bool makeFolder(const QString& path)
{
    const std::optional<QString> native = nativeToWrite(Operation::MakeFolder, path);
    return native && makeNativeFolder(*native);
}

namespace {

bool makeNativePath(const QString& native)
{
    // Up to the deepest folder that exists, then down again creating each.
    QStringList missing;
    QString folder = native;
    struct stat st;
    while (::stat(encoded(folder).constData(), &st) != 0 && folder != u"/") {
        missing.prepend(folder);
        folder = nativeParent(folder);
    }
    if (missing.isEmpty() && !S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    for (const QString& level : missing) {
        if (!makeNativeFolder(level))
            return false;
    }
    return true;
}

} // namespace

bool makePath(const QString& path)
{
    const std::optional<QString> native = nativeToWrite(Operation::MakeFolder, path);
    return native && makeNativePath(*native);
}

bool makeNewFolderTree(const QString& folder, const QStringList& below)
{
    const std::optional<QString> native = nativeToWrite(Operation::MakeFolder, folder);
    if (!native || !makeNativeFolder(*native))
        return false;
    bool made = true;
    for (const QString& name : below) {
        const QString level = *native + u'/' + QString(name).replace(u'\\', u'/');
        made = !injectFault(Operation::MakeFolder) && makeNativeFolder(level) && made;
    }
    return made;
}

std::optional<QString> makeTemporaryFolder(const QString& parent)
{
    const std::optional<QString> native = nativeToWrite(Operation::MakeFolder, parent);
    if (!native)
        return std::nullopt;
    QByteArray folder = encoded(*native + QStringLiteral("/.sorvane-copy-XXXXXX"));
    if (!::mkdtemp(folder.data()))
        return std::nullopt;
    // Made for the owner only; renamed into place, it gets a new folder's mode.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::chmod(folder.constData(), 0777 & ~mask) != 0) {
        const int error = errno;
        ::rmdir(folder.constData());
        errno = error;
        return std::nullopt;
    }
    const QString name = lastNativeName(QFile::decodeName(folder));
    WinPath::noteCreated(*native + u'/' + name);
    return WinPath::join(parent, name);
}

bool removeFile(const QString& path)
{
    struct stat st;
    const std::optional<QString> native = nativeOfExisting(Operation::Delete, path, st);
    if (!native)
        return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (::unlink(encoded(*native).constData()) != 0)
        return false;
    WinPath::noteRemoved(*native);
    return true;
}

bool removeEmptyFolder(const QString& path)
{
    struct stat st;
    const std::optional<QString> native = nativeOfExisting(Operation::Delete, path, st);
    if (!native)
        return false;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    if (::rmdir(encoded(*native).constData()) != 0)
        return false;
    WinPath::noteRemoved(*native);
    return true;
}

namespace {

bool removeTreeAt(int parent, const QByteArray& name, const QByteArray& path);

// Deletes what an open folder holds: its files, then each sub-folder's tree,
// each opened by its name in this folder.
bool removeContents(DIR* dir, const QByteArray& path)
{
    const int fd = ::dirfd(dir);
    QList<QByteArray> subFolders;
    for (const Entry& entry : listOpen(dir, QStringLiteral("*.*"))) {
        if (isDotEntry(entry.name))
            continue;
        const QByteArray name = bytesOf(entry);
        if (entry.isFolder) {
            subFolders.append(name);
            continue;
        }
        struct stat st;
        if (entry.readOnly
            && (injectFault(Operation::SetAttributes)
                || ::fstatat(fd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0
                || ::fchmodat(fd, name.constData(), (st.st_mode | S_IWUSR) & 07777, 0) != 0))
            return false;
        if (injectFault(Operation::Delete) || ::unlinkat(fd, name.constData(), 0) != 0)
            return false;
        WinPath::noteRemoved(QFile::decodeName(path + '/' + name));
    }
    for (const QByteArray& subFolder : std::as_const(subFolders)) {
        if (!removeTreeAt(fd, subFolder, path + '/' + subFolder))
            return false;
    }
    return true;
}

bool removeTreeAt(int parent, const QByteArray& name, const QByteArray& path)
{
    // An unreadable folder lists as empty here, and its removal fails.
    if (DIR* dir = openFolderAt(parent, name.constData())) {
        const bool emptied = removeContents(dir, path);
        const int error = errno;
        ::closedir(dir);
        errno = error;
        if (!emptied)
            return false;
    } else if (errno != EACCES) {
        return false;
    }
    if (injectFault(Operation::Delete) || ::unlinkat(parent, name.constData(), AT_REMOVEDIR) != 0)
        return false;
    WinPath::noteRemoved(QFile::decodeName(path));
    return true;
}

} // namespace

bool removeTree(const QString& folder)
{
    const QString native = WinPath::toNative(folder);
    struct stat st;
    if (native.isEmpty() || !lstatPath(native, st)) {
        errno = ENOENT;
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    return removeTreeAt(AT_FDCWD, encoded(native), encoded(native));
}

namespace {

// A rename on the disk, by the bytes of both paths, over the target only
// when asked. It cannot cross from one file system to another (EXDEV), nor
// can it in a test that keeps every folder on a disk of its own.
bool renameBytes(const QByteArray& from, const QByteArray& to, bool replace)
{
    const auto parentOf = [](const QByteArray& path) { return path.left(path.lastIndexOf('/')); };
    if (foldersOnSeparateDisks() && parentOf(from) != parentOf(to)) {
        errno = EXDEV;
        return false;
    }
    if ((replace ? ::rename(from.constData(), to.constData())
                 : ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE))
        != 0)
        return false;
    WinPath::noteRemoved(QFile::decodeName(from));
    WinPath::noteCreated(QFile::decodeName(to));
    return true;
}

bool renameNative(const QString& nativeFrom, const QString& nativeTo, bool replace)
{
    return renameBytes(encoded(nativeFrom), encoded(nativeTo), replace);
}

bool renameNoReplace(const QString& from, const QString& to)
{
    const QString nativeFrom = WinPath::toNative(from);
    QString nativeTo = WinPath::toNative(to);
    struct stat st;
    if (nativeFrom.isEmpty() || nativeTo.isEmpty() || !lstatPath(nativeFrom, st)) {
        errno = ENOENT;
        return false;
    }
    if (nativeTo == nativeFrom) {
        // The target names the source case-blind: a change of case only.
        const QStringList parts = WinPath::components(to);
        nativeTo = nativeParent(nativeFrom) + u'/' + (parts.isEmpty() ? QString() : parts.last());
        if (nativeTo == nativeFrom)
            return true;
    }
    return renameNative(nativeFrom, nativeTo, false);
}

} // namespace

bool rename(const QString& from, const QString& to)
{
    if (injectFault(Operation::Rename))
        return false;
    return renameNoReplace(from, to);
}

bool replaceFile(const QString& from, const QString& to)
{
    if (injectFault(Operation::Rename))
        return false;
    const QString nativeFrom = WinPath::toNative(from);
    const QString nativeTo = WinPath::toNative(to);
    struct stat st;
    if (nativeFrom.isEmpty() || nativeTo.isEmpty() || !lstatPath(nativeFrom, st)) {
        errno = ENOENT;
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (nativeTo == nativeFrom)
        return renameNoReplace(from, to);
    if (lstatPath(nativeTo, st) && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    return renameNative(nativeFrom, nativeTo, true);
}

namespace {

// A file's bytes reach the disk before a new name of it does.
bool flushFile(const QString& native)
{
    const int fd = ::open(encoded(native).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = flushData(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return flushed;
}

bool removeNativeFile(const QString& native)
{
    if (injectFault(Operation::Delete) || ::unlink(encoded(native).constData()) != 0)
        return false;
    WinPath::noteRemoved(native);
    return true;
}

// The rest of a move whose rename could not cross from one file system to
// the other: a copy under a temporary's name in the target folder, flushed,
// renamed into place (over the target only when asked), the folder flushed,
// and only then the source deleted. A copy that took no file's place goes
// again when a later step fails, so that the source is all there is, as
// before the move.
bool moveAcross(const QString& nativeFrom, const QString& nativeTo, bool replace)
{
    if (injectFault(Operation::Copy) || !copyNative(nativeFrom, nativeTo, replace, Flush::Data))
        return false;
    if (flushFolder(nativeParent(nativeTo)) && removeNativeFile(nativeFrom))
        return true;
    if (!replace) {
        const int error = errno;
        static_cast<void>(removeNativeFile(nativeTo)); // when it stays too, both hold the file
        errno = error;
    }
    return false;
}

// A move whose bytes and new name are on the disk when it answers true: the
// source's bytes are flushed, the rename made, then its folder flushed; the
// copy across file systems where the rename cannot be made.
bool moveDurably(const QString& nativeFrom, const QString& nativeTo, bool replace,
    const std::function<bool()>& renameInPlace)
{
    if (nativeFrom.isEmpty() || nativeTo.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    if (!flushFile(nativeFrom))
        return false;
    if (renameInPlace())
        return flushFolder(nativeParent(nativeTo));
    return errno == EXDEV && moveAcross(nativeFrom, nativeTo, replace);
}

} // namespace

bool replaceFileDurably(const QString& from, const QString& to)
{
    return moveDurably(
        WinPath::toNative(from), WinPath::toNative(to), true, [&] { return replaceFile(from, to); });
}

bool moveFile(const QString& from, const QString& to)
{
    return moveDurably(
        WinPath::toNative(from), WinPath::toNative(to), false, [&] { return rename(from, to); });
}

bool moveFileNamed(const QString& folder, const QString& name, const QString& to)
{
    const QString nativeFolder = WinPath::toNative(folder);
    const QString nativeFrom = nativeFolder.isEmpty() ? QString() : nativeFolder + u'/' + name;
    const QString nativeTo = WinPath::toNative(to);
    return moveDurably(nativeFrom, nativeTo, false,
        [&] { return !injectFault(Operation::Rename) && renameNative(nativeFrom, nativeTo, false); });
}

bool renameEntry(const QString& folder, const Entry& entry, const QString& toFolder)
{
    if (injectFault(Operation::Rename))
        return false;
    const QString nativeFolder = WinPath::toNative(folder);
    const QString nativeTo = WinPath::toNative(toFolder);
    if (nativeFolder.isEmpty() || nativeTo.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    return renameBytes(
        encoded(nativeFolder) + '/' + bytesOf(entry), encoded(nativeTo) + '/' + bytesOf(entry), false);
}

bool copyFile(const QString& from, const QString& to, bool overwrite)
{
    return copyChecked(from, to, overwrite, Flush::None);
}

bool copyFileDurably(const QString& from, const QString& to, bool overwrite)
{
    return copyChecked(from, to, overwrite, Flush::DataAndFolder);
}

bool copyFileFlushed(const QString& from, const QString& to, bool overwrite)
{
    return copyChecked(from, to, overwrite, Flush::Data);
}

bool syncFile(const QString& path)
{
    const QString native = WinPath::toNative(path);
    if (native.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    return flushFile(native);
}

bool syncFolder(const QString& folder)
{
    const QString native = WinPath::toNative(folder);
    if (native.isEmpty()) {
        errno = ENOENT;
        return false;
    }
    return flushFolder(native);
}

struct PendingCopy::Work {
    QString nativeTo;
    std::thread thread;
    std::optional<QByteArray> temporary; // the copy, once complete
    int error = 0;

    void wait()
    {
        if (thread.joinable())
            thread.join();
    }
};

PendingCopy::PendingCopy(const QString& from, const QString& to)
    : m_work(std::make_unique<Work>())
{
    if (injectFault(Operation::Copy)) {
        m_work->error = errno;
        return;
    }
    const QString nativeFrom = WinPath::toNative(from);
    m_work->nativeTo = WinPath::toNative(to);
    struct stat fromStat;
    if (!mayCopy(nativeFrom, fromStat, m_work->nativeTo, true)) {
        m_work->error = errno;
        return;
    }
    // The worker touches only its own fields and native paths; the resolver's
    // cache is kept on the caller's thread, in commit().
    Work* work = m_work.get();
    work->thread = std::thread([work, nativeFrom, fromStat] {
        work->temporary = copyToTemporary(nativeFrom, fromStat, work->nativeTo, false);
        work->error = errno;
    });
}

PendingCopy::~PendingCopy()
{
    discard();
}

void PendingCopy::discard()
{
    m_work->wait();
    if (const std::optional<QByteArray> temporary = std::exchange(m_work->temporary, std::nullopt))
        ::unlink(temporary->constData());
}

bool PendingCopy::commit()
{
    m_work->wait();
    const std::optional<QByteArray> temporary = std::exchange(m_work->temporary, std::nullopt);
    if (!temporary) {
        errno = m_work->error;
        return false;
    }
    if (!placeTemporary(*temporary, m_work->nativeTo, true))
        return false;
    WinPath::noteCreated(m_work->nativeTo);
    return true;
}

bool setReadOnly(const QString& path, bool readOnly)
{
    struct stat st;
    const std::optional<QString> native = nativeOfExisting(Operation::SetAttributes, path, st);
    if (!native)
        return false;
    // chmod would change a link's target; a link has no bit of its own.
    if (S_ISLNK(st.st_mode)) {
        errno = EPERM;
        return false;
    }
    const mode_t mode = readOnly ? (st.st_mode & ~S_IWUSR) : (st.st_mode | S_IWUSR);
    // A chmod that changes nothing would still stamp the file as changed,
    // and readers that cache what a file holds would read it again.
    if (mode == st.st_mode)
        return true;
    return ::chmod(encoded(*native).constData(), mode & 07777) == 0;
}

bool forceRemove(const QString& path)
{
    return setReadOnly(path, false) && removeFile(path);
}

QStringList removeFilesIn(const QString& folder, const QStringList& names)
{
    const QString native = WinPath::toNative(folder);
    DIR* dir = native.isEmpty() ? nullptr : ::opendir(encoded(native).constData());
    if (!dir)
        return {};
    const int fd = ::dirfd(dir);
    QSet<QString> files;
    while (const dirent* item = ::readdir(dir)) {
        unsigned char type = item->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            type = ::fstatat(fd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) ? DT_DIR
                                                                                                     : DT_REG;
        }
        if (type != DT_DIR)
            files.insert(QFile::decodeName(item->d_name));
    }
    // By case fold, the name that comes first case-blind, as a path lookup
    // finds it; made only when a name is not there exactly.
    QHash<QString, QString> byFold;
    const auto caseBlind = [&](const QString& name) {
        if (byFold.isEmpty()) {
            for (const QString& file : std::as_const(files)) {
                QString& first = byFold[WinPath::foldCase(file)];
                if (first.isEmpty() || WinPath::lessCaseBlind(file, first))
                    first = file;
            }
        }
        return byFold.value(WinPath::foldCase(name));
    };
    QStringList failed;
    QStringList removed;
    for (const QString& name : names) {
        const QString onDisk = files.contains(name) ? name : caseBlind(name);
        if (onDisk.isEmpty() || !files.contains(onDisk))
            continue;
        if (injectFault(Operation::Delete) || ::unlinkat(fd, encoded(onDisk).constData(), 0) != 0) {
            failed.append(name);
            continue;
        }
        files.remove(onDisk);
        removed.append(onDisk);
    }
    ::closedir(dir);
    WinPath::noteFilesRemoved(native, removed);
    return failed;
}

std::optional<QString> archiveOfTemporary(const QString& name)
{
    constexpr qsizetype Random = 6;
    const qsizetype dot = name.size() - Random - 1;
    if (dot < 1 || name[dot] != u'.' || !std::all_of(name.cbegin() + dot + 1, name.cend(), [](QChar c) {
            return c.unicode() < 0x80 && c.isLetterOrNumber();
        }))
        return std::nullopt;
    return name.first(dot);
}

namespace {

// A packed route's archive is built as "SVPacked-<name>.tmp".
constexpr char PackedPrefix[] = "SVPacked-";

bool isPackedArchiveTemporary(const QString& name)
{
    const std::optional<QString> archive = archiveOfTemporary(name);
    return archive && archive->startsWith(QLatin1String(PackedPrefix))
        && archive->endsWith(QLatin1String(".tmp"));
}

// The first test of a name the folder sweep reads, before it decodes it.
bool mayBeTemporary(const char* name)
{
    return name[0] == '.' || std::strncmp(name, PackedPrefix, sizeof PackedPrefix - 1) == 0;
}

} // namespace

bool isTemporaryName(const QString& name)
{
    return name.startsWith(QLatin1String(".sorvane-copy-"))
        || name.startsWith(QLatin1String(".sorvane-write-"))
        || (name.startsWith(QLatin1String(".~unzip")) && name.endsWith(QLatin1String(".tmp")))
        || name.startsWith(QLatin1String(".sorvane-rebuild.zip")) || isPackedArchiveTemporary(name);
}

namespace {

// Sweeps an open folder, and, when recursive, each sub-folder opened by its
// name in it.
int removeTemporariesIn(DIR* dir, const QString& native, bool recursive)
{
    const int fd = ::dirfd(dir);
    int stayed = 0;
    QList<QByteArray> below;
    QList<QByteArray> temporaryFolders;
    QStringList removed;
    while (const dirent* item = ::readdir(dir)) {
        const char* name = item->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        unsigned char type = item->d_type;
        struct stat st;
        if (type == DT_UNKNOWN && ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_LNK;
        const bool temporary = (type == DT_REG || type == DT_DIR) && mayBeTemporary(name)
            && isTemporaryName(QFile::decodeName(name));
        if (type == DT_DIR && temporary)
            temporaryFolders.append(QByteArray(name));
        else if (type == DT_DIR && recursive)
            below.append(QByteArray(name));
        if (type != DT_REG || !temporary)
            continue;
        if (injectFault(Operation::Delete) || ::unlinkat(fd, name, 0) != 0)
            ++stayed;
        else
            removed.append(native + u'/' + QFile::decodeName(name));
    }
    for (const QString& path : removed)
        WinPath::noteRemoved(path);
    for (const QByteArray& name : std::as_const(temporaryFolders)) {
        if (!removeTreeAt(fd, name, encoded(native + u'/') + name))
            ++stayed;
    }
    // A sub-folder that cannot be opened, or is a link by now, holds nothing
    // of this tree's.
    for (const QByteArray& name : std::as_const(below)) {
        if (DIR* sub = openFolderAt(fd, name.constData())) {
            stayed += removeTemporariesIn(sub, native + u'/' + QFile::decodeName(name), true);
            ::closedir(sub);
        }
    }
    return stayed;
}

} // namespace

int removeTemporaryFiles(const QString& folder, bool recursive)
{
    const QString native = WinPath::toNative(folder);
    DIR* dir = native.isEmpty() ? nullptr : ::opendir(encoded(native).constData());
    if (!dir)
        return 0;
    const int stayed = removeTemporariesIn(dir, native, recursive);
    ::closedir(dir);
    return stayed;
}

namespace {

// The native path of a regular file to read, a link to one followed; empty,
// errno telling why, for anything else.
QString regularFileToRead(const QString& path)
{
    const QString native = WinPath::toNative(path);
    struct stat st;
    if (native.isEmpty() || ::stat(encoded(native).constData(), &st) != 0) {
        errno = ENOENT;
        return {};
    }
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return {};
    }
    // A named pipe or a device would block the read, or never end it.
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return {};
    }
    return native;
}

} // namespace

std::optional<QByteArray> readFile(const QString& path)
{
    const QString native = regularFileToRead(path);
    QFile file(native);
    if (native.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool readInPieces(
    const QString& path, qint64 pieceSize, const std::function<void(QByteArrayView piece)>& take)
{
    const QString native = regularFileToRead(path);
    QFile file(native);
    if (native.isEmpty() || pieceSize <= 0 || !file.open(QIODevice::ReadOnly))
        return false;
    // A small file takes a buffer of its own size, not a whole piece.
    QByteArray piece(qBound<qint64>(1, file.size(), pieceSize), Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        take(QByteArrayView(piece.constData(), read));
    }
}

namespace {

// A file created for the program gets what the umask leaves of rw for all,
// as any new file does; a replaced file keeps its own mode.
mode_t modeFor(const QString& nativeTarget)
{
    struct stat st;
    if (::stat(encoded(nativeTarget).constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A file's new bytes, written beside it and not yet in its place.
struct StagedFile {
    QString native;
    QByteArray temporary;
    int fd = -1; // open until the bytes are flushed
    qint64 size = 0;
};

// The bytes go into a temporary file beside the target, every write checked;
// the file stays open for its flush.
std::optional<StagedFile> stage(const QString& path, const QByteArray& bytes)
{
    const std::optional<QString> native = nativeToWrite(Operation::Write, path);
    if (!native)
        return std::nullopt;
    if (!makeNativePath(nativeParent(*native)))
        return std::nullopt;
    struct stat st;
    if (::stat(encoded(*native).constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return std::nullopt;
    }
    StagedFile staged { *native, encoded(nativeParent(*native) + QStringLiteral("/.sorvane-write-XXXXXX")),
        -1, bytes.size() };
    staged.fd = ::mkstemp(staged.temporary.data());
    if (staged.fd < 0)
        return std::nullopt;
    if (!FileDescriptor::writeAll(staged.fd, bytes) || ::fchmod(staged.fd, modeFor(*native)) != 0) {
        const int error = errno;
        ::close(staged.fd);
        ::unlink(staged.temporary.constData());
        errno = error;
        return std::nullopt;
    }
    return staged;
}

// Synced, its size checked, closed: only then may it replace the old file.
bool complete(StagedFile& staged)
{
    struct stat st;
    bool ok = flushData(staged.fd) && ::fstat(staged.fd, &st) == 0;
    if (ok && st.st_size != staged.size) {
        errno = EIO;
        ok = false;
    }
    int error = errno;
    if (::close(staged.fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    staged.fd = -1;
    errno = error;
    return ok;
}

void discard(std::vector<StagedFile>& staged, std::size_t from)
{
    const int error = errno;
    for (std::size_t i = from; i < staged.size(); ++i) {
        if (staged[i].fd >= 0)
            ::close(staged[i].fd);
        ::unlink(staged[i].temporary.constData());
    }
    errno = error;
}

// A full disk leaves every old file as it was and says so (QSaveFile in
// Qt 6.4 renamed an empty temporary over the file when its writes had
// failed). All files are written before the first is flushed: a file made
// right after a flush waits for the disk's journal. The folders are synced
// once, after the renames.
bool writeWhole(const QList<FileContents>& files)
{
    std::vector<StagedFile> staged;
    for (const FileContents& file : files) {
        std::optional<StagedFile> one = stage(file.path, file.bytes);
        if (!one) {
            discard(staged, 0);
            return false;
        }
        staged.push_back(std::move(*one));
    }
    for (StagedFile& file : staged) {
        if (!complete(file)) {
            discard(staged, 0);
            return false;
        }
    }
    QStringList folders;
    for (std::size_t i = 0; i < staged.size(); ++i) {
        // rename(2) replaces the target in one step, a read-only one too.
        if (::rename(staged[i].temporary.constData(), encoded(staged[i].native).constData()) != 0) {
            discard(staged, i);
            return false;
        }
        WinPath::noteCreated(staged[i].native);
        if (!folders.contains(nativeParent(staged[i].native)))
            folders.append(nativeParent(staged[i].native));
    }
    return std::all_of(folders.cbegin(), folders.cend(), flushFolder);
}

} // namespace

bool writeFile(const QString& path, const QByteArray& bytes)
{
    return writeWhole({ { path, bytes } });
}

bool writeFiles(const QList<FileContents>& files)
{
    return writeWhole(files);
}

// Rewritten in place: a new file costs the disk an inode, which on a busy
// disk takes longer than writing the whole record.
bool writeRecord(const QString& path, const QByteArray& bytes)
{
    const std::optional<QString> native = nativeToWrite(Operation::Write, path);
    if (!native || !makeNativePath(nativeParent(*native)))
        return false;
    const int fd = ::open(encoded(*native).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool written = FileDescriptor::writeAll(fd, bytes);
    int error = errno;
    if (::close(fd) != 0 && written) {
        error = errno;
        written = false;
    }
    WinPath::noteCreated(*native);
    errno = error;
    return written;
}

bool appendFile(const QString& path, const QByteArray& bytes)
{
    const std::optional<QString> native = nativeToWrite(Operation::Write, path);
    if (!native)
        return false;
    QFile file(*native);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size()
        || !file.flush()) {
        errno = EIO;
        return false;
    }
    file.close();
    WinPath::noteCreated(*native);
    return true;
}

} // namespace FileSystem
