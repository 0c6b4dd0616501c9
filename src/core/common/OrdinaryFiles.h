#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace OrdinaryFiles {

// The names of the ordinary files matching a search pattern: no folder, link
// or hidden file, as the product's plain file-name search finds them; in the
// search's order.
QStringList find(const QString& pattern);

// The names of the files matching a search pattern that a durable folder
// copy takes (CopyAllFilesDurably): regular files, hidden ones too, no
// folder, link, pipe, socket or device, nor a file whose name no path can
// carry (entryPath); in the search's order. Nothing when the folder is there
// but cannot be listed.
std::optional<QStringList> tryFindCopied(const QString& pattern);

// The same for a copy of a folder's tree (CopyFolderTreeDurably): the files
// at any depth, by their paths below the folder ("\" between levels), links
// not followed. Nothing when a folder of the tree is there but cannot be
// listed.
std::optional<QStringList> tryFindCopiedBelow(const QString& folder);

} // namespace OrdinaryFiles
