#pragma once

#include "core/common/FileSystem.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// The walk both pack walkers share: a route folder's tree as the simulator
// reads it, where a link is the file or the folder it leads to, found at the
// link's own path. A route whose shared textures are linked in is packed
// whole that way, and its removal after the pack (which deletes links as
// links) loses nothing the zip lacks.
//
// What cannot be packed as the simulator reads it stops the walk: a link
// that leads nowhere, a link to a folder that holds it (the simulator would
// see a tree without end), a folder that cannot be listed, and more links to
// folders than any route has.
class PackWalk {
public:
    // path: where the simulator finds the file; entry: the file as a search
    // of its folder found it, for a link what the link leads to; target: for
    // a link, the bytes of the path of the file it leads to, else empty.
    using Action
        = std::function<void(const QString& path, const FileSystem::Entry& entry, const QByteArray& target)>;

    // A route links a few shared folders; links that lead to the same
    // folders again and again would make the walk without end in all but
    // name.
    static constexpr int MostLinkedFolders = 1000;

    explicit PackWalk(Action action);

    // mask: a folder followed by "\*.*". Why the walk stopped short, the
    // folder or the link it names last, or nothing when it saw the whole
    // tree.
    std::optional<QString> walk(const QString& mask) const;

private:
    struct Walk;
    void walkFolder(const QString& mask, Walk& walk) const;
    void followLink(const QString& path, const FileSystem::Entry& entry, Walk& walk) const;

    Action m_action;
};
