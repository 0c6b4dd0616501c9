#include "IniFile.h"

#include "IniDocument.h"

#include <functional>

namespace {

constexpr qsizetype ReadLimit = 2047;

// The profile functions drop the blanks at the end of a default, though never
// its first character.
QString withoutTrailingBlanks(QString text)
{
    qsizetype end = text.size();
    while (end > 1 && text[end - 1] == u' ') {
        --end;
    }
    text.truncate(end);
    return text;
}

// Loads the file, applies the change and saves only when something changed, so
// that a no-op never creates or touches the file. False when the file could
// not be read or the change not saved.
bool changeFile(const QString& file, const std::function<bool(IniDocument&)>& change)
{
    std::optional<IniDocument> document = IniDocument::fromFile(file);
    if (!document)
        return false;
    return !change(*document) || document->saveTo(file);
}

} // namespace

bool WriteINI(const QString& section, const QString& key, const QString& value, const QString& file)
{
    return changeFile(file, [&](IniDocument& document) { return document.setValue(section, key, value); });
}

QString ReadINI(const QString& section, const QString& key, const QString& defaultValue, const QString& file)
{
    const std::optional<IniDocument> document = IniDocument::fromFile(file);
    return ReadINI(document ? *document : IniDocument {}, section, key, defaultValue);
}

QString ReadINI(
    const IniDocument& document, const QString& section, const QString& key, const QString& defaultValue)
{
    const std::optional<QString> stored = document.value(section, key);
    QString result = stored ? *stored : withoutTrailingBlanks(defaultValue);
    if (result.size() > ReadLimit) {
        // Never leave half of a surrogate pair at the end.
        result.truncate(result[ReadLimit - 1].isHighSurrogate() ? ReadLimit - 1 : ReadLimit);
    }
    return result;
}

void DeleteINIKey(const QString& section, const QString& key, const QString& file)
{
    static_cast<void>(
        changeFile(file, [&](IniDocument& document) { return document.removeKey(section, key); }));
}

void DeleteINISection(const QString& section, const QString& file)
{
    static_cast<void>(
        changeFile(file, [&](IniDocument& document) { return document.removeSection(section); }));
}
