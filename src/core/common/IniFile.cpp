#include "IniFile.h"

#include "IniDocument.h"

#include <functional>

namespace {

constexpr qsizetype ReadLimit = 2047;

// Loads the file, applies the change and saves only when something changed, so
// that a no-op never creates or touches the file.
void changeFile(const QString& file, const std::function<bool(IniDocument&)>& change)
{
    std::optional<IniDocument> document = IniDocument::fromFile(file);
    if (document && change(*document)) {
        document->saveTo(file);
    }
}

} // namespace

void WriteINI(const QString& section, const QString& key, const QString& value, const QString& file)
{
    changeFile(file, [&](IniDocument& document) { return document.setValue(section, key, value); });
}

QString ReadINI(const QString& section, const QString& key, const QString& defaultValue, const QString& file)
{
    const std::optional<IniDocument> document = IniDocument::fromFile(file);
    return document ? ReadINI(*document, section, key, defaultValue) : defaultValue;
}

QString ReadINI(
    const IniDocument& document, const QString& section, const QString& key, const QString& defaultValue)
{
    QString result = document.value(section, key).value_or(defaultValue);
    if (result.size() > ReadLimit) {
        // Never leave half of a surrogate pair at the end.
        result.truncate(result[ReadLimit - 1].isHighSurrogate() ? ReadLimit - 1 : ReadLimit);
    }
    return result;
}

void DeleteINIKey(const QString& section, const QString& key, const QString& file)
{
    changeFile(file, [&](IniDocument& document) { return document.removeKey(section, key); });
}

void DeleteINISection(const QString& section, const QString& file)
{
    changeFile(file, [&](IniDocument& document) { return document.removeSection(section); });
}
