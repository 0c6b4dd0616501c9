/*
 * Keeps one process-wide store of button faces. face() lower-cases the name, looks first in the
 * added faces, then in faces already read, and last scans the folder's files, caching what it
 * finds. setFolder empties that cache so the new folder is read afresh; added faces stay until
 * clearAdded.
 */
#include "ButtonFaces.h"

#include <QDir>
#include <QHash>

namespace {
struct FaceStore {
    QString folder = QStringLiteral(":/faces");
    QHash<QString, QPixmap> added;
    // Faces read from the folder, by lower-case name.
    QHash<QString, QPixmap> loaded;
};

FaceStore& store()
{
    static FaceStore faces;
    return faces;
}

QPixmap readFromFolder(const QString& folder, const QString& key)
{
    // Files come in name order and the first whose complete base name matches wins, so two files
    // differing only in extension resolve to the earlier one.
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        if (file.completeBaseName().toLower() == key) {
            return QPixmap(file.filePath());
        }
    }
    return {};
}
} // namespace

QPixmap ButtonFaces::face(const QString& name)
{
    FaceStore& faces = store();
    const QString key = name.toLower();
    if (const auto added = faces.added.constFind(key); added != faces.added.cend()) {
        return *added;
    }
    if (const auto loaded = faces.loaded.constFind(key); loaded != faces.loaded.cend()) {
        return *loaded;
    }
    const QPixmap picture = readFromFolder(faces.folder, key);
    // A miss is not cached, so asking again for an unknown name scans the folder again.
    if (!picture.isNull()) {
        faces.loaded.insert(key, picture);
    }
    return picture;
}

void ButtonFaces::add(const QString& name, const QPixmap& face)
{
    store().added.insert(name.toLower(), face);
}

void ButtonFaces::clearAdded()
{
    store().added.clear();
}

void ButtonFaces::setFolder(const QString& folder)
{
    store().folder = folder;
    store().loaded.clear();
}

QString ButtonFaces::folder()
{
    return store().folder;
}
