#pragma once

#include <QFlags>

#include <cerrno>
#include <functional>

// A seam for tests: makes a file operation fail on purpose, the way a full
// disk, a read-only folder or a vanished file would, so that a pass can be
// shown to stop before it loses anything.
//
// Every operation that changes the disk (the FileSystem mutators and the
// archive reader's and writer's files) asks injectFault() first. With no
// FailingOperation alive that is one test of a null pointer.
namespace FileSystem {

enum class Operation : unsigned {
    Write = 1 << 0, // a whole-file write, an extracted archive entry, a written archive
    Rename = 1 << 1, // rename and replace
    Delete = 1 << 2, // a file or an empty folder
    MakeFolder = 1 << 3, // one level or a whole path
    Copy = 1 << 4,
    SetAttributes = 1 << 5,
    // A flush of a file's bytes or a folder's names to the disk. A reader
    // sees no change from it, so AnyOperation leaves it out; a test that
    // shows what a failed flush stops names it.
    Sync = 1 << 6,
};
Q_DECLARE_FLAGS(Operations, Operation)

constexpr Operations AnyOperation = Operations::fromInt(0x3f);

// While it lives, counts the calls of the chosen kinds of operation and makes
// the nth of them (counting from 1) fail with errno EIO, or the error given;
// Repeat::FromThenOn fails every later call of those kinds too, like a disk
// that has filled up (ENOSPC).
// With nth 0 it only counts, which tells a test how many calls a pass makes.
// It puts back whatever guard was alive before it.
class FailingOperation {
public:
    enum class Repeat { Once, FromThenOn };

    explicit FailingOperation(
        Operations kinds = AnyOperation, int nth = 0, Repeat repeat = Repeat::Once, int error = EIO);
    ~FailingOperation();
    FailingOperation(const FailingOperation&) = delete;
    FailingOperation& operator=(const FailingOperation&) = delete;

    int calls() const { return m_calls; } // of the chosen kinds so far
    int failures() const { return m_failures; }
    // Runs the action when the call of that number (counting from 1) comes,
    // before that operation goes on or fails: what another process does to
    // the disk meanwhile, or a kill. Operations the action makes itself are
    // neither counted nor failed.
    void runAt(int call, std::function<void()> action);
    // From now on every folder lies on a file system of its own, as a
    // folder the user keeps on another disk does: a rename from one folder
    // into another fails with EXDEV (once it is counted, when it is not
    // failed on purpose). A move then copies, and the operations of its copy
    // are counted and failed as any others.
    void putFoldersOnSeparateDisks() { m_separateDisks = true; }
    bool separateDisks() const { return m_separateDisks; }

    bool failsNext(Operation kind);

private:
    Operations m_kinds;
    int m_nth;
    Repeat m_repeat;
    int m_error;
    int m_calls = 0;
    int m_failures = 0;
    int m_actionAt = 0;
    std::function<void()> m_action;
    bool m_separateDisks = false;
    FailingOperation* m_previous;
};

namespace Detail {
inline FailingOperation* activeFault = nullptr;
}

// True, with errno set, when the operation about to run must fail.
inline bool injectFault(Operation kind)
{
    return Detail::activeFault && Detail::activeFault->failsNext(kind);
}

// True while a test keeps every folder on a file system of its own.
inline bool foldersOnSeparateDisks()
{
    return Detail::activeFault && Detail::activeFault->separateDisks();
}

} // namespace FileSystem

Q_DECLARE_OPERATORS_FOR_FLAGS(FileSystem::Operations)
