#include "core/app/CleanRecord.h"

#include "core/app/Layout.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/WinPath.h"

namespace {

const QString Section = QStringLiteral("Clean");
const QString SimulatorEntry = QStringLiteral("Simulator");
const QString StageEntry = QStringLiteral("Stage");
const QString UnrecordedEntry = QStringLiteral("Unrecorded");
const QString NotHandedBackEntry = QStringLiteral("NotHandedBack");
const QString LibraryKeptEntry = QStringLiteral("LibraryKept");
const QString Recorded = QStringLiteral("Recorded");
const QString HandingBack = QStringLiteral("HandingBack");

// Nothing when there is no record; an empty optional inside when it cannot
// be read.
std::optional<std::optional<IniDocument>> read()
{
    const QString file = ProgramFolder::cleanRecord();
    if (!FileSystem::exists(file))
        return std::nullopt;
    return IniDocument::fromFile(file);
}

bool namesSimulator(const IniDocument& record, const QString& simulatorFolder)
{
    return WinPath::foldCase(record.value(Section, SimulatorEntry).value_or(QString()))
        == WinPath::foldCase(simulatorFolder);
}

} // namespace

namespace CleanRecord {

bool write(const QString& simulatorFolder, const Record& record)
{
    IniDocument document = IniDocument::fromBytes({});
    document.setValue(Section, SimulatorEntry, simulatorFolder);
    document.setValue(Section, StageEntry, record.stage == Stage::Recorded ? Recorded : HandingBack);
    document.setValue(Section, UnrecordedEntry, record.notes.unrecorded);
    document.setValue(Section, NotHandedBackEntry, record.notes.notHandedBack);
    document.setValue(Section, LibraryKeptEntry, record.notes.libraryKept);
    return document.saveTo(ProgramFolder::cleanRecord());
}

bool underWay(const QString& simulatorFolder)
{
    const auto record = read();
    return record && (!*record || namesSimulator(**record, simulatorFolder));
}

std::optional<Record> of(const QString& simulatorFolder)
{
    const auto document = read();
    if (!document || !*document || !namesSimulator(**document, simulatorFolder))
        return std::nullopt;
    const IniDocument& found = **document;
    Record record;
    record.stage = found.value(Section, StageEntry) == Recorded ? Stage::Recorded : Stage::HandingBack;
    record.notes = { found.value(Section, UnrecordedEntry).value_or(QString()),
        found.value(Section, NotHandedBackEntry).value_or(QString()),
        found.value(Section, LibraryKeptEntry).value_or(QString()) };
    return record;
}

bool remove()
{
    const QString file = ProgramFolder::cleanRecord();
    return !FileSystem::exists(file) || FileSystem::forceRemove(file);
}

} // namespace CleanRecord
