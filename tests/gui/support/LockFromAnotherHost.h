#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// A lock file as Qt writes it, left by a copy of the program on another
// machine (a container restarted under a new name shares the disk): Qt takes
// it over only when its owner is gone from this one.
inline bool writeLockFromAnotherHost(const QString& file, qint64 pid, const QString& appName)
{
    QFile lock(file);
    return lock.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && lock.write(QByteArray::number(pid) + '\n' + appName.toUtf8() + "\nold-container-7f3a\n"
               + "0123456789abcdef0123456789abcdef\n" + "00000000-0000-0000-0000-000000000000\n")
        > 0;
}
