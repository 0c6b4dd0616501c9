#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// The program's registry, kept as a small text store (registry.ini in the
// program folder; the install step creates it with the keys the program may
// write). One INI section per existing key, named by its root and path, e.g.
// "[HKEY_LOCAL_MACHINE\SOFTWARE\Olvantis\Halvetch]"; a key exists only when its
// section does. One line per value, the default value named "@":
//   name=sz:"text"        text, "%" and control characters as %XX, so that
//                         blanks, quotes and "=" come back exactly
//   name=dword:00000007   a 32-bit number in hex
//   name=hex:07,00,00,00  REG_BINARY bytes; hex(N): for any other type N
// A line in none of these forms counts as no value. Key and value names
// compare case-blind, as in the registry; a value name cannot hold "=" or line
// breaks (ERROR_INVALID_PARAMETER).
//
// Keys are opened, never created, except by CreateNewKey: a write under a
// missing key does nothing. Result codes are the registry's.
namespace Registry {

enum Root { HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE };

inline constexpr long REG_SZ = 1;
inline constexpr long REG_BINARY = 3;
inline constexpr long REG_DWORD = 4;

inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_PARAMETER = 87;

// Set once at start-up; tests point it at a file of their own.
void setStoreFile(const QString& file);

// An open key.
struct Key {
    Root root;
    QString path; // components joined by "\", empty ones dropped
};

// Nothing when the key does not exist.
std::optional<Key> openKey(Root root, const QString& keyName);

// REG_SZ stores the value as text, REG_DWORD as a 32-bit number; any other
// type writes nothing and gives 0.
long SetValueEx(const Key& key, const QString& valueName, long type, const QVariant& value);
// REG_SZ gives the text, REG_DWORD the number (uint); any other type gives -1.
// On any result but 0 the out value is left as it was.
long QueryValueEx(const Key& key, const QString& valueName, QVariant& value);

// Open, set or query, close; every failure ignored. QueryValue gives an
// invalid QVariant (reads as "") when the key or value is missing.
void SetKeyValue(
    Root root, const QString& keyName, const QString& valueName, const QVariant& value, long type);
QVariant QueryValue(Root root, const QString& keyName, const QString& valueName);

// Creates the key and every missing key on its path; failures ignored.
void CreateNewKey(const QString& keyName, Root root);
void SetKeyValueHKCR(const QString& keyName, const QString& valueName, const QVariant& value, long type);

// A stored value as the registry holds it: REG_SZ as the text's UTF-8 bytes
// without a terminating NUL, REG_DWORD as 4 little-endian bytes.
struct RawValue {
    long type;
    QByteArray bytes;
};
std::optional<RawValue> rawValue(Root root, const QString& keyName, const QString& valueName);

} // namespace Registry
