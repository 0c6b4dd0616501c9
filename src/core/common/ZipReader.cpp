#include "core/common/ZipReader.h"

#include "core/common/FileDescriptor.h"
#include "core/common/FileSystem.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/ReadStamp.h"
#include "core/common/WinPath.h"
#include "core/common/ZipCentralDirectory.h"
#include "core/common/ZipHandle.h"
#include "core/common/ZipTargetTree.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Entries are copied through this buffer, so memory does not grow with them.
constexpr std::size_t CopyBufferSize = 256 * 1024;
constexpr int TemporaryNameAttempts = 16;

enum class Outcome { Skipped, Written, Failed };

// Counts the outcome of the entry at this index; true when it failed.
bool tally(Outcome outcome, zip_uint64_t index, ZipReader::ExtractResult& result)
{
    result.written += outcome == Outcome::Written ? 1 : 0;
    if (outcome != Outcome::Failed)
        return false;
    ++result.failed;
    result.failedEntries.append(int(index));
    return true;
}

// One run of extract(): the archive, where its entries go and the scratch
// state shared by the entries.
class Extraction {
public:
    Extraction(zip_t* archive, const QString& extractFolder, const QString& baseNative, bool useFolderNames)
        : m_archive(archive)
        , m_extractFolder(extractFolder)
        , m_useFolderNames(useFolderNames)
        , m_tree(baseNative)
        , m_buffer(CopyBufferSize)
    {
    }

    Outcome entry(zip_uint64_t index, const QString& path, bool namedWithNul)
    {
        const bool isFolderEntry = path.endsWith(QLatin1Char('\\'));
        if (namedWithNul || ZipEntries::isSymbolicLink(m_archive, index)
            || !WinPath::safeJoin(m_extractFolder, path))
            return Outcome::Failed;
        QStringList names = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
        names.removeAll(QStringLiteral("."));
        if (isFolderEntry) {
            if (!m_useFolderNames)
                return Outcome::Skipped;
            return m_tree.folder(names) ? Outcome::Skipped : Outcome::Failed;
        }

        const QString name = names.takeLast();
        const auto folder = m_tree.folder(m_useFolderNames ? names : QStringList());
        const auto target = folder ? m_tree.file(*folder, name) : std::nullopt;
        if (!target || !write(index, *folder, *target))
            return Outcome::Failed;
        m_tree.fileWritten(*folder, name);
        WinPath::noteCreated(*target);
        return Outcome::Written;
    }

private:
    // The entry is read to its end, where libzip checks its CRC, before it
    // replaces anything: a damaged entry leaves no file behind. The
    // temporary is written through its descriptor, with no status call
    // beside the writes: a load writes tens of thousands of them.
    bool write(zip_uint64_t index, const QString& folder, const QString& target)
    {
        if (FileSystem::injectFault(FileSystem::Operation::Write))
            return false;
        zip_file_t* entry = zip_fopen_index(m_archive, index, 0);
        if (!entry)
            return false;
        QByteArray temporary;
        const int fd = openTemporary(folder, temporary);
        if (fd < 0) {
            zip_fclose(entry);
            return false;
        }
        bool copied = true;
        for (;;) {
            const zip_int64_t read = zip_fread(entry, m_buffer.data(), m_buffer.size());
            if (read <= 0) {
                copied = read == 0;
                break;
            }
            if (!FileDescriptor::writeAll(fd, QByteArrayView(m_buffer.data(), read))) {
                copied = false;
                break;
            }
        }
        copied = zip_fclose(entry) == 0 && copied;

        zip_stat_t stat;
        if (copied && zip_stat_index(m_archive, index, 0, &stat) == 0 && (stat.valid & ZIP_STAT_MTIME)) {
            // The stamp is the archive's courtesy, which nothing relies on: a
            // disk that refuses it (some network and FAT mounts) keeps the
            // entry all the same.
            const timespec times[2] = { { 0, UTIME_OMIT }, { stat.mtime, 0 } };
            static_cast<void>(::futimens(fd, times));
        }
        copied = ::close(fd) == 0 && copied;
        // rename(2) replaces the target in one step, a read-only one too.
        const bool placed
            = copied && std::rename(temporary.constData(), QFile::encodeName(target).constData()) == 0;
        if (!placed)
            ::unlink(temporary.constData());
        return placed;
    }

