/*
 * Checks FileTypes::associateOnce against a registry store file. It writes the file-type keys
 * under HKEY_CLASSES_ROOT unless the marker already reads as yes: the table counts "Yes, by the
 * installer" as yes but not "yes". Where the marker's key exists, the marker then reads Yes.
 */
#include "AppFixture.h"

#include "core/app/AssociateFiles.h"
#include "core/app/Layout.h"
#include "core/common/Registry.h"

namespace {

using namespace Registry;

const QString Marker = QStringLiteral("SOFTWARE\\Olvantis\\Halvetch\\Sorvane");

class AssociateFilesTest : public AppFixture {
protected:
    // Reads the marker as a string. The last case expects an empty string when the key is absent.
    QString marker() const { return QueryValue(HKEY_LOCAL_MACHINE, Marker, "Associated").toString(); }
};

TEST_F(AssociateFilesTest, RegistersUntilTheMarkerSaysYes)
{
    struct Case {
        const char* name;
        QByteArray store; // the registry before the run
        bool registers;
        QString markerAfter;
    };
    const QByteArray halvetch = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Olvantis\\Halvetch]\r\n";
    const QByteArray sorvane = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Olvantis\\Halvetch\\Sorvane]\r\n";
    const Case cases[] = {
        { "fresh registry", halvetch + sorvane, true, "Yes" },
        { "marker with more after Yes", halvetch + sorvane + "Associated=sz:\"Yes, by the installer\"\r\n",
            false, "Yes, by the installer" },
        { "marker in other capitals", halvetch + sorvane + "Associated=sz:\"yes\"\r\n", true, "Yes" },
        // The marker's key is opened, never created: every run registers again.
        { "no key for the marker", halvetch, true, "" },
    };
    // The expected command and icon values embed the program folder path that the fixture set up.
    const QString program = ProgramFolder::path();
    const std::pair<QString, QString> fileTypes[] = {
        { ".svz", "Halvetch.Compressed.Route" },
        { ".svc", "Halvetch.Terrain.Cache" },
        { "Halvetch.Compressed.Route", "Halvetch Compressed Route File" },
        { "Halvetch.Terrain.Cache", "Halvetch Compressed Terrain File" },
        { "Halvetch.Compressed.Route\\shell\\open\\command", program + "\\Halvetch.exe %1" },
        { "Halvetch.Compressed.Route\\DefaultIcon", program + "\\Halvetch.exe,0" },
        { "Halvetch.Terrain.Cache\\shell\\open\\command", program + "\\Halvetch.exe %1" },
        { "Halvetch.Terrain.Cache\\DefaultIcon", program + "\\Halvetch.exe,0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes its own registry.ini, the registry as it stands before the run, so no
        // case sees the previous case's writes.
        putProgramFile("registry.ini", c.store);

        FileTypes::associateOnce();

        for (const auto& [key, value] : fileTypes) {
            const std::optional<RawValue> stored = rawValue(HKEY_CLASSES_ROOT, key, "");
            if (c.registers) {
                ASSERT_TRUE(stored) << key.toStdString();
                EXPECT_EQ(stored->type, REG_SZ);
                EXPECT_EQ(QString::fromUtf8(stored->bytes), value);
            } else {
                // When nothing is registered, the keys must not exist at all, not merely be empty.
                EXPECT_FALSE(openKey(HKEY_CLASSES_ROOT, key)) << key.toStdString();
            }
        }
        EXPECT_EQ(marker(), c.markerAfter);
    }
}

} // namespace
