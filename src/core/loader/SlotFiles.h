#pragma once

#include "core/common/FileSystem.h"

#include <QHash>
#include <QString>
#include <optional>

// The files the load slot holds, each folder listed once when first asked:
// a route of 50,000 files must not cost a case-blind path resolution per
// file. A name matches as a path component does: exactly, else case-blind
// (the first in the listing's order).
class SlotFiles {
public:
    explicit SlotFiles(const QString& slotFolder);

    // The file (no folder) at the path below the slot ("\" between
    // folders), as the listing of its folder gives it; none when there is
    // none.
    std::optional<FileSystem::Entry> file(const QString& relativePath);

private:
    struct Folder {
        QHash<QString, FileSystem::Entry> exact;
        QHash<QString, FileSystem::Entry> folded;
    };

    const Folder& folderOf(const QString& relativeFolder);

    QString m_slot;
    QHash<QString, Folder> m_folders;
};
