#include "core/manager/MadeZips.h"

#include "core/app/Layout.h"
#include "core/common/DelTree.h"
#include "core/common/FileSystem.h"
#include "core/common/TextEncoding.h"
#include "core/common/WinPath.h"

namespace MadeZips {

namespace {

const QString Prefix = QStringLiteral("Sorvn-");
const QString LineEnd = QStringLiteral("\r\n");
// The zip being built; the archive library writes it through a temporary of
// this name, "." and six letters or digits. FileSystem::isTemporaryName knows
// both, so that a sweep of the program folder takes them too.
const QString BuildingName = QStringLiteral(".sorvane-rebuild.zip");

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
        if (existingFile(downloads, source + QStringLiteral(".zip")))
            recovered = deleteWhenPresent(downloads, made + QStringLiteral(".zip")) && recovered;
    }
    // Whatever is in the build folder is a zip a run did not finish, or the
    // archive library's temporary of one: a file of the user's never lies
    // there, whatever its name.
    const QString building = ProgramFolder::zipBuildFolder();
    if (FileSystem::exists(building))
        recovered = DelTree(building) == 0 && recovered;
    return recovered;
}

std::optional<QString> buildingZip()
{
    const QString folder = ProgramFolder::zipBuildFolder();
    if (!FileSystem::makePath(folder))
        return std::nullopt;
    return WinPath::join(folder, BuildingName);
}

// downloaded_routes may be a folder the user keeps on another disk.
bool moveIntoPlace(const QString& building, const QString& target)
{
    return FileSystem::moveFile(building, target);
}

QString notMoved(const QString& zipName)
{
    return QStringLiteral("Could not move ") + zipName + QStringLiteral(" into ")
        + WinPath::fileName(ProgramFolder::downloadsFolder()) + u'.';
}

bool forgetSettled()
{
    const QStringList made = listed();
    QStringList held;
    for (const QString& key : made) {
        if (existingFile(ProgramFolder::downloadsFolder(), key + QStringLiteral(".zip")))
            held.append(key);
    }
    return held == made || save(held);
}

} // namespace MadeZips
