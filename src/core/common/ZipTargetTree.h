#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// Where the entries of one extraction land: folders below the extraction
// folder, matched case-blind like every path of the program (exactly if the
// name exists, else the first case-insensitive match in sorted order, else as
// written) and created when missing. Each folder is listed at most once per
// extraction, so an archive of many thousand entries costs no scan per entry;
// the tree stays true because only the extraction writes there meanwhile.
// Nothing is created or written through a symbolic link.
class ZipTargetTree {
public:
    explicit ZipTargetTree(const QString& baseNative);

    // The native folder that a chain of folder names below the base names,
    // created with its missing parents; nullopt when a component on disk is a
    // symbolic link or a file, or cannot be created.
    std::optional<QString> folder(const QStringList& names);

    // The native path a file name takes in a folder returned by folder(): an
    // existing file of that name in any case, else the name as written;
    // nullopt when the name is taken by a symbolic link or a folder.
    std::optional<QString> file(const QString& folderNative, const QString& name);

    // Records a file just written into a folder returned by folder().
    void fileWritten(const QString& folderNative, const QString& name);

private:
    enum class Kind { File, Folder, Link };
    struct Listing {
        QHash<QString, Kind> kinds; // on-disk name -> kind
        QHash<QString, QString> folded; // case-folded name -> first on-disk name in case-blind order
        void add(const QString& name, Kind kind);
        std::optional<QString> find(const QString& name) const;
    };

    Listing& listing(const QString& folderNative);

    QString m_base;
    QHash<QString, Listing> m_listings; // by native folder
    QHash<QString, QString> m_folders; // relative folder path as given -> native folder
};
