#include "core/manager/FileRoutes.h"

#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/Globals.h"
#include "core/common/IniDocument.h"
#include "core/common/OrdinaryFiles.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/manager/RouteDisplayName.h"
#include "core/manager/RouteKey.h"
#include "core/manager/RouteReport.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Probe defaults: a read that returns one found nothing.
const QString NotThere = QStringLiteral("Not There!");
const QString Nada = QStringLiteral("NADA!");

const QString Versions = QStringLiteral("Versions");
const QString Script = QStringLiteral("Script");
const QString MadePrefix = QStringLiteral("Sorvn-");

QString downloadsFolder()
{
    return ProgramFolder::file(QStringLiteral("\\downloaded_routes"));
}

QString scriptsFile()
{
    return ProgramFolder::settingsFolder() + QStringLiteral("\\scripts.ini");
}

void deleteFile(const QString& path)
{
    SetAttributes(path, FileAttribute::Archive);
    FileSystem::removeFile(path);
}

// The download goes beside the library's archive under the key + ".zip"
// first and is renamed over the archive in one step: a copy that fails
// leaves the route's earlier archive as it was. The terrain cache of an
// earlier copy of the route goes before the new archive is in place, so that
// it is never restored over the new route.
bool fileArchive(const QString& download, const QString& key)
{
    const QString library = ProgramFolder::libraryFolder();
    const std::optional<QString> copy = WinPath::safeJoin(library, key + QStringLiteral(".zip"));
    const std::optional<QString> archive = WinPath::safeJoin(library, key + QStringLiteral(".svz"));
    const std::optional<QString> cache
        = WinPath::safeJoin(library + QStringLiteral("\\terrain_cache"), key + QStringLiteral(".svc"));
    if (!copy || !archive || !cache || !FileSystem::copyFile(download, *copy, true))
        return false;
    SetAttributes(*copy, FileAttribute::Archive);
    if (FileSystem::isFile(*cache))
        deleteFile(*cache);
    if (FileSystem::replaceFile(*copy, *archive))
        return true;
    deleteFile(*copy);
    return false;
}

// The count of routes that ever wanted a base name is read as its leading
// number, whatever follows it.
qint64 leadingNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch match = number.match(text);
    const double value = match.hasMatch() ? match.captured().trimmed().toDouble() : 0.0;
    return std::llround(std::clamp(value, -1e15, 1e15));
}

// A key line ends its name at the first "=", and a line that starts with "["
// is read as a section header, which would take the place of a route's own
// section of that name; the count of such a name is kept under a key that
// reads back. The count never decides a name (the free sections do), so two
// names sharing one count do no harm.
QString versionsKey(const QString& baseName)
{
    QString key = baseName;
    key.replace(u'=', u'_');
    qsizetype first = 0;
    while (first < key.size() && key[first].isSpace())
        ++first;
    if (first < key.size() && key[first] == u'[')
        key[first] = u'_';
    return key;
}

bool nameIsFree(const IniDocument& index, const QString& name)
{
    return index.value(name, LibraryIndex::Zip).value_or(Nada) == Nada;
}

// The base name while no route holds it, else the first free one of
// "name (2)", "name (3)", ... This is the smallest free number up to the
// count of routes that wanted the name, as long as one is free; the search
// goes on past the count because a name's section belongs to one route only.
QString finalName(const IniDocument& index, const QString& baseName)
{
    if (nameIsFree(index, baseName))
        return baseName;
    for (qint64 k = 2;; ++k) {
        const QString candidate = baseName + QStringLiteral(" (") + QString::number(k) + u')';
        if (nameIsFree(index, candidate))
            return candidate;
    }
}

// Index entries for a route new to the library; false for a route the index
// already knows, which keeps every entry it has.
bool indexNewRoute(IniDocument& index, const QString& key, const QString& baseName)
{
    if (index.value(key, LibraryIndex::Name).value_or(NotThere) != NotThere)
        return false;
    const QString countKey = versionsKey(baseName);
    const qint64 count = leadingNumber(index.value(Versions, countKey).value_or(QStringLiteral("0"))) + 1;
    index.setValue(Versions, countKey, QString::number(count));
    const QString name = finalName(index, baseName);
    index.setValue(name, LibraryIndex::Zip, key);
    index.setValue(key, LibraryIndex::Name, name);
    index.setValue(LibraryIndex::Current, LibraryIndex::Zip, key);
    index.setValue(LibraryIndex::Current, LibraryIndex::Temp, name);
    return true;
}

