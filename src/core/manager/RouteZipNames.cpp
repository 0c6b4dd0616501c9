#include "core/manager/RouteZipNames.h"

#include "core/common/CaseBlindSearch.h"
#include "core/loader/ExtractRouteArchive.h"
#include "core/manager/RouteEntries.h"

namespace {

// The prefix, lowered, is the loaded route's own or a folder above it.
bool isLoadedOrAbove(const QString& loaded, QStringView prefix, bool ascii)
{
    if (prefix.size() > loaded.size())
        return false;
    if (!ascii)
        return QStringView(loaded).startsWith(prefix);
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (loaded[i].unicode() != CaseBlind::lowerAscii(prefix[i].unicode()))
            return false;
    }
    return true;
}

// An ASCII path is asked case-blind as it is, which answers as its
// lower-case form would, and only the prefixes kept are lowered; any other
// path is lowered first.
void noteOtherRouteFolder(const QString& path, const QString& loaded, QSet<QString>& prefixes)
{
    const bool ascii = QtPrivate::isAscii(path);
    const QString lowered = ascii ? QString() : path.toLower();
    const QStringView asked = ascii ? QStringView(path) : QStringView(lowered);
    for (const QLatin1StringView folder :
        { QLatin1StringView("\\tiles\\"), QLatin1StringView("\\world\\") }) {
        const qsizetype at = ascii ? CaseBlind::find(asked, folder) : asked.indexOf(folder);
        const QStringView prefix = asked.left(at + 1);
        if (at >= 0 && !isLoadedOrAbove(loaded, prefix, ascii))
            prefixes.insert(prefix.toString().toLower());
    }
}

RouteZipNames gather(const QStringList& entries)
{
    RouteZipNames names;
    const QString loaded = ExtractRouteArchive::rootPrefix(entries);
    for (int i = 0; i < entries.size(); ++i) {
        const QString& path = entries[i];
        noteOtherRouteFolder(path, loaded, names.otherRouteFolders);
        if (RouteEntries::isMacMetadata(path)) {
            names.holdsMacMetadata = true;
            continue;
        }
        if (CaseBlind::contains(path, QLatin1String(".zip"))) {
            ++names.innerZips;
            names.lastInnerZip = i;
        }
        if (CaseBlind::contains(path, QLatin1String(".exe")))
            names.hasProgram = true;
    }
    return names;
}

} // namespace

std::shared_ptr<const RouteZipNames> RouteZipNames::of(const QStringList& entries)
{
    // The list kept beside its names keeps its data alive, so a list sharing
    // that data is the same listing.
    static QStringList gathered;
    static std::shared_ptr<const RouteZipNames> last;
    if (!last || !entries.isSharedWith(gathered)) {
        last = std::make_shared<const RouteZipNames>(gather(entries));
        gathered = entries;
    }
    return last;
}