    // FileSystem::isTemporaryName knows these names, so that a load can
    // clear what a killed one left. The descriptor, and the name's bytes in
    // `name`; -1 when no name could be taken.
    int openTemporary(const QString& folder, QByteArray& name)
    {
        for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
            name = QFile::encodeName(folder + QStringLiteral("/.~unzip%1.tmp").arg(m_temporarySerial++));
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0)
                return fd;
        }
        return -1;
    }

    zip_t* m_archive;
    const QString& m_extractFolder;
    bool m_useFolderNames;
    ZipTargetTree m_tree;
    std::vector<char> m_buffer;
    int m_temporarySerial = 0;
};

// The archive read last, open, with its directory, while that file is
// unchanged: the import reads one route zip's directory in every phase and
// then extracts from it, and libzip takes tens of milliseconds to open a zip
// of 20,000 entries.
struct DirectoryCache {
    QString archive;
    ReadStamp stamp;
    QStringList entries;
    std::shared_ptr<const OpenZip> opened;
    // libzip's open of an archive listed by our own reading, started on
    // another thread when it was listed; whoever replaces the cache waits
    // for it (the future's end joins the thread).
    std::shared_ptr<std::future<ZipHandle>> opening;
};

DirectoryCache& lastDirectoryRead()
{
    static DirectoryCache cache;
    return cache;
}

bool listedLast(const QString& archive)
{
    const DirectoryCache& cache = lastDirectoryRead();
    return !archive.isEmpty() && cache.archive == archive && cache.stamp.unchanged(archive);
}

QStringList storedPaths(zip_t* archive)
{
    QStringList paths;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    paths.reserve(count);
    for (zip_int64_t i = 0; i < count; ++i)
        paths.append(ZipEntries::storedPath(archive, zip_uint64_t(i)));
    return paths;
}

// The names of a plain zip by our own reading of its directory; nothing where
// only libzip can say what they are.
std::optional<QStringList> plainPathsOf(const QString& nativePath)
{
    QFile file(nativePath);
    if (nativePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<ZipCentralDirectory> directory = ZipCentralDirectory::locate(file);
    if (!directory || directory->stubLength() != 0)
        return std::nullopt;
    return directory->plainPaths(file);
}

// An archive libzip opened becomes the cache, with the names libzip gives;
// null, the cache emptied, when libzip could not open it.
std::shared_ptr<const OpenZip> cacheOpened(
    const QString& archive, const ReadStamp& stamp, std::optional<OpenZip> opened)
{
    DirectoryCache& cache = lastDirectoryRead();
    if (!opened) {
        cache = {};
        return nullptr;
    }
    QStringList paths = storedPaths(opened->archive.get());
    cache
        = { archive, stamp, std::move(paths), std::make_shared<const OpenZip>(std::move(*opened)), nullptr };
    return cache.opened;
}

// The archive opened by libzip into the cache, with its entries; null when
// libzip cannot read it. Names our own reading listed are kept while libzip
// counts as many entries; where it counts otherwise, libzip lists them again.
std::shared_ptr<const OpenZip> openIntoCache(const QString& archive)
{
    DirectoryCache& cache = lastDirectoryRead();
    const QString native = WinPath::toNative(archive);
    if (listedLast(archive)) {
        if (cache.opened)
            return cache.opened;
        ZipHandle opened = cache.opening ? cache.opening->get()
            : native.isEmpty()           ? nullptr
                                         : ZipFile::openForReading(native);
        cache.opening.reset();
        if (!opened) {
            cache = {};
            return nullptr;
        }
        if (zip_get_num_entries(opened.get(), 0) == cache.entries.size()) {
            cache.opened = std::make_shared<const OpenZip>(OpenZip { std::move(opened), {} });
            return cache.opened;
        }
    }
    // The archive read before is closed first: the cache keeps one open.
    cache = {};
    ReadStamp stamp;
    stamp.take(archive);
    return cacheOpened(archive, stamp, ZipFile::openWithNames(native));
}

// The archive listed last is opened once for all its extractions; any other
// is opened for one alone. Null when it is no readable zip.
std::shared_ptr<const OpenZip> openToExtract(const QString& archive, QStringList& paths)
{
    if (listedLast(archive)) {
        std::shared_ptr<const OpenZip> opened = openIntoCache(archive);
        paths = opened ? lastDirectoryRead().entries : QStringList();
        return opened;
    }
    std::optional<OpenZip> own = ZipFile::openWithNames(WinPath::toNative(archive));
    if (!own)
        return nullptr;
    paths = storedPaths(own->archive.get());
    return std::make_shared<const OpenZip>(std::move(*own));
}

} // namespace

