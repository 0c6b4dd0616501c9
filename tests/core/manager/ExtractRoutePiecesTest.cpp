#include "ImportPhaseTest.h"

#include "core/app/RouteCustomFolder.h"
#include "core/manager/ExtractRoutePieces.h"
#include "support/ZipBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const char* const Placeholder = "resources/Do_Not_Delete!/svnoimage.jpg";

struct PieceFolder {
    const char* folder; // the route key follows
    QStringList names;
};

// Every piece the library keeps beside the archive, from several folders of
// the zip, with two entries of one name and one entry aiming outside.
QByteArray routeWithEveryPiece()
{
    return ZipBuilder()
        .file("Alpine/Alpine.trk", "trk")
        .file("Alpine/Readme/info.txt", "first info")
        .file("Alpine/Other/info.txt", "second info")
        .file("Docs/NOTES.TXT", "notes")
        .file("Alpine/Readme/map.jpg", "map")
        .file("Alpine/pic.png", "png")
        .file("Alpine/TILES/x.gif", "gif")
        .file("Alpine/TEXTURES/tex.bmp", "bmp")
        .file("Alpine/shot.pcx", "pcx")
        .file("Alpine/ACTIVITIES/a1.act", "act")
        .file("Alpine/ACTIVITIES/a1.asv", "asv")
        .file("Alpine/SERVICES/s1.srv", "srv")
        .file("Alpine/PATHS/p1.pat", "pat")
        .file("Alpine/TRAFFIC/t1.trf", "trf")
        .file("TRAINS/CONSISTS/c1.con", "con")
        .file("Alpine/WORLD/w1.w", "world")
        .rawFile("..\\..\\..\\evil.txt", "escaped")
        .build();
}

// The expected contents of each piece folder for routeWithEveryPiece().
const QList<PieceFolder>& everyPiece()
{
    static const QList<PieceFolder> folders {
        { "routes/route_info/", { "Alpine.trk", "NOTES.TXT", "info.txt", "map.jpg", "pic.png", "x.gif" } },
        { "routes/activities/activities/", { "a1.act", "a1.asv" } },
        { "routes/activities/services/", { "s1.srv" } },
        { "routes/activities/paths/", { "p1.pat" } },
        { "routes/activities/traffic/", { "t1.trf" } },
        { "routes/consists/", { "c1.con" } },
        { "routes/route_pics/", { "map.jpg", "shot.pcx", "tex.bmp", "x.gif" } },
    };
    return folders;
}

