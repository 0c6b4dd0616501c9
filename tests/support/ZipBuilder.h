#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Builds zip archives for tests in memory, with libzip directly, including
// the damaged and hostile ones no ordinary tool would write.
class ZipBuilder {
public:
    ZipBuilder& file(const QString& path, const QByteArray& bytes); // deflated
    // Uncompressed, so that a test can find its bytes in the archive and damage them.
    ZipBuilder& storedFile(const QString& path, const QByteArray& bytes);
    ZipBuilder& folder(const QString& path); // stored as "path/"
    ZipBuilder& symlink(const QString& path, const QByteArray& target);
    // A file stored under exactly these bytes: NUL, "\", drive letters, "..".
    ZipBuilder& rawFile(const QByteArray& name, const QByteArray& bytes);

    QByteArray build() const;
    // Writes the archive to a native path; false when it cannot.
    bool writeTo(const QString& nativePath) const;

    // A self-extractor: a stub in front of the archive, its stored offsets
    // not counting the stub.
    static QByteArray withStub(const QByteArray& zip, const QByteArray& stub);
    // The same with every stored offset moved past the stub, as "zip -A"
    // leaves a self-extractor. For archives without ZIP64 records.
    static QByteArray withAdjustedStub(const QByteArray& zip, const QByteArray& stub);
    // The archive with the first byte of the given (stored) entry data flipped.
    static QByteArray withFlippedByte(const QByteArray& zip, const QByteArray& storedBytes);

    static bool write(const QString& nativePath, const QByteArray& bytes);

private:
    enum class Kind { Deflated, Stored, Folder, Link };
    struct Item {
        QByteArray name;
        QByteArray bytes;
        Kind kind;
    };
    QList<Item> m_items;
};
