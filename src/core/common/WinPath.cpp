#include "core/common/WinPath.h"

#include "core/common/FileTimes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace WinPath {
namespace {

// One character of the fold. Names are mostly ASCII, whose fold needs no
// look-up in the Unicode tables.
char16_t foldedChar(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit;
    return c.toUpper().unicode();
}

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

bool isDriveLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QByteArray encoded(const QString& nativePath)
{
    return QFile::encodeName(nativePath);
}

bool lstatPath(const QString& nativePath, struct stat& st)
{
    return ::lstat(encoded(nativePath).constData(), &st) == 0;
}

bool statPath(const QString& nativePath, struct stat& st)
{
    return ::stat(encoded(nativePath).constData(), &st) == 0;
}

// One directory's names: each exact name, and by case fold the name that
// comes first in case-blind order.
struct Listing {
    QSet<QString> names;
    QHash<QString, QString> byFold;
    dev_t device = 0;
    ino_t inode = 0;
    timespec mtime {};
    // A listing read in the same clock tick as the directory's last change may
    // miss a change made in that tick after the read: it is not trusted until
    // read again. Our own notes leave this as it is: blessing an untrusted
    // listing after our write would keep that missed change hidden for good.
    bool trusted = false;
    bool hasCollisions = false;

    bool matches(const struct stat& st) const
    {
        return st.st_dev == device && st.st_ino == inode && FileTimes::same(st.st_mtim, mtime);
    }
    void stamp(const struct stat& st)
    {
        device = st.st_dev;
        inode = st.st_ino;
        mtime = st.st_mtim;
    }
    void add(const QString& name)
    {
        names.insert(name);
        const QString fold = foldCase(name);
        auto it = byFold.find(fold);
        if (it == byFold.end()) {
            byFold.insert(fold, name);
        } else if (*it != name) {
            hasCollisions = true;
            if (lessCaseBlind(name, *it))
                *it = name;
        }
    }
    // False when another name of the same fold may remain: only a new read
    // knows which one then comes first.
    bool remove(const QString& name)
    {
        names.remove(name);
        if (hasCollisions)
            return false;
        byFold.remove(foldCase(name));
        return true;
    }
};

// The program works on one thread; so does its cache.
struct State {
    std::optional<QString> winePrefix;
    QHash<QChar, QString> mappedDrives;
    // Only drives found: a prefix or simulator made while the program runs
    // is found at the next look.
    QHash<QChar, QString> wineDrives;
    QMap<QString, Listing> listings; // ordered, so a folder's subtree is one range
};

State& state()
{
    static State s;
    return s;
}

std::optional<QString> wineDrive(QChar letter)
{
    const QString prefix = winePrefix();
    // Wine keeps each drive as a link "x:" to its folder, mostly relative
    // ("../drive_c").
    const QString device = prefix + QStringLiteral("/dosdevices/") + letter + u':';
    const QString target = QFileInfo(device).symLinkTarget();
    const QString folder = target.isEmpty() ? device : target;
    struct stat st;
    if (!statPath(folder, st) || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return QDir::cleanPath(folder);
}

std::optional<QString> driveRoot(QChar letter)
{
    const QChar key = letter.toLower();
    State& s = state();
    if (auto it = s.mappedDrives.constFind(key); it != s.mappedDrives.constEnd())
        return *it;
    if (auto it = s.wineDrives.constFind(key); it != s.wineDrives.constEnd())
        return *it;
    const std::optional<QString> found = wineDrive(key);
    if (found)
        s.wineDrives.insert(key, *found);
    return found;
}

// Whether a path starts at a drive or at the native root, and where its
// components start; nullopt for a relative, drive-relative ("c:x") or UNC path.
struct Root {
    enum Kind { Native, Drive } kind;
    qsizetype rest;
};

std::optional<Root> parseRoot(const QString& path)
{
    if (path.size() >= 2 && path[1] == u':' && isDriveLetter(path[0])) {
        if (path.size() == 2 || isSeparator(path[2]))
            return Root { Root::Drive, 2 };
        return std::nullopt;
    }
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]))
        return std::nullopt;
    if (!path.isEmpty() && isSeparator(path[0]))
        return Root { Root::Native, 0 };
    return std::nullopt;
}

QStringList split(QStringView text)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || isSeparator(text[i])) {
            const QStringView part = text.mid(start, i - start);
            if (!part.isEmpty() && part != u".")
                parts.append(part.toString());
            start = i + 1;
        }
    }
    return parts;
}

QString appendNative(const QString& folder, const QString& name)
{
    return folder == u"/" ? u'/' + name : folder + u'/' + name;
}

