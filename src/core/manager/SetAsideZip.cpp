#include "core/manager/SetAsideZip.h"

#include "core/app/Layout.h"
#include "core/app/RouteKey.h"
#include "core/common/FileSystem.h"
#include "core/common/ProgramState.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/manager/MadeZips.h"
#include "core/manager/RouteReport.h"

#include <QFile>
#include <unistd.h>

namespace {

// Both files are read 1 << 20 = 1,048,576 bytes at a time, so a large zip is compared without
// being read whole.
constexpr qint64 CompareBufferSize = 1 << 20;

// Where a set-aside zip goes and how the report lists it; section and prefix are references to
// RouteReport's own strings, not copies.
struct Destination {
    QString folder;
    const QString& section;
    const QString& prefix;
};

// Damaged goes to the bad-zips folder; the other two reasons share the not-installed folder and
// differ only in report section and prefix. Any reason other than the first two is taken as
// ManualInstall.
Destination destinationOf(SetAsideReason reason)
{
    if (reason == SetAsideReason::Damaged)
        return { ProgramFolder::badZipsFolder(), RouteReport::BadZips, RouteReport::Bad };
    if (reason == SetAsideReason::PatchOrOther)
        return { ProgramFolder::notInstalledZipsFolder(), RouteReport::PatchOrOther, RouteReport::Misc };
    return { ProgramFolder::notInstalledZipsFolder(), RouteReport::ManualInstall, RouteReport::Exe };
}

// Adds the key to run.badFiles, raises ZipsSetAside in the program state and writes the report
// line; callers reach it only after the zip has left the downloads folder, or after a made zip's
// original has been dealt with.
void recordSetAside(ImportRun& run, const QString& key, const Destination& destination)
{
    run.badFiles.append(key);
    ProgramState::current().ZipsSetAside = true;
    RouteReport::setAside(run.report(), destination.section, destination.prefix, key);
}

// False when either file cannot be opened or the sizes differ, so the chunk comparison runs only
// on equal lengths; an empty chunk before the end also counts as different. Two empty files
// compare equal, since the loop never runs.
bool sameBytes(const QString& nativeA, const QString& nativeB)
{
    QFile a(nativeA);
    QFile b(nativeB);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        const QByteArray chunk = a.read(CompareBufferSize);
        if (chunk.isEmpty() || chunk != b.read(CompareBufferSize))
            return false;
    }
    return true;
}

struct Place {
    QString name;
    bool holdsSame = false; // a file of the name holds the source's bytes
};

// The name a file takes in a folder: stem + extension, else the first free
// "stem (k)" + extension from k = 2, unless a taken name holds the file's
// bytes already.
std::optional<Place> placeFor(
    const QString& sourceNative, const QString& folder, const QString& stem, const QString& extension)
{
    // A folder that cannot be made gives no place, and the caller leaves the source where it is.
    if (!FileSystem::makePath(folder))
        return std::nullopt;
    // Example: with route.zip taken by other bytes and route (2).zip free, k = 1 tries route.zip
    // and k = 2 returns route (2).zip. A taken name that is a folder, or a file with other bytes,
    // is passed over.
    for (qint64 k = 1;; ++k) {
        const QString name
            = (k == 1 ? stem : stem + QStringLiteral(" (") + QString::number(k) + u')') + extension;
        // A name safeJoin refuses ends the search with no place rather than trying a later number.
        const std::optional<QString> target = WinPath::safeJoin(folder, name);
        if (!target)
            return std::nullopt;
        if (!FileSystem::exists(*target))
            return Place { name };
        if (FileSystem::isFile(*target) && sameBytes(sourceNative, WinPath::toNative(*target)))
            return Place { name, true };
    }
}

// The original is moved first: a run cut short after it finds the made zip
// again, and sets it aside again with nothing left to move.
void madeZip(ImportRun& run, const QString& made, const Destination& destination)
{
    // The made zip's key maps to the user's download it came from; the copy of that download in
    // the installed-zips folder is what gets set aside.
    const QString original = MadeZips::originalOf(made);
    const QString copy = RouteKey::zipIn(ProgramFolder::installedZipsFolder(), original);
    // With no copy there, nothing is moved and only the made zip is deleted. A copy that will not
    // move holds the made zip back for a later run, and nothing is recorded.
    if (FileSystem::isFile(copy)
        && !SetAside::moveInto(copy, destination.folder, original, QStringLiteral(".zip"))) {
        run.holdBack(made, QStringLiteral("Could not set aside ") + original + QStringLiteral(".zip."));
        return;
    }
    // The made zip itself is deleted, not set aside; a failed delete holds it back, but the
    // original, already moved, is still recorded.
    if (!FileSystem::forceRemove(RouteKey::zipIn(ProgramFolder::downloadsFolder(), made)))
        run.holdBack(made, QStringLiteral("Could not delete ") + made + QStringLiteral(".zip."));
    recordSetAside(run, original, destination);
}

} // namespace

