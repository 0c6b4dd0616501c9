#pragma once

#include <QString>
#include <functional>

// The shape of every recursive folder walk: depth first, entering a
// sub-folder as soon as it is met, calling the action on every other entry's
// full path, never following a link. afterEach runs after every entry; a
// window lets pending events through there.
class FolderWalker {
public:
    using Action = std::function<void(const QString& path)>;
    using AfterEach = std::function<void()>;

    explicit FolderWalker(Action action, AfterEach afterEach = {});

    // mask: a folder followed by "\*.*".
    void walk(const QString& mask) const;

private:
    Action m_action;
    AfterEach m_afterEach;
};