QString nativeParent(const QString& nativePath)
{
    const qsizetype slash = nativePath.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : nativePath.left(slash);
}

bool readListing(const QString& folder, Listing& listing)
{
    // The clock is read before the directory: any later change stamps the
    // directory with this time or a later one.
    const timespec readAt = FileTimes::coarseNow();
    struct stat st;
    if (!statPath(folder, st) || !S_ISDIR(st.st_mode))
        return false;
    DIR* dir = ::opendir(encoded(folder).constData());
    if (!dir)
        return false;
    listing = Listing {};
    listing.stamp(st);
    listing.trusted = FileTimes::earlier(st.st_mtim, readAt);
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != u"." && name != u"..")
            listing.add(name);
    }
    ::closedir(dir);
    return true;
}

// The cached listing of a folder while it is still true; a listing the
// folder has moved away from is dropped, so that no note of ours can bless it.
const Listing* validListing(const QString& folder)
{
    QMap<QString, Listing>& listings = state().listings;
    auto it = listings.find(folder);
    if (it == listings.end())
        return nullptr;
    struct stat st;
    if (!statPath(folder, st) || !it->matches(st)) {
        listings.erase(it);
        return nullptr;
    }
    return it->trusted ? &*it : nullptr;
}

const Listing* readListingOf(const QString& folder)
{
    Listing fresh;
    if (!readListing(folder, fresh)) {
        state().listings.remove(folder);
        return nullptr;
    }
    return &*state().listings.insert(folder, fresh);
}

void dropSubtree(const QString& nativePath)
{
    QMap<QString, Listing>& listings = state().listings;
    listings.remove(nativePath);
    const QString below = nativePath == u"/" ? nativePath : nativePath + u'/';
    auto it = listings.lowerBound(below);
    while (it != listings.end() && it.key().startsWith(below))
        it = listings.erase(it);
}

// Refreshes the stored time of a folder after our own change; without it
// the next lookup would re-read the folder.
Listing* restamp(const QString& folder)
{
    QMap<QString, Listing>& listings = state().listings;
    auto it = listings.find(folder);
    if (it == listings.end())
        return nullptr;
    struct stat st;
    if (!statPath(folder, st)) {
        listings.erase(it);
        return nullptr;
    }
    it->stamp(st);
    return &*it;
}

} // namespace

void setWinePrefix(const QString& nativePrefix)
{
    state().winePrefix = nativePrefix;
    state().wineDrives.clear();
}

QString winePrefix()
{
    return state().winePrefix.value_or([] {
        const QString env = qEnvironmentVariable("WINEPREFIX");
        return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.wine") : env;
    }());
}

void mapDrive(QChar letter, const QString& nativeFolder)
{
    state().mappedDrives.insert(letter.toLower(), QDir::cleanPath(nativeFolder));
}

void resetDriveMapping()
{
    State& s = state();
    s.winePrefix.reset();
    s.mappedDrives.clear();
    s.wineDrives.clear();
}

bool isAbsolute(const QString& path)
{
    return parseRoot(path).has_value();
}

QString forDisplay(const QString& path)
{
    const std::optional<Root> root = parseRoot(path);
    if (!root)
        return path;
    QString shown = path;
    return root->kind == Root::Native ? shown.replace(u'\\', u'/') : shown.replace(u'/', u'\\');
}

QStringList components(const QString& path)
{
    const std::optional<Root> root = parseRoot(path);
    return split(QStringView(path).mid(root ? root->rest : 0));
}

QString fromNative(const QString& nativePath)
{
    if (!nativePath.startsWith(u'/'))
        return nativePath;
    const auto real = [](const QString& native) {
        const QString canonical = QFileInfo(native).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(native) : canonical;
    };
    const QString path = real(nativePath);
    QChar drive;
    QString driveFolder;
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        const std::optional<QString> root = driveRoot(QChar(letter));
        if (!root)
            continue;
        const QString folder = real(*root);
        const bool inside = folder == u"/" || path == folder || path.startsWith(folder + u'/');
        if (inside && folder.size() > driveFolder.size()) {
            drive = QChar(letter).toUpper();
            driveFolder = folder;
        }
    }
    if (drive.isNull())
        return nativePath;
    const QString below = path.mid(driveFolder == u"/" ? 1 : driveFolder.size() + 1);
    return drive + QStringLiteral(":\\") + QString(below).replace(u'/', u'\\');
}

QStringList resolvedComponents(const QString& path)
{
    QStringList parts;
    for (const QString& part : components(path)) {
        if (part != u"..")
            parts.append(part);
        else if (!parts.isEmpty())
            parts.removeLast();
    }
    return parts;
}