bool ZipReader::readZip()
{
    m_entries.clear();
    if (!openIntoCache(m_inputFile)) {
        fail();
        return false;
    }
    m_entries = lastDirectoryRead().entries;
    return true;
}

bool ZipReader::listZip()
{
    m_entries.clear();
    DirectoryCache& cache = lastDirectoryRead();
    if (listedLast(m_inputFile)) {
        m_entries = cache.entries;
        return true;
    }
    // Whoever lists a zip is likely to read it next: libzip opens it on its
    // own thread, with a native path of its own, while the names are read.
    ReadStamp stamp;
    stamp.take(m_inputFile);
    const QString native = WinPath::toNative(m_inputFile);
    auto opening = std::make_shared<std::future<ZipHandle>>(std::async(std::launch::async,
        [native] { return native.isEmpty() ? ZipHandle() : ZipFile::openForReading(native); }));
    if (std::optional<QStringList> paths = plainPathsOf(native)) {
        cache = { m_inputFile, stamp, std::move(*paths), nullptr, std::move(opening) };
    } else if (!cacheOpened(m_inputFile, stamp, ZipFile::withNames(opening->get(), native))) {
        // Only libzip can name these entries.
        fail();
        return false;
    }
    m_entries = cache.entries;
    return true;
}

void ZipReader::clearFileSpecs()
{
    m_patterns.clear();
    m_exactPaths.clear();
}

void ZipReader::addFileSpec(const QString& mask)
{
    // Exact paths are looked up, not compared one by one: a caller may
    // select thousands of entries by name.
    if (FileSystem::hasWildcards(mask))
        m_patterns.append(mask);
    else
        m_exactPaths.insert(WinPath::foldCase(QString(mask).replace(QLatin1Char('/'), QLatin1Char('\\'))));
}

bool ZipReader::isSelected(const QString& path) const
{
    if (!m_exactPaths.isEmpty() && m_exactPaths.contains(WinPath::foldCase(path)))
        return true;
    const QString name = WinPath::fileName(path.endsWith(QLatin1Char('\\')) ? path.chopped(1) : path);
    return std::any_of(m_patterns.cbegin(), m_patterns.cend(),
        [&name](const QString& pattern) { return FileSystem::matchesPattern(name, pattern); });
}

QString ZipReader::placedPath(const QString& path) const
{
    if (m_stripPrefix.isEmpty())
        return path;
    const QString prefix = QString(m_stripPrefix).replace(QLatin1Char('/'), QLatin1Char('\\'));
    if (path.size() < prefix.size()
        || WinPath::foldCase(path.left(prefix.size())) != WinPath::foldCase(prefix))
        return path;
    return path.mid(prefix.size());
}

ZipReader::ExtractResult ZipReader::extracting(const Placing& place)
{
    ExtractResult result;
    setProgress(0);
    QStringList paths;
    const std::shared_ptr<const OpenZip> opened = openToExtract(m_inputFile, paths);
    if (!opened) {
        fail();
    } else {
        result.archiveRead = true;
        place(*opened, paths, result);
    }
    setProgress(100);
    if (onEnd)
        onEnd();
    return result;
}

