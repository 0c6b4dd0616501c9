/*
 * Serves registry-style calls from an INI file whose name is set once. Each call reloads the file
 * through loadStore, so nothing is cached between calls. Keys map to sections through sectionOf,
 * and values are text lines that encodeText and the dword form write, and decodeValue parses back
 * into a RawValue. The public setters and queries open the key first, then go through SetValueEx
 * or QueryValueEx. CreateNewKey is the only path that adds sections.
 */
#include "Registry.h"

#include "IniDocument.h"

#include <QtEndian>

namespace Registry {
namespace {

QString& storeFile()
{
    // Empty until setStoreFile runs; every load and save reads this same name.
    static QString file;
    return file;
}

std::optional<IniDocument> loadStore()
{
    return IniDocument::fromFile(storeFile());
}

QString sectionOf(const Key& key)
{
    // Any root other than HKEY_CLASSES_ROOT names the local-machine section.
    const QString root = key.root == HKEY_CLASSES_ROOT ? "HKEY_CLASSES_ROOT" : "HKEY_LOCAL_MACHINE";
    return key.path.isEmpty() ? root : root + u'\\' + key.path;
}

Key keyOf(Root root, const QString& keyName)
{
    // Drops empty components, so "\SOFTWARE\\X\" and "SOFTWARE\X" open the same key.
    return Key { root, keyName.split(u'\\', Qt::SkipEmptyParts).join(u'\\') };
}

QString storedName(const QString& valueName)
{
    return valueName.isEmpty() ? QStringLiteral("@") : valueName;
}

bool isStorableName(const QString& valueName)
{
    return !valueName.contains(u'=') && !valueName.contains(u'\r') && !valueName.contains(u'\n');
}

QString hexByte(uint value)
{
    // Pads to two upper-case digits: 9 gives "09".
    return QString::number(value, 16).rightJustified(2, u'0').toUpper();
}

QString encodeText(const QString& text)
{
    QString encoded = QStringLiteral("sz:\"");
    for (const QChar c : text) {
        // Only "%" and codes below 0x20 are escaped, so each escape fits two hex digits. For
        // example, a tab gives "%09" and "%" gives "%25".
        if (c == u'%' || c.unicode() < 0x20) {
            encoded += u'%' + hexByte(c.unicode());
        } else {
            encoded += c;
        }
    }
    return encoded + u'"';
}

std::optional<QString> decodeText(QStringView encoded)
{
    QString text;
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != u'%') {
            text += encoded[i];
            continue;
        }
        bool ok = false;
        const uint code = encoded.mid(i + 1, 2).toUInt(&ok, 16);
        // Rejects a "%" without two characters after it. For "%4" at the end, mid() yields "4",
        // which parses, but i + 2 reaches the size, so the decode fails.
        if (!ok || i + 2 >= encoded.size()) {
            return std::nullopt;
        }
        text += QChar(code);
        i += 2;
    }
    return text;
}

std::optional<QByteArray> decodeBytes(const QString& list)
{
    QByteArray bytes;
    // Parts are trimmed and empty parts skipped, so "07, ,00" gives two bytes. Any part that is
    // not hex or exceeds 0xFF fails the whole value.
    for (const QString& part : list.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const uint byte = part.trimmed().toUInt(&ok, 16);
        if (!ok || byte > 0xFF) {
            return std::nullopt;
        }
        bytes += char(byte);
    }
    return bytes;
}

QByteArray dwordBytes(quint32 number)
{
    QByteArray bytes(4, '\0');
    // 7 becomes the bytes 07 00 00 00.
    qToLittleEndian(number, bytes.data());
    return bytes;
}

std::optional<RawValue> decodeValue(const QString& stored)
{
    // The minimum of 5 keeps a lone `sz:"` from counting as both the opening and the closing
    // quote. The slice drops the four-character prefix and the final quote.
    if (stored.startsWith(u"sz:\"") && stored.endsWith(u'"') && stored.size() >= 5) {
        const auto text = decodeText(QStringView(stored).sliced(4, stored.size() - 5));
        return text ? std::optional(RawValue { REG_SZ, text->toUtf8() }) : std::nullopt;
    }
    if (stored.startsWith(u"dword:")) {
        bool ok = false;
        const QString digits = stored.sliced(6);
        const uint number = digits.toUInt(&ok, 16);
        // More than eight digits is refused even when the number is small, e.g. "000000007".
        return ok && digits.size() <= 8 ? std::optional(RawValue { REG_DWORD, dwordBytes(number) })
                                        : std::nullopt;
    }
    long type = REG_BINARY;
    qsizetype listStart = 4;
    if (stored.startsWith(u"hex(")) {
        const qsizetype close = stored.indexOf(u"):");
        bool ok = false;
        // The type is hex between "hex(" and "):". Without "):", ok stays false and the value is
        // rejected. For example, "hex(2):41,00" gives type 2 with bytes 41 00.
        type = close < 0 ? 0 : stored.sliced(4, close - 4).toLong(&ok, 16);
        if (!ok) {
            return std::nullopt;
        }
        listStart = close + 2;
    } else if (!stored.startsWith(u"hex:")) {
        return std::nullopt;
    }
    const auto bytes = decodeBytes(stored.sliced(listStart));
    return bytes ? std::optional(RawValue { type, *bytes }) : std::nullopt;
}

