#pragma once

#include "core/common/IniDocument.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <array>

class CheckupRun;

enum class StockType { Engine, Wagon };
inline constexpr std::array<StockType, 2> StockTypes { StockType::Engine, StockType::Wagon };

// Every engine and wagon file in a first-level folder of the simulator's
// train set, looked up by file name and folder together (is the piece where a
// consist says?) and by file name alone (where else is one?). A file name met
// in a second folder is recorded in the kind's doubles file with the folder
// met last.
class TrainDatabase {
public:
    // Names and folders in lower case, as the walk records them.
    void add(StockType type, const QString& fileName, const QString& folder);

    // key: file name, NUL, folder.
    bool contains(StockType type, const QString& key) const;
    // The doubles file's folder for the name, else the first folder that
    // holds a file of that name, else "none".
    QString otherFolder(StockType type, const QString& fileName) const;

    int count(StockType type) const { return shelf(type).count; }
    bool isEmpty() const { return count(StockType::Engine) == 0 && count(StockType::Wagon) == 0; }
    const IniDocument& doubles(StockType type) const { return shelf(type).doubles; }

    static QString key(const QString& fileName, const QString& folder);

private:
    struct Shelf {
        QSet<QString> keys;
        QHash<QString, QString> firstFolder;
        IniDocument doubles;
        int count = 0;
    };
    Shelf& shelf(StockType type) { return m_shelves[type == StockType::Engine ? 0 : 1]; }
    const Shelf& shelf(StockType type) const { return m_shelves[type == StockType::Engine ? 0 : 1]; }

    std::array<Shelf, 2> m_shelves;
};

// "Creating train database...": walks the train set into run.trains and
// writes the doubles files. The walk follows links to folders (stock shared
// from elsewhere) and lets events through after every entry.
void CreateTrainDatabase(CheckupRun& run);
