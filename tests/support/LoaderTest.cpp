/*
 * Helpers of LoaderTest find the slot and library folders through the program's own layout and
 * wrap FileSystem reads and writes, so a write that fails marks the test failed without stopping
 * it.
 */
#include "support/LoaderTest.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/WinPath.h"
#include "core/common/ZipReader.h"

QString LoaderTest::slot() const
{
    return LoadSlot::folder(simulator());
}

QString LoaderTest::library() const
{
    return Library::folder();
}

void LoaderTest::put(const QString& path, const QByteArray& bytes)
{
    if (!FileSystem::writeFile(path, bytes))
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

std::optional<QByteArray> LoaderTest::bytes(const QString& path)
{
    return FileSystem::readFile(path);
}

bool LoaderTest::exists(const QString& path)
{
    return FileSystem::exists(path);
}

QStringList LoaderTest::names(const QString& folder)
{
    QStringList found;
    // The "\*" pattern lists the folder's direct entries; folders among them are skipped, so only
    // file names come back.
    for (const auto& entry : FileSystem::search(folder + QStringLiteral("\\*"))) {
        if (!entry.isFolder)
            found.append(entry.name);
    }
    return found;
}

QStringList LoaderTest::cachedNames(const QString& routeKey)
{
    ZipReader reader;
    // A route with no cache gives an empty path, so readZip fails and the result is "<no cache>".
    reader.setInputFile(Library::terrainCache(routeKey).value_or(QString()));
    if (!reader.readZip())
        return { "<no cache>" };
    QStringList names;
    for (int i = 0; i < reader.entryCount(); ++i)
        names.append(WinPath::fileName(reader.entry(i)));
    names.sort();
    return names;
}

void LoaderTest::putArchive(const QString& routeKey, const QByteArray& zip) const
{
    // The archive goes into the library as "<key>.svz".
    put(library() + QLatin1Char('\\') + routeKey + QStringLiteral(".svz"), zip);
}
