/*
 * Turns the recorded add and exclude specs into a list of members and writes them as one deflated
 * zip through libzip. plan() expands wildcard specs by walking folder trees, resolves single-file
 * specs to regular files, drops whatever an exclusion covers and names single files together
 * through namesOfSingleFiles. createZip() hands that list to write(), which queues each file with
 * libzip and leaves the reading and compressing to zip_close(), while progressChanged() reports
 * the current file. fail() turns libzip's error into a message, and checkArchive() reopens the
 * result to compare its names and CRCs against m_stored.
 */
#include "core/common/ZipWriter.h"

#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/WinPath.h"
#include "core/common/ZipHandle.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

// One regular file that walkTree found, with its path relative to the folder where the walk
// started.
struct FoundFile {
    QString native;
    QString relative; // "/" between folders
};

// The walk recurses depth-first and applies the pattern only to file names, never to folder names,
// so every sub-folder is entered whatever the pattern is.
void walkTree(
    const QString& folderNative, const QString& relative, const QString& pattern, QList<FoundFile>& found)
{
    for (const FileSystem::Entry& entry : FileSystem::search(folderNative + QStringLiteral("/*"))) {
        if ((!entry.isFolder && !entry.isRegular) || entry.name == QLatin1String(".")
            || entry.name == QLatin1String(".."))
            continue;
        const QString native = folderNative + QLatin1Char('/') + entry.name;
        // The relative path starts empty at the walked folder, so file "a.t" in its sub-folder
        // "TILES" gives "TILES/a.t".
        const QString path = relative.isEmpty() ? entry.name : relative + QLatin1Char('/') + entry.name;
        if (entry.isFolder)
            walkTree(native, path, pattern, found);
        else if (FileSystem::matchesPattern(entry.name, pattern))
            found.append({ native, path });
    }
}

struct Exclusion {
    QString folderNative;
    QString pattern;

    bool covers(const QString& native) const
    {
        // The trailing "/" keeps a file in "/x/ab" from counting as below "/x/a"; a file at any
        // depth below the folder is covered when its own name matches.
        return native.startsWith(folderNative + QLatin1Char('/'))
            && FileSystem::matchesPattern(WinPath::fileName(native), pattern);
    }
};

// Files named one by one keep their folders below the parent of the deepest
// folder that holds them all.
QStringList namesOfSingleFiles(const QList<QStringList>& paths)
{
    // common starts at the first path's folder count (its components minus the file name), then
    // shrinks to the shortest folder count and to the first folder that differs case-blind. With
    // {"X","R","TILES","a"} and {"X","R","b"}, it goes from 3 to 2, because the second path has
    // only two folders.
    qsizetype common = paths.isEmpty() ? 0 : paths.first().size() - 1;
    for (const QStringList& path : paths) {
        common = std::min(common, path.size() - 1);
        for (qsizetype i = 0; i < common; ++i) {
            if (path[i].compare(paths.first()[i], Qt::CaseInsensitive) != 0) {
                common = i;
                break;
            }
        }
    }
    QStringList names;
    for (const QStringList& path : paths)
        names.append(path.mid(std::max<qsizetype>(0, common - 1)).join(QLatin1Char('/')));
    return names;
}

// The native path of a regular file named one by one, or nothing: a pipe
// would hold the write up until something writes into it. Such
// files mostly share their folders, so each folder is resolved once and a
// file under its exact name costs one lstat; a name in other letters than on
// disk takes the resolver's case-blind way.
std::optional<QString> nativeFileOf(const QString& spec, QHash<QString, QString>& folders)
{
    const QString parent = WinPath::parentOf(spec);
    auto folder = folders.constFind(parent);
    // An unresolvable parent is cached as an empty string too, so it is not resolved again; its
    // files then go straight to the whole-spec resolution.
    if (folder == folders.cend())
        folder = folders.insert(parent, WinPath::toNative(parent));
    QString native = folder->isEmpty() ? QString() : *folder + u'/' + WinPath::fileName(spec);
    struct stat st;
    // lstat does not follow a link, so a symbolic link fails S_ISREG below and is left out.
    if (native.isEmpty() || ::lstat(QFile::encodeName(native).constData(), &st) != 0) {
        native = WinPath::toNative(spec);
        if (native.isEmpty() || ::lstat(QFile::encodeName(native).constData(), &st) != 0)
            return std::nullopt;
    }
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return native;
}

