#pragma once

#include <QLockFile>
#include <QString>

// Keeps a second copy of the program from running: a lock file in a folder
// (the program folder, unless another name is given), held for as long as
// this object lives. A lock whose owner is not running is taken over.
class SingleInstance {
public:
    static constexpr char LockFileName[] = "sorvane.lock";

    enum class Claim {
        Held,
        HeldByAnother, // a live copy of the program holds the lock
        FolderNotWritable, // the lock file cannot be made in the folder
    };

    explicit SingleInstance(
        const QString& folder, const QString& fileName = QString::fromLatin1(LockFileName));

    // Asking again once the lock is held succeeds: the start-up check runs at
    // every activation.
    Claim tryLock();

    QString folder() const { return m_folder; }

    // The native folder of the executable of the live program that holds the
    // lock, which is its program folder; "" when the system does not say (a
    // process of another user, a lock being written).
    QString holderFolder() const;

private:
    QString m_folder;
    QLockFile m_lock;
};
