/*
 * Collects the engine and wagon files found one folder below the train set, kept per kind. Each
 * kind has a set of file-and-folder keys, the first folder met for each file name, and an INI
 * document that holds the folder met last for any name seen again. CreateTrainDatabase fills it
 * through add during one folder walk. StockCheck then asks contains and otherFolder.
 */
#include "core/checkup/TrainDatabase.h"

#include "core/app/Layout.h"
#include "core/checkup/CheckupFiles.h"
#include "core/checkup/CheckupRun.h"
#include "core/checkup/ResultsFile.h"
#include "core/common/FileSystem.h"
#include "core/common/FolderWalker.h"
#include "core/common/WinPath.h"

namespace {

const QString OtherFolderKey = QStringLiteral("OtherFolder");
const QString None = QStringLiteral("none");

// The kind a file name qualifies for; default.wag is no wagon.
std::optional<StockType> stockTypeOf(const QString& lowerName)
{
    if (lowerName.endsWith(u".eng"))
        return StockType::Engine;
    if (lowerName.endsWith(u".wag") && lowerName != u"default.wag")
        return StockType::Wagon;
    return std::nullopt;
}

// Why a train set gives no engine and no wagon.
QString conditionOf(const QString& trainSet)
{
    if (!FileSystem::exists(trainSet))
        return ResultKeys::TrainSetMissing;
    if (!FileSystem::folderIdentity(trainSet)
        || !FileSystem::trySearch(WinPath::join(trainSet, QStringLiteral("*.*"))))
        return ResultKeys::TrainSetNotRead;
    return ResultKeys::TrainSetEmpty;
}

} // namespace

QString TrainDatabase::key(const QString& fileName, const QString& folder)
{
    // The NUL between the parts keeps apart pairs that would join to the same text, such as "ab"
    // with "c" and "a" with "bc".
    return fileName + QChar(0) + folder;
}

void TrainDatabase::add(StockType type, const QString& fileName, const QString& folder)
{
    Shelf& target = shelf(type);
    // The first folder met stays in firstFolder, and each later one overwrites the doubles entry,
    // so that entry ends with the folder met last.
    const auto first = target.firstFolder.constFind(fileName);
    if (first == target.firstFolder.cend())
        target.firstFolder.insert(fileName, folder);
    else
        target.doubles.setValue(ResultKeys::toOneLine(fileName), OtherFolderKey, u'"' + folder + u'"');
    target.keys.insert(key(fileName, folder));
    // count grows on every call, also for a pair that keys already holds.
    ++target.count;
}

bool TrainDatabase::contains(StockType type, const QString& key) const
{
    return shelf(type).keys.contains(key);
}

QString TrainDatabase::otherFolder(StockType type, const QString& fileName) const
{
    const Shelf& source = shelf(type);
    // A doubles value is the folder inside double quotes. A name met only once falls back to its
    // first folder, unquoted.
    const QString recorded
        = source.doubles.value(ResultKeys::toOneLine(fileName), OtherFolderKey).value_or(None);
    if (recorded != None)
        return recorded;
    return source.firstFolder.value(fileName, None);
}

void CreateTrainDatabase(CheckupRun& run)
{
    const QString trainSet = Simulator::trainSetFolder(run.simulator);
    const FolderWalker walker(
        [&run, &trainSet](const QString& path) {
            // Only a file in a first-level folder counts: folder\name.
            const QStringList parts = path.mid(trainSet.size() + 1).toLower().split(u'\\');
            if (parts.size() != 2)
                return;
            if (const auto type = stockTypeOf(parts[1]))
                run.trains.add(*type, parts[1], parts[0]);
        },
        [&run] { run.progress.yieldToEvents(); }, FolderWalker::Links::FolderLinksFollowed);
    walker.walk(WinPath::join(trainSet, QStringLiteral("*.*")));
    // The reason for an empty database is looked for only after the walk, and only when it found
    // no engine and no wagon.
    if (run.trains.isEmpty())
        run.trainSetCondition = conditionOf(trainSet);

    const std::pair<StockType, QString> files[] = { { StockType::Engine, CheckupFiles::engineDoubles() },
        { StockType::Wagon, CheckupFiles::wagonDoubles() } };
    for (const auto& [type, file] : files) {
        const IniDocument& doubles = run.trains.doubles(type);
        // A doubles document with nothing in it writes no file. A failed save is noted and does
        // not stop the run.
        if (!doubles.toBytes().isEmpty() && !doubles.saveTo(file))
            run.problems.noteUnwritten(file);
    }
}
