/*
 * Lays out a simulator install on disk below a temporary prefix and maps drive C: to the prefix's
 * drive_c, so Windows paths handed to the code reach these files. The folder below C: is kept
 * "/"-separated: path() gives the Windows form and nativePath() the on-disk form.
 */
#include "SimulatorFixture.h"

#include "TempFolder.h"

#include "core/common/WinPath.h"

namespace {

QByteArray trackFile(const QString& route)
{
    // Each stock route's track file is UTF-16 text behind a SIMISA header, with the route's name
    // filled in for every %1.
    return SimulatorFixture::utf16Text(
        QStringLiteral("SIMISA@@@@@@@@@@JINX0r1t______\r\n\r\n"
                       "Tr_RouteFile (\r\n"
                       "\tRouteID ( %1 )\r\n"
                       "\tName ( \"Stock route %1\" )\r\n"
                       "\tDescription ( \"One of the simulator's own routes.\" )\r\n"
                       ")\r\n")
            .arg(route));
}

} // namespace

SimulatorFixture::SimulatorFixture(const TempFolder& temp, const QString& folder)
    : m_nativeDriveC(temp.nativePath(QStringLiteral("prefix/drive_c")))
    , m_folder(QString(folder).replace(u'\\', u'/'))
{
    const QString root = QStringLiteral("prefix/drive_c/") + m_folder + u'/';
    temp.createFile(root + QStringLiteral("train.exe"), QByteArrayLiteral("MZ"));
    // Half the stock routes are upper-cased on disk.
    for (const QString& route : stockRoutes()) {
        // Routes that start with "U" or end with "2" get upper-case folders: Japan2 becomes JAPAN2
        // while Europe1 keeps its case. The track file name is always lower case, as in
        // "usa1.trk".
        const QString onDisk = route.startsWith(u'U') || route.endsWith(u'2') ? route.toUpper() : route;
        const QString routeFolder = root + QStringLiteral("ROUTES/") + onDisk + u'/';
        temp.createFile(routeFolder + route.toLower() + QStringLiteral(".trk"), trackFile(route));
        for (const char* sub : { "TILES", "WORLD", "TEXTURES", "SHAPES" })
            temp.createFolder(routeFolder + QLatin1String(sub));
    }
    for (const char* sub : { "ROUTES/TEMPLATE", "TRAINS/TRAINSET", "TRAINS/CONSISTS", "SAVES", "GLOBAL" })
        temp.createFolder(root + QLatin1String(sub));
    // Drive C: is mapped only after the whole tree exists.
    WinPath::mapDrive(u'C', m_nativeDriveC);
}

QByteArray SimulatorFixture::utf16Text(const QString& text)
{
    // The FF FE mark comes first, then the string's UTF-16 code units copied as they lie in
    // memory, two bytes each.
    QByteArray bytes("\xff\xfe", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return bytes;
}

const QStringList& SimulatorFixture::stockRoutes()
{
    static const QStringList routes { QStringLiteral("Europe1"), QStringLiteral("Europe2"),
        QStringLiteral("Japan1"), QStringLiteral("Japan2"), QStringLiteral("USA1"), QStringLiteral("USA2") };
    return routes;
}

QString SimulatorFixture::path() const
{
    return QStringLiteral("C:\\") + QString(m_folder).replace(u'/', u'\\');
}

QString SimulatorFixture::nativePath() const
{
    return m_nativeDriveC + u'/' + m_folder;
}

QString SimulatorFixture::nativePath(const QString& relativeOnDisk) const
{
    return nativePath() + u'/' + relativeOnDisk;
}

QString SimulatorFixture::nativeDriveC() const
{
    return m_nativeDriveC;
}