QString toNative(const QString& path)
{
    const std::optional<Root> root = parseRoot(path);
    if (!root)
        return {};
    QString current = QStringLiteral("/");
    if (root->kind == Root::Drive) {
        const std::optional<QString> drive = driveRoot(path[0]);
        if (!drive)
            return {};
        current = *drive;
    }

    // ".." is taken on the text, as Windows does, before the disk is asked.
    const QStringList parts = resolvedComponents(path);

    // A true listing answers without asking the disk; otherwise the exact
    // name is tried first and the folder read only when it is missing.
    bool missing = false;
    for (const QString& part : parts) {
        const QString exact = appendNative(current, part);
        if (!missing) {
            const Listing* listing = validListing(current);
            if (!listing) {
                struct stat st;
                if (lstatPath(exact, st)) {
                    current = exact;
                    continue;
                }
                listing = readListingOf(current);
            }
            if (listing && listing->names.contains(part)) {
                current = exact;
                continue;
            }
            const QString onDisk = listing ? listing->byFold.value(foldCase(part)) : QString();
            if (!onDisk.isEmpty()) {
                current = appendNative(current, onDisk);
                continue;
            }
            missing = true;
        }
        current = exact;
    }
    return current;
}

QString fileName(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i]))
            return path.mid(i + 1);
    }
    return path;
}

QString parentOf(const QString& path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i) {
        if (isSeparator(path[i]))
            return path.left(i);
    }
    return {};
}

QString join(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    qsizetype end = folder.size();
    while (end > 0 && isSeparator(folder[end - 1]))
        --end;
    qsizetype start = 0;
    while (start < name.size() && isSeparator(name[start]))
        ++start;
    QString joined;
    joined.reserve(end + 1 + name.size() - start);
    return joined.append(QStringView(folder).first(end))
        .append(u'\\')
        .append(QStringView(name).sliced(start));
}

QString foldCase(const QString& name)
{
    // A name that is its own fold is shared, not copied: a listing of a
    // folder folds every name in it.
    if (std::all_of(name.cbegin(), name.cend(), [](QChar c) { return foldedChar(c) == c.unicode(); }))
        return name;
    QString fold(name.size(), Qt::Uninitialized);
    std::transform(name.cbegin(), name.cend(), fold.begin(), foldedChar);
    return fold;
}

bool lessCaseBlind(const QString& a, const QString& b)
{
    // Compared a character at a time, as the folds would compare (by UTF-16
    // unit, a shorter fold first), without making them: a sort of a folder
    // of thousands of names compares each name many times.
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = foldedChar(a[i]);
        const char16_t y = foldedChar(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

std::optional<QString> safeJoin(const QString& folder, const QString& outsideName)
{
    if (outsideName.isEmpty() || isSeparator(outsideName[0]))
        return std::nullopt;
    // The components are looked at where they stand: a load joins every
    // entry of its archive. A name already written as its joined form
    // ("\" between components, none of them empty or ".") is joined as it
    // is.
    bool written = true;
    bool anyPart = false;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= outsideName.size(); ++i) {
        if (i < outsideName.size()) {
            const QChar c = outsideName[i];
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return std::nullopt;
            if (!isSeparator(c))
                continue;
            written = written && c == u'\\';
        }
        const QStringView part = QStringView(outsideName).sliced(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == u".") {
            written = false;
            continue;
        }
        if (part == u".." || (part.size() >= 2 && part[1] == u':' && isDriveLetter(part[0])))
            return std::nullopt;
        anyPart = true;
    }
    if (!anyPart)
        return std::nullopt;
    return join(folder, written ? outsideName : split(outsideName).join(u'\\'));
}

void noteCreated(const QString& nativePath)
{
    dropSubtree(nativePath);
    if (Listing* listing = restamp(nativeParent(nativePath)))
        listing->add(nativePath.mid(nativePath.lastIndexOf(u'/') + 1));
}

void noteRemoved(const QString& nativePath)
{
    dropSubtree(nativePath);
    const QString parent = nativeParent(nativePath);
    Listing* listing = restamp(parent);
    if (listing && !listing->remove(nativePath.mid(nativePath.lastIndexOf(u'/') + 1)))
        state().listings.remove(parent);
}

void noteFilesRemoved(const QString& nativeFolder, const QStringList& names)
{
    Listing* listing = restamp(nativeFolder);
    if (!listing)
        return;
    for (const QString& name : names) {
        if (!listing->remove(name)) {
            state().listings.remove(nativeFolder);
            return;
        }
    }
}

void clearCache()
{
    state().listings.clear();
}

} // namespace WinPath
