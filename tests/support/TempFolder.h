#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder for one test. Creating and destroying it forgets every
// drive mapping and cached listing, so tests do not see each other's disks.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    QString path() const; // native, no trailing separator
    QString nativePath(const QString& relative) const;

    // Writes behind the file-system layer's back, as another program would.
    void createFolder(const QString& relative) const;
    void createFile(const QString& relative, const QByteArray& bytes = {}) const;

private:
    QTemporaryDir m_dir;
};
