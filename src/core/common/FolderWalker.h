#pragma once

#include "core/common/FileSystem.h"

#include <QString>
#include <functional>
#include <optional>

// The shape of every recursive folder walk: depth first, entering a
// sub-folder as soon as it is met, calling the action on every other entry's
// full path, never following a link. afterEach runs after every entry; a
// window lets pending events through there.
class FolderWalker {
public:
    using Action = std::function<void(const QString& path)>;
    // Also given the entry as the search found it, a link reported as a link.
    using EntryAction = std::function<void(const QString& path, const FileSystem::Entry& entry)>;
    using AfterEach = std::function<void()>;

    explicit FolderWalker(Action action, AfterEach afterEach = {});
    explicit FolderWalker(EntryAction action, AfterEach afterEach = {});

    // mask: a folder followed by "\*.*".
    void walk(const QString& mask) const;
    // As walk, for a walk that must see the whole tree: a folder that cannot
    // be listed (unreadable, or no longer found where its parent listed it)
    // stops it. That folder's path, or nothing when the whole tree was walked.
    std::optional<QString> walkWhole(const QString& mask) const;

private:
    // False, with the folder's path, when a folder could not be listed and
    // the walk must see the whole tree.
    bool walkFolder(const QString& mask, bool whole, bool below, QString& unreadable) const;

    EntryAction m_action;
    AfterEach m_afterEach;
};
