/*
 * Finds and lists a route's info documents. folderOf turns a display name into its key through the
 * library index, then into that key's route_info folder. list picks the matching ordinary files
 * from such a folder.
 */
#include "core/app/InfoDocuments.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/FileSystem.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/common/WinPath.h"

#include <algorithm>

using namespace LibraryIndex;

namespace InfoDocuments {

const QStringList& patterns()
{
    static const QStringList kinds { QStringLiteral("*.txt"), QStringLiteral("*.rtf"),
        QStringLiteral("*.doc"), QStringLiteral("*.diz"), QStringLiteral("*.nfo"), QStringLiteral("*.html"),
        QStringLiteral("*.htm"), QStringLiteral("*.pdf"), QStringLiteral("*.gif"), QStringLiteral("*.jpg"),
        QStringLiteral("*.mp3"), QStringLiteral("*.png") };
    return kinds;
}

std::optional<QString> folderOf(const QString& routeName)
{
    if (routeName == RunCleanup || routeName == AddSomeRoutes || routeName == NoRouteLoaded)
        return std::nullopt;
    // A name the index lacks yields NoData and so an empty folder, which lists nothing; a key that
    // cannot be joined safely under route_info also gives "".
    const QString key = ReadINI(routeName, Zip, NoData, ProgramFolder::indexFile());
    ProgramState::current().CurrentZip = key;
    return key == NoData ? QString() : Library::routeInfo(key).value_or(QString());
}

QStringList list(const QString& folder)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    for (const FileSystem::Entry& entry : FileSystem::search(WinPath::join(folder, QStringLiteral("*.*")))) {
        // Links are left out along with folders and hidden files.
        if (entry.isFolder || entry.isSymLink || entry.hidden)
            continue;
        const bool wanted = std::any_of(patterns().cbegin(), patterns().cend(),
            [&](const QString& pattern) { return FileSystem::matchesPattern(entry.name, pattern); });
        if (wanted)
            names.append(entry.name);
    }
    // Case-blind order, so "readme.txt" and "Readme.TXT" sort as equals rather than by character
    // code.
    std::sort(names.begin(), names.end(), WinPath::lessCaseBlind);
    return names;
}

} // namespace InfoDocuments
