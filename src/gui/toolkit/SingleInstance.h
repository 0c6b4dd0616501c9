#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program from running: a lock file in the
// program folder, held for as long as this object lives. A lock left behind
// by a process that has died is taken over.
class SingleInstance {
public:
    static constexpr char LockFileName[] = "sorvane.lock";

    explicit SingleInstance(const QString& folder);

    // False when another live process holds the lock. Asking again once the
    // lock is held succeeds: the start-up check runs at every activation.
    bool tryLock();

private:
    QLockFile m_lock;
};
