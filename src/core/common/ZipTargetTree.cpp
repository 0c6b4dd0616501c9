/*
 * Maps an extraction's relative folder and file names onto native paths below a base folder,
 * matching names case-blind against cached folder listings. listing() reads a native folder from
 * disk once and keeps it in m_listings. folder() walks a chain of names through those listings,
 * creating missing folders and caching each resolved prefix in m_folders. file() picks the on-disk
 * spelling of a file name in a resolved folder, and fileWritten() adds a new file to the cached
 * listing so that later lookups find it without reading the disk again.
 */
#include "core/common/ZipTargetTree.h"

#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"

ZipTargetTree::ZipTargetTree(const QString& baseNative)
    : m_base(baseNative)
{
}

void ZipTargetTree::Listing::add(const QString& name, Kind kind)
{
    kinds.insert(name, kind);
    // folded keeps, for each case-folded name, whichever spelling lessCaseBlind puts first, so the
    // match does not depend on the order the disk lists names in.
    QString& first = folded[WinPath::foldCase(name)];
    if (first.isEmpty() || WinPath::lessCaseBlind(name, first))
        first = name;
}

std::optional<QString> ZipTargetTree::Listing::find(const QString& name) const
{
    // An exact on-disk spelling wins over any case-folded match.
    if (kinds.contains(name))
        return name;
    const auto match = folded.constFind(WinPath::foldCase(name));
    if (match == folded.constEnd())
        return std::nullopt;
    return *match;
}

ZipTargetTree::Listing& ZipTargetTree::listing(const QString& folderNative)
{
    auto known = m_listings.find(folderNative);
    if (known != m_listings.end())
        return *known;
    Listing listing;
    for (const FileSystem::Entry& entry : FileSystem::search(folderNative + QStringLiteral("/*"))) {
        if (entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
            continue;
        // A symbolic link is tested before the folder flag, so a link to a folder is kept as Link
        // and folder() never descends through it.
        listing.add(entry.name, entry.isSymLink ? Kind::Link : entry.isFolder ? Kind::Folder : Kind::File);
    }
    // The listing is cached under the folder's native path, so every later call for that folder
    // costs one hash lookup.
    return *m_listings.insert(folderNative, listing);
}

std::optional<QString> ZipTargetTree::folder(const QStringList& names)
{
    const QString key = names.join(QLatin1Char('/'));
    if (const auto known = m_folders.constFind(key); known != m_folders.constEnd())
        return *known;

    QString native = m_base;
    QString partial;
    for (const QString& name : names) {
        // Each prefix of the chain is looked up in turn, so a second chain sharing its first
        // folders reuses their native paths.
        partial += partial.isEmpty() ? name : QLatin1Char('/') + name;
        if (const auto known = m_folders.constFind(partial); known != m_folders.constEnd()) {
            native = *known;
            continue;
        }
        Listing& parent = listing(native);
        if (const auto existing = parent.find(name)) {
            // A file or link where a folder is needed fails the whole chain.
            if (parent.kinds.value(*existing) != Kind::Folder)
                return std::nullopt;
            native += QLatin1Char('/') + *existing;
        } else {
            native += QLatin1Char('/') + name;
            if (!FileSystem::makeFolder(native))
                return std::nullopt;
            // A newly created folder is added to its parent's listing and given an empty listing
            // of its own, so it is never scanned.
            parent.add(name, Kind::Folder);
            m_listings.insert(native, Listing());
        }
        // Prefixes are cached under the names as given, so "route" and "Route" are separate keys
        // that lead to the same native folder.
        m_folders.insert(partial, native);
    }
    return native;
}

std::optional<QString> ZipTargetTree::file(const QString& folderNative, const QString& name)
{
    const Listing& folder = listing(folderNative);
    const auto existing = folder.find(name);
    // A missing name is returned as written but not recorded; fileWritten() records it once the
    // file exists.
    if (!existing)
        return folderNative + QLatin1Char('/') + name;
    if (folder.kinds.value(*existing) != Kind::File)
        return std::nullopt;
    return folderNative + QLatin1Char('/') + *existing;
}

void ZipTargetTree::fileWritten(const QString& folderNative, const QString& name)
{
    Listing& folder = listing(folderNative);
    // find() is case-blind, so writing "a.txt" beside an existing "A.TXT" adds nothing.
    if (!folder.find(name))
        folder.add(name, Kind::File);
}