ZipReader::ExtractResult ZipReader::extract()
{
    return extracting([this](const OpenZip& opened, const QStringList& storedPaths, ExtractResult& result) {
        zip_t* archive = opened.archive.get();
        QList<zip_uint64_t> selected;
        QStringList paths;
        for (qsizetype i = 0; i < storedPaths.size(); ++i) {
            const QString& path = storedPaths[i];
            const QString placed = placedPath(path);
            // The stripped folder itself has nothing left to place.
            if (isSelected(path) && !placed.isEmpty()) {
                selected.append(zip_uint64_t(i));
                paths.append(placed);
            }
        }

        const QString baseNative = WinPath::toNative(m_extractFolder);
        const bool baseReady = !baseNative.isEmpty() && FileSystem::makePath(m_extractFolder);
        Extraction extraction(archive, m_extractFolder, baseNative, m_useFolderNames);
        for (qsizetype k = 0; k < selected.size(); ++k) {
            const Outcome outcome = baseReady
                ? extraction.entry(selected[k], paths[k], opened.namedWithNul.contains(qint64(selected[k])))
                : Outcome::Failed;
            if (tally(outcome, selected[k], result))
                fail();
            setProgress(int((k + 1) * 100 / selected.size()));
        }
    });
}

ZipReader::ExtractResult ZipReader::extractRouted(const Router& foldersOf)
{
    return extracting([this, &foldersOf](
                          const OpenZip& opened, const QStringList& paths, ExtractResult& result) {
        zip_t* archive = opened.archive.get();
        // One extraction per folder, made when the first entry goes there;
        // null for a folder that cannot be made. The map keeps each folder's
        // name in place for its extraction.
        std::map<QString, std::unique_ptr<Extraction>> extractions;
        const auto extractionInto = [&](const QString& folder) {
            auto found = extractions.find(folder);
            if (found == extractions.end()) {
                found = extractions.emplace(folder, nullptr).first;
                const QString baseNative = WinPath::toNative(folder);
                if (!baseNative.isEmpty() && FileSystem::makePath(folder))
                    found->second = std::make_unique<Extraction>(archive, found->first, baseNative, false);
            }
            return found->second.get();
        };
        const qsizetype count = paths.size();
        for (qsizetype i = 0; i < count; ++i) {
            const QString& path = paths[i];
            if (!path.endsWith(QLatin1Char('\\'))) {
                for (const QString& folder : foldersOf(path)) {
                    Extraction* extraction = extractionInto(folder);
                    const Outcome outcome = extraction
                        ? extraction->entry(zip_uint64_t(i), path, opened.namedWithNul.contains(i))
                        : Outcome::Failed;
                    if (tally(outcome, zip_uint64_t(i), result))
                        fail();
                }
            }
            setProgress(int((i + 1) * 100 / count));
        }
    });
}

std::optional<QList<ZipReader::EntryData>> ZipReader::entryData()
{
    QStringList paths;
    const std::shared_ptr<const OpenZip> opened = openToExtract(m_inputFile, paths);
    if (!opened)
        return std::nullopt;
    QList<EntryData> data(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(opened->archive.get(), zip_uint64_t(i), 0, &stat) == 0
            && (stat.valid & ZIP_STAT_SIZE) && (stat.valid & ZIP_STAT_CRC))
            data[i] = { qint64(stat.size), stat.crc };
    }
    return data;
}

bool ZipReader::readsThrough(int index)
{
    QStringList paths;
    const std::shared_ptr<const OpenZip> opened = openToExtract(m_inputFile, paths);
    if (!opened || index < 0 || index >= paths.size())
        return false;
    // at(), not []: a non-const [] would copy every name the archive holds.
    const QString& path = paths.at(index);
    zip_t* archive = opened->archive.get();
    const auto at = zip_uint64_t(index);
    if (path.endsWith(QLatin1Char('\\')) || opened->namedWithNul.contains(index)
        || ZipEntries::isSymbolicLink(archive, at) || !WinPath::safeJoin(m_extractFolder, path))
        return false;
    std::vector<char> buffer(CopyBufferSize);
    return ZipEntries::readsThrough(archive, at, buffer);
}

bool ZipReader::failedOnTheDisk(const ExtractResult& result)
{
    return result.archiveRead
        && std::any_of(result.failedEntries.cbegin(), result.failedEntries.cend(),
            [this](int entry) { return readsThrough(entry); });
}

void ZipReader::fail() const
{
    if (onFailure)
        onFailure();
}
