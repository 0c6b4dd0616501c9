/*
 * Registers the two archive extensions in HKEY_CLASSES_ROOT. Each extension's default value names
 * a type key, and each type key carries a description plus open-command and icon subkeys that
 * point at the program's executable in the program folder. associateOnce runs this registration
 * only while a marker under HKEY_LOCAL_MACHINE does not start with "Yes".
 */
#include "core/app/AssociateFiles.h"

#include "core/app/Layout.h"
#include "core/common/Registry.h"

namespace {

const QString RouteType = QStringLiteral("Halvetch.Compressed.Route");
const QString CacheType = QStringLiteral("Halvetch.Terrain.Cache");
// These are appended to a type name to form its subkey paths, for example the route type's
// open-command key.
const QString OpenCommand = QStringLiteral("\\shell\\open\\command");
const QString DefaultIcon = QStringLiteral("\\DefaultIcon");

const QString MarkerKey = QStringLiteral("SOFTWARE\\Olvantis\\Halvetch\\Sorvane");
const QString MarkerValue = QStringLiteral("Associated");

void setDefaultValue(const QString& key, const QString& value)
{
    // An empty value name sets the key's default value.
    Registry::SetKeyValueHKCR(key, QString(), value, Registry::REG_SZ);
}

} // namespace

void AssociateFileTypes()
{
    using Registry::HKEY_CLASSES_ROOT;
    Registry::CreateNewKey(QStringLiteral(".svz"), HKEY_CLASSES_ROOT);
    Registry::CreateNewKey(QStringLiteral(".svc"), HKEY_CLASSES_ROOT);
    setDefaultValue(QStringLiteral(".svz"), RouteType);
    setDefaultValue(QStringLiteral(".svc"), CacheType);

    Registry::CreateNewKey(RouteType + OpenCommand, HKEY_CLASSES_ROOT);
    Registry::CreateNewKey(RouteType + DefaultIcon, HKEY_CLASSES_ROOT);
    Registry::CreateNewKey(CacheType + OpenCommand, HKEY_CLASSES_ROOT);
    Registry::CreateNewKey(CacheType + DefaultIcon, HKEY_CLASSES_ROOT);
    setDefaultValue(RouteType, QStringLiteral("Halvetch Compressed Route File"));
    setDefaultValue(CacheType, QStringLiteral("Halvetch Compressed Terrain File"));

    // Neither is quoted, as the companion program expects them.
    const QString command = ProgramFolder::file(QStringLiteral("\\Halvetch.exe %1"));
    // In the command, %1 stands for the opened file's path; ",0" in the icon picks the
    // executable's first icon.
    const QString icon = ProgramFolder::file(QStringLiteral("\\Halvetch.exe,0"));
    setDefaultValue(RouteType + OpenCommand, command);
    setDefaultValue(RouteType + DefaultIcon, icon);
    setDefaultValue(CacheType + OpenCommand, command);
    setDefaultValue(CacheType + DefaultIcon, icon);
}

namespace FileTypes {

void associateOnce()
{
    const QString marker
        = Registry::QueryValue(Registry::HKEY_LOCAL_MACHINE, MarkerKey, MarkerValue).toString();
    // Any value starting with "Yes" skips the registration; a missing marker or any other value
    // runs it.
    if (marker.startsWith(QStringLiteral("Yes")))
        return;
    AssociateFileTypes();
    Registry::SetKeyValue(
        Registry::HKEY_LOCAL_MACHINE, MarkerKey, MarkerValue, QStringLiteral("Yes"), Registry::REG_SZ);
}

} // namespace FileTypes
