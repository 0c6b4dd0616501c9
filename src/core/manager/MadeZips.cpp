#include "core/manager/MadeZips.h"

#include "core/app/Layout.h"
#include "core/app/RouteKey.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/TextEncoding.h"
#include "core/common/WinPath.h"

#include <QSet>

namespace MadeZips {

namespace {

const QString Prefix = QStringLiteral("Sorvn-");
const QString LineEnd = QStringLiteral("\r\n");

QString listFile()
{
    return WinPath::join(ProgramFolder::miscInfo(), QStringLiteral("madezips.hvl"));
}

// A file of a key's name in a folder, when it is there; keys come from the
// list's lines and from file names, so each goes through the safe join.
std::optional<QString> existingFile(const QString& folder, const QString& name)
{
    const std::optional<QString> path = WinPath::safeJoin(folder, name);
    return path && FileSystem::isFile(*path) ? path : std::nullopt;
}

bool deleteWhenPresent(const QString& folder, const QString& name)
{
    const std::optional<QString> path = existingFile(folder, name);
    if (!path)
        return true;
    return FileSystem::forceRemove(*path);
}

// A zip Add Routes builds in downloaded_routes is written as a ".tmp" under
// its source download's key or its made key, and the archive library writes
// that through a temporary of its own beside it, which a killed run leaves,
// a whole route's size. Only the temporaries of those ".tmp" names go, for
// each download still there or made zip still listed: a file of the user's
// that merely looks alike stays.
bool deleteArchiveTemporaries(const QString& downloads, const QStringList& made)
{
    QSet<QString> building;
    const auto noteBuilt = [&building](const QString& key) {
        for (const QString& name : { key, keyFor(key) })
            building.insert(WinPath::foldCase(name + QStringLiteral(".tmp")));
    };
    for (const QString& zip : OrdinaryFiles::find(WinPath::join(downloads, QStringLiteral("*.zip"))))
        noteBuilt(RouteKey::ofFileName(zip));
    for (const QString& key : made) {
        if (key.startsWith(Prefix))
            noteBuilt(key.mid(Prefix.size()));
    }
    bool deleted = true;
    for (const QString& name : OrdinaryFiles::find(WinPath::join(downloads, QStringLiteral("*.tmp.*")))) {
        const std::optional<QString> archive = FileSystem::archiveOfTemporary(name);
        if (archive && building.contains(WinPath::foldCase(*archive)))
            deleted = deleteWhenPresent(downloads, name) && deleted;
    }
    return deleted;
}

bool save(const QStringList& keys)
{
    if (keys.isEmpty())
        return !FileSystem::exists(listFile()) || FileSystem::removeFile(listFile());
    return TextEncoding::writeFile(listFile(), keys.join(LineEnd) + LineEnd);
}

} // namespace

QString keyFor(const QString& sourceKey)
{
    return Prefix + sourceKey;
}

QString workFolder(const QString& madeKey)
{
    return WinPath::join(ProgramFolder::tempFolder(), madeKey);
}

QStringList listed()
{
    const auto text = TextEncoding::readFile(listFile());
    return text ? text->split(LineEnd, Qt::SkipEmptyParts) : QStringList();
}

QString originalOf(const QString& key)
{
    const QStringList made = listed();
    QString original = key;
    while (made.contains(original) && original.startsWith(Prefix))
        original = original.mid(Prefix.size());
    return original;
}

bool note(const QString& madeKey)
{
    QStringList keys = listed();
    if (keys.contains(madeKey))
        return true;
    keys.append(madeKey);
    return save(keys);
}

bool forget(const QString& madeKey)
{
    QStringList keys = listed();
    return keys.removeAll(madeKey) == 0 || save(keys);
}

bool recover()
{
    const QString downloads = ProgramFolder::downloadsFolder();
    bool recovered = true;
    for (const QString& made : listed()) {
        if (!made.startsWith(Prefix))
            continue;
        const QString source = made.mid(Prefix.size());
        if (FileSystem::exists(workFolder(made)))
            recovered = DelTree(workFolder(made)) == 0 && recovered;
        // A made zip is written as a ".tmp" first: the pre-pass's under the
        // made key, the restructuring's under its source's key.
        for (const QString& temporary : { made, source })
            recovered = deleteWhenPresent(downloads, temporary + QStringLiteral(".tmp")) && recovered;
        if (existingFile(downloads, source + QStringLiteral(".zip")))
            recovered = deleteWhenPresent(downloads, made + QStringLiteral(".zip")) && recovered;
    }
    return deleteArchiveTemporaries(downloads, listed()) && recovered;
}

bool deleteKeptCopies()
{
    bool deleted = true;
    for (const QString& made : listed()) {
        for (const QString& folder :
            { ProgramFolder::installedZipsFolder(), ProgramFolder::notInstalledZipsFolder() })
            deleted = deleteWhenPresent(folder, made + QStringLiteral(".zip")) && deleted;
    }
    return deleted && save({});
}

} // namespace MadeZips