// Every folder below a folder, relative to it, "\" between levels, sorted.
QStringList foldersBelow(const QString& native)
{
    QStringList folders;
    QDirIterator it(native, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        folders.append(QDir(native).relativeFilePath(it.next()).replace(u'/', u'\\'));
    folders.sort(Qt::CaseInsensitive);
    return folders;
}

class ExtractRoutePiecesTest : public ImportPhaseTest { };

TEST_F(ExtractRoutePiecesTest, EveryPieceLandsFlatInItsOwnFolder)
{
    putDownload("Alpine.zip", routeWithEveryPiece());
    m_run.routeZips = QStringList { "Alpine" };

    ExtractRoutePieces::run(m_run);

    for (const PieceFolder& piece : everyPiece()) {
        SCOPED_TRACE(piece.folder);
        EXPECT_EQ(namesIn(piece.folder + QStringLiteral("Alpine")), piece.names);
    }
    EXPECT_EQ(programBytes("routes/route_info/Alpine/info.txt").value_or(""), "second info");
    EXPECT_FALSE(QFileInfo::exists(programFile("evil.txt")));
    EXPECT_FALSE(QFileInfo::exists(m_temp.nativePath("evil.txt")));
    EXPECT_EQ(programBytes("routes/hvAlpine.jpg"), programBytes(Placeholder));
    EXPECT_EQ(m_run.finalKeys, QStringList { "Alpine" });
    EXPECT_EQ(m_sink.captions,
        QStringList({ "Extracting info from Alpine.zip", "Extracting activities from Alpine.zip",
            "Extracting activity services from Alpine.zip", "Extracting activity paths from Alpine.zip",
            "Extracting activity traffic from Alpine.zip", "Extracting consists from Alpine.zip",
            "Extracting images from Alpine.zip", "Optimizing route compression..." }));
}

// An extension matches as its lower-case form does, whatever its case or
// length; lowered, the Kelvin sign is a k.
TEST_F(ExtractRoutePiecesTest, ExtensionsMatchAsTheirLowerCaseForms)
{
    putDownload("Hill.zip",
        ZipBuilder()
            .file("Hill/Hill.TRK", "trk")
            .file("Hill/notes.Txt", "txt")
            .file(QString::fromUtf8("Hill/odd.tr\u212A"), "kelvin")
            .file("Hill/long.txtx", "longer")
            .file("Hill/dotted.", "nothing after the dot")
            .file("Hill/folder.txt/inside", "no extension")
            .file("Hill/TILES/-1.t", "tile")
            .build());
    m_run.routeZips = QStringList { "Hill" };

    ExtractRoutePieces::run(m_run);

    EXPECT_EQ(namesIn("routes/route_info/Hill"),
        QStringList({ "Hill.TRK", "notes.Txt", QString::fromUtf8("odd.tr\u212A") }));
}

// Another import of a route renews its info, consists and pictures, and in
// its activity folders adds and replaces what the zip brings, keeping the
// rest: what the load handed back there and the user's own files. A custom
// folder a killed import left without some of its sub-folders is completed,
// keeping what it holds and the letter case of its folders.
TEST_F(ExtractRoutePiecesTest, AnotherImportRenewsThePiecesAndKeepsTheUsersFiles)
{
    // Alpine was imported before: stale pieces, an older picture, and a
    // custom folder cut short, which the user has put a file into.
    for (const PieceFolder& piece : everyPiece())
        putProgramFile(piece.folder + QStringLiteral("Alpine/stale.txt"), "old");
    putProgramFile("routes/activities/activities/Alpine/a1.act", "an older copy");
    putProgramFile("routes/custom/Alpine/mine.txt", "user's file");
    m_temp.createFolder("program/routes/custom/Alpine/textures/Night");
    putProgramFile("routes/hvAlpine.jpg", "older picture");
    putDownload("Alpine.zip", routeWithEveryPiece());
    putDownload("Beta.zip", routeWithEveryPiece());
    m_run.routeZips = QStringList { "Alpine", "Beta" };

    ExtractRoutePieces::run(m_run);

    for (const PieceFolder& piece : everyPiece()) {
        SCOPED_TRACE(piece.folder);
        // What the load handed back and the user's own activities stay.
        QStringList kept = piece.names;
        if (QString(piece.folder).startsWith("routes/activities/"))
            kept.append("stale.txt");
        kept.sort();
        EXPECT_EQ(namesIn(piece.folder + QStringLiteral("Alpine")), kept);
        EXPECT_EQ(namesIn(piece.folder + QStringLiteral("Beta")), piece.names);
    }
    EXPECT_EQ(programBytes("routes/activities/activities/Alpine/a1.act").value_or(""), "act");
    EXPECT_EQ(programBytes("routes/custom/Alpine/mine.txt").value_or(""), "user's file");
    QStringList skeleton = RouteCustomFolder::subfolders();
    skeleton.sort(Qt::CaseInsensitive);
    EXPECT_EQ(foldersBelow(programFile("routes/custom/Beta")), skeleton);
    QStringList completed = skeleton;
    completed.replaceInStrings(QRegularExpression("^TEXTURES"), "textures");
    completed.replaceInStrings("textures\\NIGHT", "textures\\Night");
    EXPECT_EQ(foldersBelow(programFile("routes/custom/Alpine")), completed);
    EXPECT_EQ(programBytes("routes/hvAlpine.jpg"), programBytes(Placeholder));
    EXPECT_EQ(m_run.finalKeys, QStringList({ "Alpine", "Beta" }));
}

TEST_F(ExtractRoutePiecesTest, PicturesGoBesideInfoPages)
{
    struct Case {
        const char* label;
        QByteArray zip;
        QStringList info;
    };
    const Case cases[] = {
        { "html page", ZipBuilder().file("readme.html", "<p>").file("x.gif", "g").file("t.bmp", "b").build(),
            { "readme.html", "t.bmp", "x.gif" } },
        { "htm page in capitals",
            ZipBuilder().file("Docs/README.HTM", "<p>").file("a/s.pcx", "p").file("b.txt", "t").build(),
            { "README.HTM", "b.txt", "s.pcx" } },
        { "no page", ZipBuilder().file("readme.txt", "t").file("t.bmp", "b").build(), { "readme.txt" } },
        { "page without pictures", ZipBuilder().file("readme.html", "<p>").build(), { "readme.html" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QDir(programFile("routes/route_info/Alpine")).removeRecursively();
        putDownload("Alpine.zip", c.zip);
        m_run.routeZips = QStringList { "Alpine" };

        ExtractRoutePieces::run(m_run);

        EXPECT_EQ(namesIn("routes/route_info/Alpine"), c.info);
        EXPECT_EQ(m_sink.captions.last(), "Optimizing route compression...");
    }
}

} // namespace
