#pragma once

#include "core/common/FileSystem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The files the load slot holds, each folder listed once when first asked:
// a route of 50,000 files must not cost a case-blind path resolution per
// file. A name matches as a path component does: exactly, else case-blind
// (the first in the listing's order).
class SlotFiles {
public:
    explicit SlotFiles(const QString& slotFolder);
    // It remembers the folder asked last by its place in its own listing.
    SlotFiles(const SlotFiles&) = delete;
    SlotFiles& operator=(const SlotFiles&) = delete;

    // The file (no folder) at the path below the slot ("\" between
    // folders), as the listing of its folder gives it; none when there is
    // none.
    std::optional<FileSystem::Entry> file(const QString& relativePath);

private:
    struct Folder {
        QList<FileSystem::Entry> files; // in the listing's order
        QHash<QString, qsizetype> exact;
        // Made when a name is first not found exactly: a route whose names
        // are asked as the disk holds them never needs it.
        std::optional<QHash<QString, qsizetype>> folded;
    };

    Folder& folderOf(QStringView relativeFolder);

    QString m_slot;
    QHash<QString, Folder> m_folders;
    // The folder asked last, by the text it was asked with: the paths of one
    // folder mostly come together.
    QString m_lastAsked;
    Folder* m_last = nullptr;
};
