#include "core/manager/FileRoutes.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/RouteKey.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"
#include "core/manager/DownloadedZips.h"
#include "core/manager/RouteDisplayName.h"
#include "core/manager/RouteReport.h"

#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace {

// Probe defaults: a read that returns one found nothing.
const QString NotThere = QStringLiteral("Not There!");
const QString Nada = QStringLiteral("NADA!");

const QString Versions = QStringLiteral("Versions");
const QString Script = QStringLiteral("Script");

// The accepted download becomes the library's archive by a rename, which
// replaces an older archive in one step; only where the library lies on
// another disk is it copied beside the archive and renamed over it. The
// terrain cache of an earlier copy of the route goes first, so that it is
// never restored over the new route.
bool fileArchive(const QString& download, const QString& key)
{
    const std::optional<QString> copy = WinPath::safeJoin(Library::folder(), key + QStringLiteral(".zip"));
    const std::optional<QString> archive = Library::archive(key);
    const std::optional<QString> cache = Library::terrainCache(key);
    if (!copy || !archive || !cache || (FileSystem::isFile(*cache) && !FileSystem::forceRemove(*cache)))
        return false;
    // The rename replaces a read-only archive too; the attribute is a habit.
    static_cast<void>(SetAttributes(download, FileAttribute::Archive));
    if (FileSystem::replaceFile(download, *archive))
        return true;
    // The download is deleted next: the copy must be on the disk first.
    if (!FileSystem::copyFileDurably(download, *copy, true))
        return false;
    if (!FileSystem::replaceFile(*copy, *archive)) {
        // A copy that stays is written over by the next filing of the route.
        static_cast<void>(FileSystem::forceRemove(*copy));
        return false;
    }
    // The route is in the library; a download that stays is filed again by
    // the next run.
    static_cast<void>(FileSystem::forceRemove(download));
    return true;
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

// The indexes that changed, in one write: a failure before either replaces
// its file leaves both as they were.
bool saveIndexes(const IniDocument& index, bool indexChanged, const IniDocument& scripts, bool scriptsChanged)
{
    QList<IniDocument::Saving> documents;
    if (scriptsChanged)
        documents.append({ &scripts, ProgramFolder::scriptsIndex() });
    if (indexChanged)
        documents.append({ &index, ProgramFolder::indexFile() });
    return IniDocument::saveAll(documents);
}

// Names the routes in the order their pieces were extracted: the scripts
// index gets each one's base name, the library index the entries of each
// route new to it.
struct Naming {
    IniDocument index;
    IniDocument scripts;
    QStringList added; // the routes new to the library
    bool scriptsChanged = false;

    bool save() const { return saveIndexes(index, !added.isEmpty(), scripts, scriptsChanged); }
};

Naming nameRoutes(const IniDocument& index, const IniDocument& scripts, const QStringList& keys,
    const QStringList& baseNames)
{
    Naming naming { index, scripts, {}, false };
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (naming.scripts.setValue(keys[i], Script, baseNames[i]))
            naming.scriptsChanged = true;
        if (indexNewRoute(naming.index, keys[i], baseNames[i]))
            naming.added.append(keys[i]);
    }
    return naming;
}

QStringList baseNamesOf(const QStringList& keys)
{
    QStringList names;
    for (const QString& key : keys) {
        const std::optional<QString> infoFolder = Library::routeInfo(key);
        names.append(RouteDisplayName::base(infoFolder.value_or(QString()), key));
    }
    return names;
}

// Only the keys of the downloads this run extracted, in the order of
// extraction: a download held back or left over stays for a later run.
QStringList keysToFile(const QStringList& finalKeys, const QStringList& downloads)
{
    QSet<QString> present;
    for (const QString& key : downloads)
        present.insert(WinPath::foldCase(key));
    QStringList keys;
    for (const QString& key : finalKeys) {
        if (present.contains(WinPath::foldCase(key)))
            keys.append(key);
    }
    return keys;
}

void showFinish(ImportRun& run, int count)
{
    run.progress.setCaption(QStringLiteral("Finishing Up!"));
    // A run that failed somewhere ends in red, with why (the pass's end).
    if (!run.failure.isEmpty())
        return;
    if (count < 1) {
        run.progress.setCaption(QStringLiteral("No new routes added."));
        return;
    }
    run.progress.setBarColor(BarColor::Green);
    run.progress.setCaption(QStringLiteral("Finished adding ") + QString::number(count)
        + (count == 1 ? QStringLiteral(" new route.") : QStringLiteral(" new routes.")));
}

// Files the routes; returns those whose archives are in the library now.
// The index entries are saved before any archive moves, so that a run cut
// short in between leaves the index as a whole run leaves it, and the run
// again finds those routes known; an archive that cannot be filed takes its
// entries back out.
QStringList fileRoutes(ImportRun& run, const QStringList& keys)
{
    const std::optional<IniDocument> index = IniDocument::fromFile(ProgramFolder::indexFile());
    const std::optional<IniDocument> scripts = IniDocument::fromFile(ProgramFolder::scriptsIndex());
    if (!index || !scripts) {
        run.fail(QStringLiteral("Could not read the library index."));
        return {};
    }
    const QStringList baseNames = baseNamesOf(keys);
    const Naming naming = nameRoutes(*index, *scripts, keys, baseNames);
    if (!naming.save()) {
        run.fail(QStringLiteral("Could not save the library index."));
        return {};
    }

    QStringList filed;
    QStringList filedNames;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (fileArchive(RouteKey::zipIn(ProgramFolder::downloadsFolder(), keys[i]), keys[i])) {
            RouteReport::filed(run.report(), keys[i]);
            filed.append(keys[i]);
            filedNames.append(baseNames[i]);
        } else {
            run.holdBack(keys[i], QStringLiteral("Could not file ") + keys[i] + QStringLiteral(".zip."));
        }
    }
    // The routes left out take back what was written for them.
    if (filed.size() < keys.size()) {
        const Naming taken = nameRoutes(*index, *scripts, filed, filedNames);
        if (!saveIndexes(taken.index, !naming.added.isEmpty(), taken.scripts, naming.scriptsChanged))
            run.fail(QStringLiteral("Could not save the library index."));
    }
    for (const QString& key : naming.added) {
        if (filed.contains(key))
            RouteReport::added(run.report(), key);
    }
    return filed;
}

} // namespace

namespace FileRoutes {

int run(ImportRun& run)
{
    run.progress.setValue(100);
    run.progress.setCaption(QStringLiteral("Creating compressed route files..."));
    const QStringList downloads = DownloadedZips::list(run);
    if (downloads.isEmpty())
        run.progress.setCaption(QStringLiteral("No new routes found."));
    const QStringList filed = fileRoutes(run, keysToFile(run.finalKeys, downloads));
    showFinish(run, int(filed.size()));
    return int(filed.size());
}

} // namespace FileRoutes