bool isRegularFile(const QByteArray& native)
{
    struct stat st;
    // This check is used for addFile's raw bytes, which skip name resolution but must still be a
    // regular file and not a link.
    return ::lstat(native.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// libzip names no file when one it was to store cannot be opened; the first
// of them that cannot is the one to tell the user about.
const QString* firstUnreadable(const auto& members)
{
    for (const auto& member : members) {
        // Non-blocking, so that a named pipe cannot hold the check up.
        const int fd = ::open(member.native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return &member.shownPath;
        ::close(fd);
    }
    return nullptr;
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Reads an entry to its end, where libzip checks its CRC.
bool readsToItsEnd(zip_t* archive, zip_uint64_t index, QByteArray& buffer)
{
    zip_file_t* entry = zip_fopen_index(archive, index, 0);
    if (!entry)
        return false;
    zip_int64_t read = 0;
    do
        read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
    while (read > 0);
    // Success needs zip_fread to stop at 0 rather than -1, and zip_fclose to report no error.
    return zip_fclose(entry) == 0 && read == 0;
}

const QByteArray& emptyZip()
{
    // An end-of-central-directory record and nothing else: libzip writes no
    // file at all for an archive without entries.
    static const QByteArray bytes = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
    // The four signature bytes and eighteen zero bytes make a 22-byte record with no entries and
    // no comment.
    return bytes;
}

} // namespace

void ZipWriter::clearSpecs()
{
    m_addSpecs.clear();
    // The native paths go with the add specs: plan() looks them up by spec text.
    m_nativeOfSpec.clear();
    m_excludeSpecs.clear();
}

void ZipWriter::addFiles(const QString& spec)
{
    m_addSpecs.append(spec);
}

void ZipWriter::addFile(const QString& spec, const QByteArray& native)
{
    m_addSpecs.append(spec);
    m_nativeOfSpec.insert(spec, native);
}

void ZipWriter::excludeFiles(const QString& spec)
{
    m_excludeSpecs.append(spec);
}

QList<ZipWriter::Member> ZipWriter::plan() const
{
    QList<Exclusion> exclusions;
    for (const QString& spec : m_excludeSpecs) {
        const QString folderNative = WinPath::toNative(WinPath::parentOf(spec));
        // An exclusion whose folder does not resolve is dropped, since no file on disk can lie
        // below it.
        if (!folderNative.isEmpty())
            exclusions.append({ folderNative, WinPath::fileName(spec) });
    }
    const auto isExcluded = [&exclusions](const QString& native) {
        return std::any_of(exclusions.cbegin(), exclusions.cend(),
            [&native](const Exclusion& exclusion) { return exclusion.covers(native); });
    };

    QList<Member> members;
    QList<Member> singles;
    QList<QStringList> singlePaths;
    QHash<QString, QString> singleFolders;
    for (const QString& spec : m_addSpecs) {
        const QString pattern = WinPath::fileName(spec);
        // A wildcard in the last component selects a tree walk; any other spec names a single
        // file.
        if (FileSystem::hasWildcards(pattern)) {
            const QString folder = WinPath::parentOf(spec);
            const QString folderNative = WinPath::toNative(folder);
            QList<FoundFile> found;
            if (!folderNative.isEmpty())
                walkTree(folderNative, QString(), pattern, found);
            for (const FoundFile& file : found) {
                if (!isExcluded(file.native)) {
                    const QString shown = WinPath::join(
                        folder, QString(file.relative).replace(QLatin1Char('/'), QLatin1Char('\\')));
                    // A walked file's entry name is its path relative to the spec's folder, so
                    // that folder itself is not part of the name.
                    members.append({ QFile::encodeName(file.native), file.relative, shown });
                }
            }
            continue;
        }
        std::optional<QByteArray> native;
        if (const auto given = m_nativeOfSpec.constFind(spec); given != m_nativeOfSpec.cend()) {
            // Raw bytes from addFile are decoded only to compare them with the exclusions' native
            // paths.
            if (isRegularFile(*given) && !isExcluded(QFile::decodeName(*given)))
                native = *given;
        } else if (const std::optional<QString> found = nativeFileOf(spec, singleFolders);
                   found && !isExcluded(*found)) {
            native = QFile::encodeName(*found);
        }
        if (native) {
            // The entry name stays empty until every single-file spec is known, because names
            // depend on all of them together.
            singles.append({ *native, QString(), spec });
            singlePaths.append(WinPath::components(spec));
        }
    }
    const QStringList names = namesOfSingleFiles(singlePaths);
    // names[i] belongs to singles[i] because both lists were filled together; single files always
    // follow every walked file, whatever the spec order.
    for (qsizetype i = 0; i < singles.size(); ++i) {
        singles[i].entryName = names[i];
        members.append(singles[i]);
    }
    return members;
}

bool ZipWriter::createZip()
{
    m_currentFile.clear();
    m_error.clear();
    m_stored.clear();
    // Everything is reset first, so after a failure storedCount() is 0 and no stale file name
    // remains.
    setProgress(0);
    const QList<Member> members = plan();
    const bool written = write(members);
    m_currentFile.clear();
    if (written) {
        // m_stored is filled only on success, and it is the list checkArchive() compares the
        // archive against.
        for (const Member& member : members)
            m_stored.append(member.entryName);
        setProgress(100);
    }
    return written;
}

bool ZipWriter::write(const QList<Member>& members)
{
    if (members.isEmpty()) {
        if (FileSystem::writeFile(m_outputFile, emptyZip()))
            return true;
        // The message comes from errno as writeFile left it.
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }

    const QString outputNative = WinPath::toNative(m_outputFile);
    int errorCode = 0;
    // Each earlier test skips zip_open, which leaves errorCode at 0 so that errno supplies the
    // message below.
    zip_t* archive = outputNative.isEmpty() || FileSystem::injectFault(FileSystem::Operation::Write)
            || !FileSystem::makePath(WinPath::parentOf(m_outputFile))
        ? nullptr
        : zip_open(QFile::encodeName(outputNative).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
    if (!archive) {
        m_error = errorCode ? zipErrorText(errorCode) : QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    for (const Member& member : members) {
        // Start 0 and length -1 select the whole file; it is only opened inside zip_close(), which
        // is why an unreadable file shows up as a close error.
        zip_source_t* source = zip_source_file(archive, member.native.constData(), 0, -1);
        const zip_int64_t index = source ? zip_file_add(archive, member.entryName.toUtf8().constData(),
                                      source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE)
                                         : -1;
        // If zip_file_add fails, the source is still the caller's to free; if zip_source_file
        // failed, there is nothing to free.
        if (index < 0 && source)
            zip_source_free(source);
        if (index < 0
            || zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, CompressionLevel) < 0) {
            fail(archive, members);
            return false;
        }
    }

    // libzip reads and compresses every file inside zip_close().
    m_writing = &members;
    zip_register_progress_callback_with_state(archive, 0.01, &ZipWriter::progressChanged, nullptr, this);
    const bool written = zip_close(archive) == 0;
    m_writing = nullptr;
    // A failed zip_close() leaves the archive open; fail() discards it.
    if (!written) {
        fail(archive, members);
        return false;
    }
    WinPath::noteCreated(outputNative);
    return true;
}

void ZipWriter::fail(zip_t* archive, const QList<Member>& members)
{
    const int code = zip_error_code_zip(zip_get_error(archive));
    // Only open and read errors point at an input file, and to find which one, the members are
    // opened again one by one.
    const QString* unreadable
        = code == ZIP_ER_OPEN || code == ZIP_ER_READ ? firstUnreadable(members) : nullptr;
    m_error = unreadable ? QStringLiteral("cannot read ") + *unreadable
                         : QString::fromLocal8Bit(zip_strerror(archive));
    zip_discard(archive);
}

bool ZipWriter::checkArchive()
{
    const QString native = WinPath::toNative(m_outputFile);
    const ZipHandle archive = native.isEmpty() ? nullptr : ZipFile::openForReading(native);
    if (!archive) {
        m_error = QStringLiteral("the new archive cannot be read back");
        return false;
    }
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    QStringList names;
    for (zip_int64_t index = 0; index < count; ++index)
        names.append(QString::fromUtf8(zip_get_name(archive.get(), zip_uint64_t(index), 0)));
    // Both lists are sorted, so entry order does not matter, but each name must appear as often as
    // it was stored.
    QStringList expected = m_stored;
    names.sort();
    expected.sort();
    if (names != expected) {
        m_error
            = QStringLiteral("the new archive holds %1 files instead of %2").arg(count).arg(expected.size());
        return false;
    }
    // One 64 KiB buffer serves every entry; its contents are thrown away, since only reaching each
    // entry's end matters.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (zip_int64_t index = 0; index < count; ++index) {
        if (!readsToItsEnd(archive.get(), zip_uint64_t(index), buffer)) {
            m_error = QStringLiteral("the new archive's ")
                + QString::fromUtf8(zip_get_name(archive.get(), zip_uint64_t(index), 0))
                + QStringLiteral(" is damaged");
            return false;
        }
    }
    return true;
}

void ZipWriter::progressChanged(zip_t*, double fraction, void* writer)
{
    auto* self = static_cast<ZipWriter*>(writer);
    const QList<Member>& members = *self->m_writing;
    const qsizetype index
        = std::clamp<qsizetype>(qsizetype(fraction * double(members.size())), 0, members.size() - 1);
    self->m_currentFile = members[index].shownPath;
    self->setProgress(std::clamp(int(fraction * 100.0), 0, 100));
}