namespace SetAside {

std::optional<QString> moveInto(
    const QString& source, const QString& folder, const QString& stem, const QString& extension)
{
    // An empty native path gives no place, so the source is left alone.
    const QString sourceNative = WinPath::toNative(source);
    const std::optional<Place> place
        = sourceNative.isEmpty() ? std::nullopt : placeFor(sourceNative, folder, stem, extension);
    if (!place)
        return std::nullopt;
    // The archive attribute is set before the move; its own result is not checked, because the
    // move's result decides what is returned.
    static_cast<void>(SetAttributes(source, FileAttribute::Archive)); // the move says whether it went
    // When the destination already holds the same bytes, the source is only removed, and the name
    // of the file already there is returned.
    const bool moved = place->holdsSame ? FileSystem::removeFile(source)
                                        : FileSystem::moveFile(source, WinPath::join(folder, place->name));
    return moved ? std::optional(place->name) : std::nullopt;
}

void zip(ImportRun& run, const QString& key, SetAsideReason reason, KeptCopy kept)
{
    const Destination destination = destinationOf(reason);
    // A key listed by MadeZips takes the made-zip path and skips everything below.
    if (MadeZips::listed().contains(key)) {
        madeZip(run, key, destination);
        return;
    }
    // A download that will not move is held back and nothing more happens: its kept copy stays and
    // no record is written.
    if (!SetAside::moveInto(RouteKey::zipIn(ProgramFolder::downloadsFolder(), key), destination.folder, key,
            QStringLiteral(".zip"))) {
        run.holdBack(key, QStringLiteral("Could not set aside ") + key + QStringLiteral(".zip."));
        return;
    }
    const QString copy = RouteKey::zipIn(ProgramFolder::installedZipsFolder(), key);
    const std::optional<QString> archive = Library::archive(key);
    // The kept copy stays only when it is from an earlier zip and the library's archive for the
    // key exists as a file; with KeptCopy::OfThisZip a copy that is present is always deleted.
    const bool original = kept == KeptCopy::OfAnEarlierZip && archive && FileSystem::isFile(*archive);
    if (!original && FileSystem::isFile(copy)) {
        // A failed delete fails the run, yet the zip, already moved, is still recorded.
        if (!FileSystem::forceRemove(copy))
            run.fail(QStringLiteral("Could not delete the kept copy of ") + key + QStringLiteral(".zip."));
    }
    recordSetAside(run, key, destination);
}

void refuseDownload(ImportRun& run, const QString& fileName)
{
    const Destination destination = destinationOf(SetAsideReason::Damaged);
    const QString& folder = destination.folder;
    // The name may hold a "\", which every Windows path string splits into
    // two names, so the download is named by its native path, or as one
    // name in its folder.
    const QString downloads = ProgramFolder::downloadsFolder();
    // The source path is built from the native downloads folder and the raw name, then encoded to
    // bytes so unlink can take it.
    const QByteArray source = QFile::encodeName(WinPath::toNative(downloads) + u'/' + fileName);
    const std::optional<Place> place = placeFor(QFile::decodeName(source), folder,
        RouteKey::plainStandIn(RouteKey::ofFileName(fileName)), QStringLiteral(".zip"));
    // When the same bytes are already set aside, the download is unlinked by its byte path;
    // otherwise it is moved by folder and raw name. No place, or either failure, fails the run
    // with a message that does not quote the name.
    const bool moved = place
        && (place->holdsSame
                ? ::unlink(source.constData()) == 0
                : FileSystem::moveFileNamed(downloads, fileName, WinPath::join(folder, place->name)));
    if (!moved) {
        run.fail(QStringLiteral("Could not set aside a download whose name is no file name."));
        return;
    }
    // Only the unlink path reports the removal to WinPath; the move goes through
    // FileSystem::moveFileNamed.
    if (place->holdsSame)
        WinPath::noteRemoved(QFile::decodeName(source));
    // The record key comes from the name actually taken, which may carry a " (k)" suffix from
    // placeFor.
    recordSetAside(run, RouteKey::ofFileName(place->name), destination);
}

} // namespace SetAside
