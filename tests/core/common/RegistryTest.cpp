/*
 * Checks the Registry functions, which keep keys and values in an INI-style store file. SetUp
 * copies the shipped install/registry.ini into a temporary folder, makes it owner-writable, and
 * points the module at it with setStoreFile; TearDown points it back at an empty name. Tests
 * compare exact store bytes after each change, so both where a line is placed and which bytes stay
 * untouched are checked. As the expected bytes show, values are stored with a type prefix, such as
 * sz:"..." or dword:....
 */
#include "core/common/Registry.h"
#include "core/common/FileSystem.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Registry;

namespace {

// The program's key under HKEY_LOCAL_MACHINE. The raw string keeps its backslashes as written.
const QString Halvetch = R"(SOFTWARE\Olvantis\Halvetch)";

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::copy(SORVANE_SOURCE_DIR "/install/registry.ini", store());
        // Owner write access lets writes reach the copy. ReadOnlyStoreIsLeftAlone later takes that
        // access away on purpose.
        QFile::setPermissions(store(), QFile::ReadOwner | QFile::WriteOwner);
        setStoreFile(store());
    }
    // Clears the store path so it does not name a file in the folder that m_dir is about to
    // delete.
    void TearDown() override { setStoreFile({}); }

    QString store() const { return m_dir.path() + "/registry.ini"; }

    QByteArray storeBytes() const
    {
        QFile file(store());
        // An unreadable store reads as empty bytes, not as a failure.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void putStore(const QByteArray& bytes) const
    {
        QFile file(store());
        // Truncate replaces the whole store, so a test starts from exactly these lines.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
};

TEST_F(RegistryTest, ShippedStoreHoldsTheProgramsKeys)
{
    EXPECT_TRUE(openKey(HKEY_LOCAL_MACHINE, Halvetch));
    EXPECT_TRUE(openKey(HKEY_LOCAL_MACHINE, Halvetch + R"(\Sorvane)"));
    // Key paths match case-blind and tolerate a trailing backslash.
    EXPECT_TRUE(openKey(HKEY_LOCAL_MACHINE, R"(software\OLVANTIS\halvetch\)"));
    // A parent of a stored key is not itself a key unless the store holds it.
    EXPECT_FALSE(openKey(HKEY_LOCAL_MACHINE, R"(SOFTWARE\Olvantis)"));
    EXPECT_FALSE(openKey(HKEY_CLASSES_ROOT, Halvetch));
}

// The lines the install step writes and those the program adds end alike.
TEST_F(RegistryTest, ShippedStoreAndTheProgramsWritesEndEveryLineInCrLf)
{
    // Drops every CRLF pair and counts the line feeds left. For example, "a\r\nb\n" becomes
    // "ab\n", which gives 1.
    const auto bareLineFeeds = [](QByteArray bytes) { return bytes.replace("\r\n", "").count('\n'); };
    EXPECT_TRUE(storeBytes().endsWith("]\r\n"));
    EXPECT_EQ(bareLineFeeds(storeBytes()), 0);
    SetKeyValue(HKEY_LOCAL_MACHINE, Halvetch, "TrainSimPath", R"(C:\Games\TS)", REG_SZ);
    ASSERT_TRUE(storeBytes().contains("TrainSimPath"));
    EXPECT_EQ(bareLineFeeds(storeBytes()), 0);
}

TEST_F(RegistryTest, TextComesBackExactly)
{
    // Each text stresses the stored form: quotes, "=", ";" and brackets, percent signs, line
    // breaks and tabs, an embedded NUL, non-ASCII letters, and the empty string.
    const QString texts[] = {
        R"(D:\Games\Train Simulator)",
        "  blanks at both ends  ",
        "\"quoted\"",
        "'single'",
        "a=b; [c]",
        "100% sure %41",
        "two\r\nlines\tand a tab",
        QString("nul") + QChar(0) + "inside",
        "Zürich",
        "",
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        SetKeyValue(HKEY_LOCAL_MACHINE, Halvetch, "TrainSimPath", text, REG_SZ);
        const QVariant read = QueryValue(HKEY_LOCAL_MACHINE, Halvetch, "TrainSimPath");
        // The value must come back typed as text, not merely convert to it.
        EXPECT_EQ(read.typeId(), QMetaType::QString);
        EXPECT_EQ(read.toString(), text);
    }
}

TEST_F(RegistryTest, WritesLandInTheStoreOnlyUnderExistingKeys)
{
    const QByteArray installed = storeBytes();
    SetKeyValue(HKEY_LOCAL_MACHINE, R"(SOFTWARE\Olvantis\Missing)", "TrainSimPath", "x", REG_SZ);
    SetKeyValue(HKEY_CLASSES_ROOT, ".svz", "", "Halvetch.Compressed.Route", REG_SZ);
    SetKeyValueHKCR(".svz", "", "Halvetch.Compressed.Route", REG_SZ);
    // None of the three writes found an existing key, so the store must not change.
    EXPECT_EQ(storeBytes(), installed);
    EXPECT_FALSE(QueryValue(HKEY_LOCAL_MACHINE, R"(SOFTWARE\Olvantis\Missing)", "TrainSimPath").isValid());
    // A value that cannot be found comes back as an invalid QVariant, whose toString is empty.
    EXPECT_EQ(QueryValue(HKEY_CLASSES_ROOT, ".svz", "").toString(), "");

    SetKeyValue(HKEY_LOCAL_MACHINE, R"(software\olvantis\HALVETCH)", "TrainSimPath", R"(D:\MSTS)", REG_SZ);
    SetKeyValue(HKEY_LOCAL_MACHINE, Halvetch + R"(\Sorvane)", "Associated", "Yes", REG_SZ);
    SetKeyValue(HKEY_LOCAL_MACHINE, Halvetch, "trainsimpath", R"(E:\MSTS)", REG_SZ);
    // The differently spelled key finds the Halvetch section, whose header the expected bytes show
    // is the store's first line. The lower-case name then replaces that line while keeping the
    // stored spelling TrainSimPath. Associated goes at the very end, which means the Sorvane
    // section is the store's last one.
    EXPECT_EQ(storeBytes(),
        installed.left(installed.indexOf('\n') + 1) + "TrainSimPath=sz:\"E:\\MSTS\"\r\n"
            + installed.mid(installed.indexOf('\n') + 1) + "Associated=sz:\"Yes\"\r\n");
}

TEST_F(RegistryTest, QueryValueExByStoredType)
{
    putStore("[HKEY_LOCAL_MACHINE\\Key]\r\n"
             "Bin=hex:01,02,ff\r\nMulti=hex(7):61,00,00\r\nNum=dword:00000007\r\nText=sz:\"a%25b\"\r\n"
             "@=sz:\"default\"\r\nPlain=no type\r\nBroken=dword:123456789\r\n");
    const std::optional<Key> key = openKey(HKEY_LOCAL_MACHINE, "Key");
    ASSERT_TRUE(key);
    struct Case {
        QString name;
        long result;
        QVariant value;
    };
    // A sentinel that shows whether a failing query left its output argument alone.
    const QVariant untouched("untouched");
    // Hex types give -1. A dword comes back as unsigned 7, "%25" is decoded to "%", and an empty
    // name reads the "@" line.
    const Case cases[] = {
        { "Bin", -1, untouched },
        { "Multi", -1, untouched },
        { "Num", ERROR_SUCCESS, 7u },
        { "TEXT", ERROR_SUCCESS, "a%b" },
        { "", ERROR_SUCCESS, "default" },
        { "Plain", ERROR_FILE_NOT_FOUND, untouched },
        { "Broken", ERROR_FILE_NOT_FOUND, untouched },
        { "Absent", ERROR_FILE_NOT_FOUND, untouched },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QVariant value = untouched;
        EXPECT_EQ(QueryValueEx(*key, c.name, value), c.result);
        EXPECT_EQ(value, c.value);
    }
}

TEST_F(RegistryTest, SetValueExStoresByType)
{
    const std::optional<Key> key = openKey(HKEY_LOCAL_MACHINE, Halvetch);
    ASSERT_TRUE(key);
    struct Case {
        const char* what;
        QString name;
        long type;
        QVariant value;
        long result;
        std::optional<RawValue> stored;
    };
    // Dwords are stored as four little-endian bytes. For example, 258 is 0x0102, stored as 02 01
    // 00 00. The _qba literal keeps the embedded NULs.
    const Case cases[] = {
        { "dword 7 as four bytes", "Num", REG_DWORD, 7, ERROR_SUCCESS,
            RawValue { REG_DWORD, "\x07\0\0\0"_qba } },
        { "negative dword", "Neg", REG_DWORD, -1, ERROR_SUCCESS,
            RawValue { REG_DWORD, "\xff\xff\xff\xff"_qba } },
        { "dword from text", "Text7", REG_DWORD, "258", ERROR_SUCCESS,
            RawValue { REG_DWORD, "\x02\x01\0\0"_qba } },
        { "dword that is no number", "Nan", REG_DWORD, "seven", ERROR_INVALID_PARAMETER, std::nullopt },
        { "text without its NUL", "Path", REG_SZ, "C:\\x", ERROR_SUCCESS, RawValue { REG_SZ, "C:\\x" } },
        { "other types write nothing", "Bin", REG_BINARY, QByteArray("\x01"), ERROR_SUCCESS, std::nullopt },
        { "a name holding \"=\"", "a=b", REG_SZ, "x", ERROR_INVALID_PARAMETER, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SetValueEx(*key, c.name, c.type, c.value), c.result);
        const std::optional<RawValue> stored = rawValue(HKEY_LOCAL_MACHINE, Halvetch, c.name);
        // ASSERT, so that c.stored is dereferenced only when both sides hold a value.
        ASSERT_EQ(stored.has_value(), c.stored.has_value());
        if (stored) {
            EXPECT_EQ(stored->type, c.stored->type);
            EXPECT_EQ(stored->bytes, c.stored->bytes);
        }
    }
    QVariant number;
    EXPECT_EQ(QueryValueEx(*key, "Neg", number), ERROR_SUCCESS);
    // The stored ff ff ff ff reads back as the unsigned 0xFFFFFFFF, not as -1.
    EXPECT_EQ(number, QVariant(0xFFFFFFFFu));
}

TEST_F(RegistryTest, CreateNewKeyMakesTheKeyAndItsParents)
{
    const QByteArray installed = storeBytes();
    // Each missing parent is written as its own section, from the top down, before the key itself.
    CreateNewKey(R"(Halvetch.Compressed.Route\shell\open\command)", HKEY_CLASSES_ROOT);
    // Existing keys match case-blind; a new one is written as the call spells it.
    CreateNewKey(R"(halvetch.compressed.route\\DefaultIcon\)", HKEY_CLASSES_ROOT);
    CreateNewKey(R"(HALVETCH.Compressed.Route\Shell)", HKEY_CLASSES_ROOT);
    CreateNewKey("", HKEY_CLASSES_ROOT);
    // The doubled and trailing backslashes yield a single DefaultIcon section. "Shell" matches the
    // existing "shell", and the empty path adds nothing.
    EXPECT_EQ(storeBytes(),
        installed
            + "[HKEY_CLASSES_ROOT\\Halvetch.Compressed.Route]\r\n"
              "[HKEY_CLASSES_ROOT\\Halvetch.Compressed.Route\\shell]\r\n"
              "[HKEY_CLASSES_ROOT\\Halvetch.Compressed.Route\\shell\\open]\r\n"
              "[HKEY_CLASSES_ROOT\\Halvetch.Compressed.Route\\shell\\open\\command]\r\n"
              "[HKEY_CLASSES_ROOT\\halvetch.compressed.route\\DefaultIcon]\r\n");

    const QString command = R"(/opt/sorvane\Halvetch.exe %1)";
    SetKeyValueHKCR(R"(Halvetch.Compressed.Route\shell\open\command)", "", command, REG_SZ);
    EXPECT_EQ(QueryValue(HKEY_CLASSES_ROOT, R"(Halvetch.Compressed.Route\shell\open\command)", "").toString(),
        command);
    // Sections written under HKEY_CLASSES_ROOT do not appear under HKEY_LOCAL_MACHINE.
    EXPECT_FALSE(openKey(HKEY_LOCAL_MACHINE, "Halvetch.Compressed.Route"));
}

TEST_F(RegistryTest, ReadOnlyStoreIsLeftAlone)
{
    SetKeyValue(HKEY_LOCAL_MACHINE, Halvetch, "TrainSimPath", "C:\\old", REG_SZ);
    const QByteArray before = storeBytes();
    ASSERT_TRUE(FileSystem::setReadOnly(store(), true));
    const std::optional<Key> key = openKey(HKEY_LOCAL_MACHINE, Halvetch);
    ASSERT_TRUE(key);
    // A read-only store makes SetValueEx report ERROR_ACCESS_DENIED, and CreateNewKey adds
    // nothing.
    EXPECT_EQ(SetValueEx(*key, "TrainSimPath", REG_SZ, "C:\\new"), ERROR_ACCESS_DENIED);
    CreateNewKey(".svz", HKEY_CLASSES_ROOT);
    EXPECT_EQ(storeBytes(), before);
    EXPECT_EQ(QueryValue(HKEY_LOCAL_MACHINE, Halvetch, "TrainSimPath").toString(), "C:\\old");
}

TEST_F(RegistryTest, MissingStoreHasNoKeys)
{
    const std::optional<Key> key = openKey(HKEY_LOCAL_MACHINE, Halvetch);
    ASSERT_TRUE(key);
    QFile::remove(store());
    // The Key opened before the store was removed still reaches it. The write reports
    // ERROR_FILE_NOT_FOUND and does not recreate the file.
    EXPECT_EQ(SetValueEx(*key, "TrainSimPath", REG_SZ, "x"), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(QFile::exists(store()));
    EXPECT_FALSE(openKey(HKEY_LOCAL_MACHINE, Halvetch));
    // SetKeyValue with no store must not create one either.
    SetKeyValue(HKEY_LOCAL_MACHINE, Halvetch, "TrainSimPath", "x", REG_SZ);
    EXPECT_FALSE(QFile::exists(store()));
    EXPECT_FALSE(QueryValue(HKEY_LOCAL_MACHINE, Halvetch, "TrainSimPath").isValid());
}

} // namespace
