#include "core/app/HandBackRemnants.h"

#include "core/app/KnownRouteKey.h"
#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/NumberedName.h"
#include "core/common/SameBytes.h"
#include "core/common/WinPath.h"

namespace {

struct Remnant {
    QString path;
    QString libraryFolder;
    bool isCopy = false; // else the library's folder set aside
};

// The remnants of one kind in a folder of the library's, in the order the
// folder lists them.
QList<Remnant> remnantsIn(const QString& parent, const QString& suffix, const IniDocument& index)
{
    QList<Remnant> found;
    for (const FileSystem::Entry& entry : FileSystem::search(WinPath::join(parent, QStringLiteral("*")))) {
        if (!entry.isFolder || !entry.nativeName.isEmpty() || entry.name.size() <= suffix.size()
            || !entry.name.endsWith(suffix, Qt::CaseInsensitive) || libraryKnows(index, entry.name))
            continue;
        const std::optional<QString> libraryFolder
            = WinPath::safeJoin(parent, entry.name.chopped(suffix.size()));
        if (libraryFolder)
            found.append(
                { WinPath::join(parent, entry.name), *libraryFolder, suffix == HandBackRemnants::Returning });
    }
    return found;
}

bool addInto(const QString& from, const QString& to);

// A file of the remnant's goes where the library folder loses nothing.
bool addFile(const QString& from, const QString& to, const QString& name)
{
    const QString source = WinPath::join(from, name);
    const QString target = WinPath::join(to, name);
    if (!FileSystem::exists(target))
        return FileSystem::moveFile(source, target);
    if (FileSystem::isFile(target) && sameBytes(source, target))
        return FileSystem::forceRemove(source);
    return FileSystem::moveFile(source, WinPath::join(to, numberedName(to, name)));
}

// A folder of the remnant's is added to the library's folder of its name,
// made when missing (under a numbered name where a file has that name); its
// new name is on the disk before anything moves into it.
bool addFolder(const QString& from, const QString& to, const QString& name)
{
    const QString source = WinPath::join(from, name);
    QString target = WinPath::join(to, name);
    if (!FileSystem::folderIdentity(target)) {
        if (FileSystem::exists(target))
            target = WinPath::join(to, numberedName(to, name));
        if (!FileSystem::makeFolder(target) || !FileSystem::syncFolder(to))
            return false;
    }
    return addInto(source, target) && FileSystem::removeEmptyFolder(source);
}

// Moves what a folder holds into another; it stops at the first step that
// fails, and passes over a link, a pipe or a device, which stay where they
// are. True when the folder holds nothing more.
bool addInto(const QString& from, const QString& to)
{
    const std::optional<QList<FileSystem::Entry>> entries
        = FileSystem::trySearch(WinPath::join(from, QStringLiteral("*")));
    if (!entries)
        return false;
    bool emptied = true;
    for (const FileSystem::Entry& entry : *entries) {
        if (entry.name == u"." || entry.name == u"..")
            continue;
        if (!entry.nativeName.isEmpty() || !(entry.isRegular || entry.isFolder)) {
            emptied = false;
            continue;
        }
        if (!(entry.isFolder ? addFolder(from, to, entry.name) : addFile(from, to, entry.name)))
            return false;
    }
    return emptied;
}

bool settleOne(const Remnant& remnant)
{
    // The copy meets the library's folder only once the folder set aside
    // for it is back: in its place, or added to the copy that took it.
    if (remnant.isCopy && FileSystem::exists(remnant.libraryFolder + HandBackRemnants::Replaced))
        return false;
    if (!FileSystem::exists(remnant.libraryFolder)) {
        const QString parent = WinPath::parentOf(remnant.path);
        return FileSystem::rename(remnant.path, remnant.libraryFolder) && FileSystem::syncFolder(parent);
    }
    return FileSystem::folderIdentity(remnant.libraryFolder) && addInto(remnant.path, remnant.libraryFolder)
        && FileSystem::removeEmptyFolder(remnant.path);
}

} // namespace

namespace HandBackRemnants {

int settle(const IniDocument& index)
{
    int stayed = 0;
    for (const QString& parent : Library::handedBackFolders()) {
        // A folder set aside goes back into its place before its copy meets it.
        for (const QString& suffix : { Replaced, Returning }) {
            for (const Remnant& remnant : remnantsIn(parent, suffix, index)) {
                if (!settleOne(remnant))
                    ++stayed;
            }
        }
    }
    return stayed;
}

} // namespace HandBackRemnants
