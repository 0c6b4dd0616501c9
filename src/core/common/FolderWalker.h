#pragma once

#include "core/common/FileSystem.h"

#include <QString>
#include <functional>
#include <optional>

// The shape of every recursive folder walk: depth first, entering a
// sub-folder as soon as it is met, calling the action on every other entry's
// full path. afterEach runs after every entry; a window lets pending events
// through there.
//
// A link is never followed unless the walk is asked to follow links to
// folders (the simulator's own walks, where shared stock and routes are
// linked in). Then the real tree is walked first, and each linked folder
// after it. A folder reached under another name is walked again under that
// name, as the simulator finds what it holds under each of them; a folder
// that is its own ancestor on the path walked (same device and inode) is a
// loop and is not entered, and no folder is walked under more than
// MaxNamesPerFolder names, so that no tree of links makes a walk run
// without end. A link to anything else is handed to the action as the entry
// it is.
class FolderWalker {
public:
    using Action = std::function<void(const QString& path)>;
    // Also given the entry as the search found it, a link reported as a link.
    using EntryAction = std::function<void(const QString& path, const FileSystem::Entry& entry)>;
    using AfterEach = std::function<void()>;
    enum class Links { NotFollowed, FolderLinksFollowed };
    static constexpr int MaxNamesPerFolder = 64;

    explicit FolderWalker(Action action, AfterEach afterEach = {}, Links links = Links::NotFollowed);
    explicit FolderWalker(EntryAction action, AfterEach afterEach = {});

    // mask: a folder followed by "\*.*".
    void walk(const QString& mask) const;
    // As walk, for a walk that must see the whole tree: a folder that cannot
    // be listed (unreadable, or no longer found where its parent listed it)
    // stops it. That folder's path, or nothing when the whole tree was walked.
    std::optional<QString> walkWhole(const QString& mask) const;

private:
    struct LinkedFolders;
    struct Walk;
    // False when the walk must see the whole tree and a folder could not be
    // listed; the walk then names it.
    bool walkFrom(const QString& mask, Walk& walk) const;
    // Walks the folder unless following links refuses it (a loop, or a
    // folder walked under too many names).
    bool walkEntered(const QString& folder, bool below, Walk& walk) const;
    bool walkFolder(const QString& folder, bool below, Walk& walk) const;

    EntryAction m_action;
    AfterEach m_afterEach;
    Links m_links = Links::NotFollowed;
};
