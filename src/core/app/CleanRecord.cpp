/*
 * Keeps the records of Clean passes that were cut short in one INI file in the program folder, one
 * section per simulator slot, holding its folder, its stage and the pass's notes. Each function
 * reads the file anew and matches sections to a slot by their Simulator entry, so write, of and
 * remove agree on which records belong to a folder. An unreadable file makes write and remove
 * fail, makes underWay answer true and makes of answer nothing.
 */
#include "core/app/CleanRecord.h"

#include "core/app/Layout.h"
#include "core/app/SimulatorFolder.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"
#include "core/common/WinPath.h"

namespace {

// The section an earlier version wrote its one record to; a new record takes
// the first free one of it and "Clean 2", "Clean 3", ...
const QString Section = QStringLiteral("Clean");
const QString SimulatorEntry = QStringLiteral("Simulator");
const QString StageEntry = QStringLiteral("Stage");
const QString Recorded = QStringLiteral("Recorded");
const QString HandingBack = QStringLiteral("HandingBack");

// The records, an empty document when there are none; nothing when they
// cannot be read.
std::optional<IniDocument> read()
{
    return IniDocument::fromFile(ProgramFolder::cleanRecord());
}

// A folder that is not there now is told by its spelling only.
bool sameSimulator(const QString& recorded, const QString& simulatorFolder)
{
    // A folder that exists is compared by identity, so a record spelled differently for the same
    // folder still matches; otherwise the spellings are compared after WinPath::foldCase.
    const auto identity = SimulatorFolder::identity(simulatorFolder);
    if (identity)
        return SimulatorFolder::identity(recorded) == identity;
    return WinPath::foldCase(recorded) == WinPath::foldCase(simulatorFolder);
}

// The sections of the records of the simulator's slot.
QStringList sectionsOf(const IniDocument& records, const QString& simulatorFolder)
{
    QStringList sections;
    for (const QString& section : records.sectionNames()) {
        const std::optional<QString> simulator = records.value(section, SimulatorEntry);
        if (simulator && sameSimulator(*simulator, simulatorFolder))
            sections.append(section);
    }
    return sections;
}

QString freeSection(const IniDocument& records)
{
    QString section = Section;
    // For example, with "Clean" and "Clean 2" taken, the new record goes to "Clean 3".
    for (int k = 2; records.hasSection(section); ++k)
        section = Section + u' ' + QString::number(k);
    return section;
}

} // namespace

namespace CleanRecord {

bool readable()
{
    return read().has_value();
}

QString unreadable()
{
    return QStringLiteral("The record of Cleans cut short could not be read (%1). Remove it, then run "
                          "Clean again.")
        .arg(WinPath::forDisplay(ProgramFolder::cleanRecord()));
}

bool write(const QString& simulatorFolder, const Record& record)
{
    std::optional<IniDocument> records = read();
    if (!records)
        return false;
    const QStringList own = sectionsOf(*records, simulatorFolder);
    // A slot with several sections reuses only the first; of reads that same first section.
    const QString section = own.isEmpty() ? freeSection(*records) : own.first();
    records->setValue(section, SimulatorEntry, simulatorFolder);
    records->setValue(section, StageEntry, record.stage == Stage::Recorded ? Recorded : HandingBack);
    record.notes.writeTo(*records, section);
    return records->saveTo(ProgramFolder::cleanRecord());
}

bool underWay(const QString& simulatorFolder)
{
    const std::optional<IniDocument> records = read();
    // An unreadable file counts as a Clean under way for every folder.
    return !records || !sectionsOf(*records, simulatorFolder).isEmpty();
}

std::optional<Record> of(const QString& simulatorFolder)
{
    const std::optional<IniDocument> records = read();
    const QStringList own = records ? sectionsOf(*records, simulatorFolder) : QStringList();
    if (own.isEmpty())
        return std::nullopt;
    const QString& section = own.first();
    Record record;
    // Any stage other than "Recorded", including a missing one, reads as HandingBack.
    record.stage = records->value(section, StageEntry) == Recorded ? Stage::Recorded : Stage::HandingBack;
    record.notes = PassNotes::readFrom(*records, section);
    return record;
}

bool remove(const QString& simulatorFolder)
{
    std::optional<IniDocument> records = read();
    if (!records)
        return false;
    const QStringList own = sectionsOf(*records, simulatorFolder);
    // When there is nothing to remove, the call succeeds without writing the file.
    if (own.isEmpty())
        return true;
    for (const QString& section : own)
        records->removeSection(section);
    const QString file = ProgramFolder::cleanRecord();
    // Removing the last section deletes the file instead of saving an empty one.
    if (records->sectionNames().isEmpty())
        return FileSystem::forceRemove(file);
    return records->saveTo(file);
}

} // namespace CleanRecord