// Names every filed route, in the order its pieces were extracted: the
// scripts index gets its base name, the library index the entries of a new
// route. Each file is written once, and only when it changed.
void nameRoutes(const QStringList& finalKeys, const QStringList& filedKeys)
{
    std::optional<IniDocument> index = IniDocument::fromFile(ProgramFolder::indexFile());
    std::optional<IniDocument> scripts = IniDocument::fromFile(scriptsFile());
    bool scriptsChanged = false;
    QStringList added;
    for (const QString& key : finalKeys) {
        const std::optional<QString> infoFolder
            = WinPath::safeJoin(ProgramFolder::libraryFolder() + QStringLiteral("\\route_info"), key);
        if (!infoFolder || !filedKeys.contains(key, Qt::CaseInsensitive))
            continue;
        const QString baseName = RouteDisplayName::base(*infoFolder, key);
        if (scripts && scripts->setValue(key, Script, baseName))
            scriptsChanged = true;
        if (index && indexNewRoute(*index, key, baseName))
            added.append(key);
    }
    if (scriptsChanged)
        scripts->saveTo(scriptsFile());
    if (added.isEmpty() || !index->saveTo(ProgramFolder::indexFile()))
        return;
    for (const QString& key : std::as_const(added))
        RouteReport::added(Globals::RouteReportIni, key);
}

// Only the "Sorvn-" zips this run made leave the kept originals: a user's
// own zip of such a name stays.
void deleteMadeZips()
{
    for (const QString& key : std::as_const(Globals::MadeZips)) {
        if (!key.startsWith(MadePrefix, Qt::CaseInsensitive))
            continue;
        for (const char* folder : { "\\original_zips\\Installed", "\\original_zips\\Not_Installed" }) {
            const std::optional<QString> zip
                = WinPath::safeJoin(ProgramFolder::file(QLatin1String(folder)), key + QStringLiteral(".zip"));
            if (zip && FileSystem::isFile(*zip))
                deleteFile(*zip);
        }
    }
    Globals::MadeZips.clear();
}

void showFinish(ProgressSink& progress, int count)
{
    progress.setCaption(QStringLiteral("Finishing Up!"));
    if (count < 1) {
        progress.setCaption(QStringLiteral("No new routes added."));
        return;
    }
    progress.setBarColor(BarColor::Green);
    progress.setCaption(QStringLiteral("Finished adding ") + QString::number(count)
        + (count == 1 ? QStringLiteral(" new route.") : QStringLiteral(" new routes.")));
}

} // namespace

int FileRoutes(ImportRun& run)
{
    run.progress.setValue(100);
    run.progress.setCaption(QStringLiteral("Creating compressed route files..."));
    const QStringList downloads = ordinaryFiles(WinPath::join(downloadsFolder(), QStringLiteral("*.zip")));
    if (downloads.isEmpty())
        run.progress.setCaption(QStringLiteral("No new routes found."));

    QStringList filedKeys;
    QStringList filedDownloads;
    for (const QString& name : downloads) {
        const QString key = RouteKey::ofFileName(name);
        if (!RouteKey::isPlain(key))
            continue;
        const QString download = WinPath::join(downloadsFolder(), name);
        if (!fileArchive(download, key))
            continue;
        RouteReport::filed(Globals::RouteReportIni, key);
        filedKeys.append(key);
        filedDownloads.append(download);
    }

    nameRoutes(run.finalKeys, filedKeys);

    // A download goes only once its archive is in the library; one that could
    // not be filed stays for the next run.
    for (const QString& download : std::as_const(filedDownloads))
        deleteFile(download);
    deleteMadeZips();

    showFinish(run.progress, int(filedKeys.size()));
    return int(filedKeys.size());
}
