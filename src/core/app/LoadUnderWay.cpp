#include "core/app/LoadUnderWay.h"

#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/common/FileSystem.h"
#include "core/common/IniDocument.h"

namespace {

const QString Section = QStringLiteral("Load");
const QString LoadingEntry = QStringLiteral("Loading");
const QString ReplacingEntry = QStringLiteral("Replacing");
const QString ReplacedIdEntry = QStringLiteral("ReplacedId");

} // namespace

namespace LoadUnderWay {

bool write(const Record& record)
{
    IniDocument document = IniDocument::fromBytes({});
    document.setValue(Section, LoadingEntry, record.routeKey);
    document.setValue(Section, LibraryIndex::LoadId, record.loadId);
    document.setValue(Section, ReplacingEntry, record.replacedKey);
    document.setValue(Section, ReplacedIdEntry, record.replacedId);
    record.notes.writeTo(document, Section);
    // Lost to a crash, identities only cost a rebuild of the slot that the
    // load would not have needed; notes would leave the user's games
    // somewhere no finish names, and are on the disk first.
    if (record.notes.isEmpty())
        return document.saveRecordTo(ProgramFolder::loadRecord());
    return document.saveTo(ProgramFolder::loadRecord());
}

std::optional<Record> read()
{
    const QString file = ProgramFolder::loadRecord();
    if (!FileSystem::exists(file))
        return std::nullopt;
    const std::optional<IniDocument> document = IniDocument::fromFile(file);
    if (!document)
        return std::nullopt;
    const auto entry
        = [&document](const QString& key) { return document->value(Section, key).value_or(QString()); };
    return Record { entry(LoadingEntry), entry(LibraryIndex::LoadId), entry(ReplacingEntry),
        entry(ReplacedIdEntry), PassNotes::readFrom(*document, Section) };
}

bool remove()
{
    const QString file = ProgramFolder::loadRecord();
    return !FileSystem::exists(file) || FileSystem::forceRemove(file);
}

} // namespace LoadUnderWay