std::optional<RawValue> storedValue(const Key& key, const QString& valueName)
{
    const std::optional<IniDocument> store = loadStore();
    if (!store) {
        return std::nullopt;
    }
    // A missing store, missing value or unparsable line all come back as nothing.
    const std::optional<QString> stored = store->value(sectionOf(key), storedName(valueName));
    return stored ? decodeValue(*stored) : std::nullopt;
}

} // namespace

void setStoreFile(const QString& file)
{
    storeFile() = file;
}

std::optional<Key> openKey(Root root, const QString& keyName)
{
    const Key key = keyOf(root, keyName);
    const std::optional<IniDocument> store = loadStore();
    // A key is open only when its section exists; an unreadable store opens nothing.
    return store && store->hasSection(sectionOf(key)) ? std::optional(key) : std::nullopt;
}

long SetValueEx(const Key& key, const QString& valueName, long type, const QVariant& value)
{
    QString stored;
    if (type == REG_SZ) {
        stored = encodeText(value.toString());
    } else if (type == REG_DWORD) {
        bool ok = false;
        // A number outside 32 bits is cut to its low 32 bits: -1 is stored as "dword:ffffffff".
        const auto number = static_cast<quint32>(value.toLongLong(&ok));
        if (!ok) {
            return ERROR_INVALID_PARAMETER;
        }
        stored = "dword:" + QString::number(number, 16).rightJustified(8, u'0');
    } else {
        // The type is checked before the name, so an unsupported type succeeds even with a name
        // that could not be stored.
        return ERROR_SUCCESS;
    }
    if (!isStorableName(valueName)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::optional<IniDocument> store = loadStore();
    if (!store) {
        return ERROR_ACCESS_DENIED;
    }
    if (!store->hasSection(sectionOf(key))) {
        return ERROR_FILE_NOT_FOUND;
    }
    // The file is rewritten only when setValue returns true. A failed save reports
    // ERROR_ACCESS_DENIED.
    if (store->setValue(sectionOf(key), storedName(valueName), stored) && !store->saveTo(storeFile())) {
        return ERROR_ACCESS_DENIED;
    }
    return ERROR_SUCCESS;
}

long QueryValueEx(const Key& key, const QString& valueName, QVariant& value)
{
    const std::optional<RawValue> stored = storedValue(key, valueName);
    if (!stored) {
        return ERROR_FILE_NOT_FOUND;
    }
    if (stored->type == REG_SZ) {
        value = QString::fromUtf8(stored->bytes);
    } else if (stored->type == REG_DWORD) {
        value = qFromLittleEndian<quint32>(stored->bytes.constData());
    } else {
        // The out value stays untouched here.
        return -1;
    }
    return ERROR_SUCCESS;
}

void SetKeyValue(
    Root root, const QString& keyName, const QString& valueName, const QVariant& value, long type)
{
    if (const std::optional<Key> key = openKey(root, keyName)) {
        SetValueEx(*key, valueName, type, value);
    }
}

QVariant QueryValue(Root root, const QString& keyName, const QString& valueName)
{
    QVariant value;
    if (const std::optional<Key> key = openKey(root, keyName)) {
        // The result code is dropped; on failure the value stays an invalid QVariant.
        QueryValueEx(*key, valueName, value);
    }
    return value;
}

void CreateNewKey(const QString& keyName, Root root)
{
    std::optional<IniDocument> store = loadStore();
    if (!store) {
        return;
    }
    bool changed = false;
    QString path;
    for (const QString& part : keyName.split(u'\\', Qt::SkipEmptyParts)) {
        // Each prefix becomes a section in turn: "A\B\C" adds A, A\B and A\B\C. changed records
        // whether any of them was new.
        path = path.isEmpty() ? part : path + u'\\' + part;
        changed |= store->addSection(sectionOf(Key { root, path }));
    }
    // Registry writes are silent, as the registry functions' callers here are.
    if (changed) {
        static_cast<void>(store->saveTo(storeFile()));
    }
}

void SetKeyValueHKCR(const QString& keyName, const QString& valueName, const QVariant& value, long type)
{
    SetKeyValue(HKEY_CLASSES_ROOT, keyName, valueName, value, type);
}

std::optional<RawValue> rawValue(Root root, const QString& keyName, const QString& valueName)
{
    // Reads without opening the key: a missing section or value gives nothing.
    return storedValue(keyOf(root, keyName), valueName);
}

} // namespace Registry
