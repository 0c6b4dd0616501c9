#include "core/checkup/ConsistParking.h"

#include "core/app/Layout.h"
#include "core/checkup/CheckupFiles.h"
#include "core/common/FileExists.h"
#include "core/common/FileSystem.h"
#include "core/common/SetAttributes.h"
#include "core/common/WinPath.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace ConsistParking {

namespace {

bool sameBytes(const QString& a, const QString& b)
{
    const std::optional<QByteArray> first = FileSystem::readFile(a);
    const std::optional<QByteArray> second = FileSystem::readFile(b);
    return first && second && *first == *second;
}

bool deleteFile(const QString& path)
{
    // Whether the file goes is what the delete answers.
    static_cast<void>(SetAttributes(path, FileAttribute::Archive));
    return FileSystem::removeFile(path);
}

// The copy must read back as the source before the source goes; a copy that
// does not is taken away again, and the source stays.
bool moveVerified(const QString& from, const QString& to)
{
    if (!FileSystem::copyFile(from, to, false))
        return false;
    if (!sameBytes(from, to)) {
        // A bad copy that stays is a file more, not a consist less.
        static_cast<void>(deleteFile(to));
        return false;
    }
    return deleteFile(from);
}

// "<stem> (n).con" for the first n from 2 that no file of either folder
// takes, so that the consist can come back under that name later.
QString freeNameIn(const QString& simulator, const QString& fileName)
{
    const QString folders[]
        = { Simulator::setAsideConsistsFolder(simulator), Simulator::consistsFolder(simulator) };
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString stem = dot > 0 ? fileName.left(dot) : fileName;
    const QString ending = dot > 0 ? fileName.mid(dot) : QString();
    for (int n = 2;; ++n) {
        const QString candidate = stem + QStringLiteral(" (") + QString::number(n) + u')' + ending;
        if (std::none_of(std::begin(folders), std::end(folders),
                [&candidate](const QString& folder) { return FileExists(WinPath::join(folder, candidate)); }))
            return candidate;
    }
}

} // namespace

bool parkConsist(const QString& simulator, const QString& fileName)
{
    const QString setAside = Simulator::setAsideConsistsFolder(simulator);
    const auto consist = WinPath::safeJoin(Simulator::consistsFolder(simulator), fileName);
    const auto target = WinPath::safeJoin(setAside, fileName);
    if (!consist || !target)
        return false;
    if (!FileExists(*target))
        return moveVerified(*consist, *target);
    if (sameBytes(*consist, *target))
        return deleteFile(*consist);
    return moveVerified(*consist, WinPath::join(setAside, freeNameIn(simulator, fileName)));
}

bool restoreConsist(const QString& simulator, const QString& fileName)
{
    const auto parked = WinPath::safeJoin(Simulator::setAsideConsistsFolder(simulator), fileName);
    const auto target = WinPath::safeJoin(Simulator::consistsFolder(simulator), fileName);
    return parked && target && moveVerified(*parked, *target);
}

} // namespace ConsistParking
