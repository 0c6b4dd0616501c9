#include "core/app/Layout.h"
#include "core/app/LibraryIndex.h"
#include "core/app/ProgramFolderTree.h"
#include "core/app/RouteList.h"
#include "core/common/FileSystemFaults.h"
#include "core/common/IniFile.h"
#include "core/common/ProgramState.h"
#include "core/loader/CleanPass.h"
#include "core/loader/LoadPass.h"
#include "core/manager/AddRoutesPrePass.h"
#include "core/manager/ImportPass.h"
#include "core/manager/RouteDisplayName.h"
#include "core/manager/RouteReport.h"
#include "support/BarRecorder.h"
#include "support/InstalledProgramTest.h"
#include "support/OtherDiskFolder.h"
#include "support/ZipBuilder.h"
#include "support/ZipContents.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <optional>

#include <ostream>
#include <vector>

// Add Routes from end to end, as the two windows run it: one download (or
// two) in a fresh program folder, the pre-pass, then the import pass; then
// every file the downloads, the kept zips, the library and the scratch folder
// hold, and the bytes of the three INI files.
namespace {

// A route whose track file names it at a length the index could not read
// back whole, and the name it is filed under.
const QString LongName = QString(2100, u'L');
const QString LongNameFiled = LongName.left(2000);

// Every fixture file holds its own file name, a track file the text that
// names its route "<stem> Line" (the stem "Long": LongName), so that a file
// is checked wherever a phase moved it.
QByteArray trackText(const QString& stem)
{
    const QString name = stem == u"Long" ? LongName : stem + QStringLiteral(" Line");
    return "Tr_RouteFile (\r\n\tName ( \"" + name.toUtf8() + "\" )\r\n\tDescription ( \"\" )\r\n)\r\n";
}

QByteArray fixtureBytes(const QString& path)
{
    const QString name = path.mid(qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
    if (name.endsWith(QLatin1String(".trk"), Qt::CaseInsensitive))
        return trackText(name.chopped(4));
    return name.toUtf8();
}

ZipBuilder files(const QStringList& paths)
{
    ZipBuilder zip;
    for (const QString& path : paths)
        zip.file(path, fixtureBytes(path));
    return zip;
}

const QByteArray Stub = QByteArray("MZ installer stub ").repeated(40);
const QByteArray EmptyZip = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');

// The index as the program's first start leaves it.
const char* const FreshIndex
    = "[Current]\nLoaded=No Data!\nTemp=No Data!\nZip=You'll have to add some routes!\n";

QByteArray indexWithOneRoute(const QString& key, const QString& name)
{
    return QStringLiteral("[Current]\nLoaded=No Data!\nTemp=%2\nZip=%1\n[Versions]\n%2=1\n[%2]\nZip=%1\n"
                          "[%1]\nName=%2\n")
        .arg(key, name)
        .toUtf8();
}

QByteArray scriptOf(const QString& key, const QString& name)
{
    return QStringLiteral("[%1]\nScript=%2\n").arg(key, name).toUtf8();
}

QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// The fresh record with these keys, each filed under the section its prefix
// stands for. Keys are separated by blanks; a piece without a prefix is the
// rest of a key holding a blank.
QByteArray reportWith(const QString& keyList)
{
    const struct {
        const char* section;
        const char* prefix;
    } sections[] = {
        { "Added routes", "ADD:" },
        { "Manual install", "EXE:" },
        { "Patch or other", "MSC:" },
        { "Bad zips", "BAD:" },
        { "All installed", "ALL:" },
    };
    QStringList keys;
    for (const QString& piece : keyList.split(u' ', Qt::SkipEmptyParts)) {
        if (piece.contains(u':') || keys.isEmpty())
            keys.append(piece);
        else
            keys.last() += u' ' + piece;
    }
    QByteArray text;
    for (const auto& section : sections) {
        text += "[" + QByteArray(section.section) + "]\r\n=\r\n";
        for (const QString& key : std::as_const(keys)) {
            if (key.startsWith(QLatin1String(section.prefix)))
                text += key.toUtf8() + "=\r\n";
        }
    }
    return text;
}

struct Download {
    QString name;
    QByteArray bytes;
};

// How the zips reach the import pass.
enum class Run {
    AddRoutes, // the pre-pass, then the import pass
    // The import pass of Clean's rebuild: the kept originals put back into
    // downloaded_routes, no pre-pass, the record of the last run kept.
    CleanRebuild,
    // Add Routes while no file can be copied, as for a download nobody may
    // read (root reads every file, so the copies fail on purpose).
    CopiesFail,
    // The pre-pass, then the import pass on a program disk that has filled
    // up: no file can be written.
    ImportOnAFullDisk,
    // The pre-pass, then the import pass on the row's failing disk.
    ImportOnAFailingDisk,
    // Add Routes with these folders of the program folder on another file
    // system (a link to /dev/shm), as a user may keep them.
    DownloadsOnAnotherDisk,
    LibraryOnAnotherDisk, // routes and original_zips
    ProgramFoldersOnAnotherDisk, // downloaded_routes, routes and original_zips
};

struct Outcome {
    const char* label;
    QList<Download> downloads;
    int filed;
    // One line per file: its path, then "= <download>" for a download's very
    // bytes, "= placeholder" for the picture of a route without one, or the
    // sorted entries of an archive the program made; a bare path holds its
    // fixture bytes.
    const char* files;
    const char* report; // the keys of routereport.ini
    QByteArray index;
    QByteArray scripts; // "" when there is none
    // Files of the program folder before the run, by their relative paths,
    // and the index then.
    QList<Download> before = {};
    QByteArray indexBefore = FreshIndex;
    Run run = Run::AddRoutes;
    // The red caption of a run that could not do all it set out to; none
    // for a run that did.
    const char* failure = nullptr;
    // The disk fails the nth operation of this kind (none when 0) while the
    // self-extractors are converted: in the pre-pass, or in the import pass
    // of Clean's rebuild; or, for ImportOnAFailingDisk, in the import pass.
    // The same run on a sound disk then files the route.
    FileSystem::Operation failing = FileSystem::Operation::Write;
    int nth = 0;
    FileSystem::FailingOperation::Repeat repeat = FileSystem::FailingOperation::Repeat::Once;
    // That disk keeps every folder on a file system of its own, so that a
    // move copies, and the nth operation is one of its copy.
    bool separateDisks = false;
    // The archive the run on a sound disk files.
    const char* filedOnASoundDisk = "routes/Sorvn-SelfX.svz";
};

void PrintTo(const Outcome& o, std::ostream* out)
{
    *out << o.label;
}

std::vector<Outcome> outcomes()
{
    const QByteArray plain
        = files({ "Plain.trk", "tiles/-1.t", "tiles/-1_e.raw", "readme.txt", "pic.jpg", "activities/Run.act",
                    "services/Run.srv", "paths/Run.pat", "traffic/Run.trf", "trains/consists/Run.con" })
              .build();
    const QByteArray topFolder
        = files({ "folder/Folder.trk", "folder/tiles/-1.t", "folder/world/w.w", "folder/readme.txt" })
              .build();
    const QByteArray whole = files({ "Broken.trk", "tiles/-1.t" }).build();
    const QByteArray broken = whole.left(whole.size() - 10); // its directory cut short
    const QByteArray patch = files({ "readme.txt" })
                                 .file("a.zip", files({ "a.trk" }).build())
                                 .file("b.zip", files({ "b.trk" }).build())
                                 .build();
    const QByteArray tools = files({ "Tools.trk", "tiles/-1.t", "Setup/Install.EXE" }).build();
    const QByteArray wrapped
        = files({ "readme.txt" })
              .file("Route.zip",
                  files({ "myroute/Wrapped.trk", "myroute/tiles/-1.t", "myroute/tiles/-1_e.raw",
                            "myroute/world/w.w", "myroute/world/old.bk", "notes.txt" })
                      .build())
              .build();
    const QByteArray component = files({ "Comp.trk", "world/w.w", "world/old.bk", "readme.txt" })
                                     .file("tiles.zip", files({ "-1.t", "-1_n.raw", "sub/-2.t" }).build())
                                     .build();
    const QByteArray stock = files({ "routes/usa1/USA1.TRK", "routes/usa1/tiles/-1.t" }).build();
    const QByteArray packed = files({ "europe1/EUROPE1.TRK", "europe1/tiles/-1.t" }).build();
    const QByteArray noTrack = files({ "textures/a.ace", "readme.txt" }).build();
    const QByteArray selfExtractor
        = files({ "docs/manual.txt" })
              .file("Setup.EXE",
                  ZipBuilder::withStub(files({ "SelfX.trk", "tiles/-1.t", "readme.txt" }).build(), Stub))
              .build();
    const QByteArray selfExtractorWithoutTrack
        = ZipBuilder().file("setup.exe", ZipBuilder::withStub(files({ "readme.txt" }).build(), Stub)).build();
    const QByteArray selfExtractorOfAWrappedRoute
        = ZipBuilder()
              .file("setup.exe",
                  ZipBuilder::withStub(
                      files({ "readme.txt" })
                          .file("Route.zip", files({ "myroute/Nested.trk", "myroute/tiles/-1.t" }).build())
                          .build(),
                      Stub))
              .build();
    const QByteArray programOnly = ZipBuilder().file("setup.exe", Stub).build();
    const QByteArray hostile = files({ "Hostile.trk", "tiles/-1.t", "readme.txt" })
                                   .rawFile("../../evil.txt", "evil")
                                   .rawFile("..\\..\\..\\evil.act", "evil")
                                   .rawFile("C:\\evil.srv", "evil")
                                   .symlink("tiles/evil.pat", "../../../../evil.pat")
                                   .build();
    const QByteArray alpineA = files({ "alpine/Alpine.trk", "alpine/tiles/-1.t" }).build();
    const QByteArray alpineB = files({ "Alpine.trk", "tiles/-2.t" }).build();

    const QByteArray first = files({ "First.trk", "tiles/-1.t" }).build();
    const QByteArray second = files({ "Second.trk", "tiles/-2.t" }).build();
    const QByteArray longName = files({ "Long.trk", "tiles/-1.t" }).build();
    const QByteArray blank = files({ "Blank.trk", "tiles/-1.t" }).build();
    const QByteArray mac = files({ "Mac.trk", "tiles/-1.t", "readme.txt", "__MACOSX/._Mac.trk",
                                     "__MACOSX/tiles/._-1.t", "._readme.txt" })
                               .build();
    // The load installs the route whose folders come first: west, whose
    // track file a flat listing sorts after east's.
    const QByteArray twoRoutes = files({ "west/West.trk", "west/tiles/-1.t", "west/west.jpg", "east/East.trk",
                                           "east/tiles/-2.t", "east/east.jpg", "readme.txt" })
                                     .build();
    const QByteArray standIn = files({ "Stand.trk", "tiles/-1.t" }).build();
    const QByteArray refused = ZipBuilder()
                                   .rawFile("../Refused.trk", trackText("Refused"))
                                   .rawFile("..\\tiles\\-1.t", "tile")
                                   .rawFile("C:\\readme.txt", "readme")
                                   .symlink("route/world/w.w", "../../../w.w")
                                   .build();
    const QByteArray damaged = ZipBuilder::withFlippedByte(
        ZipBuilder::withFlippedByte(ZipBuilder()
                                        .storedFile("Damaged.trk", trackText("Damaged"))
                                        .storedFile("tiles/-1.t", "damaged tile")
                                        .build(),
            trackText("Damaged")),
        "damaged tile");
    const QByteArray threeDeep
        = files({ "readme.txt" })
              .file("Mid.zip",
                  ZipBuilder()
                      .file("Inner.zip", files({ "myroute/Deep.trk", "myroute/tiles/-1.t" }).build())
                      .build())
              .build();

    const QByteArray nothingFiled = FreshIndex;
    return {
        { "PlainRoute", { { "Plain.zip", plain } }, 1,
            "original_zips/Installed/Plain.zip = Plain.zip\n"
            "routes/Plain.svz = Plain.zip\n"
            "routes/activities/activities/Plain/Run.act\n"
            "routes/activities/paths/Plain/Run.pat\n"
            "routes/activities/services/Plain/Run.srv\n"
            "routes/activities/traffic/Plain/Run.trf\n"
            "routes/consists/Plain/Run.con\n"
            "routes/hvPlain.jpg = placeholder\n"
            "routes/route_info/Plain/Plain.trk\n"
            "routes/route_info/Plain/pic.jpg\n"
            "routes/route_info/Plain/readme.txt\n"
            "routes/route_pics/Plain/pic.jpg\n",
            "ADD:Plain.zip ALL:Plain.svz", indexWithOneRoute("Plain", "Plain Line"),
            scriptOf("Plain", "Plain Line") },
        { "RouteInATopFolder", { { "My.Folder.zip", topFolder } }, 1,
            "original_zips/Installed/My.Folder.zip = My.Folder.zip\n"
            "routes/My.Folder.svz = My.Folder.zip\n"
            "routes/hvMy.Folder.jpg = placeholder\n"
            "routes/route_info/My.Folder/Folder.trk\n"
            "routes/route_info/My.Folder/readme.txt\n",
            "ADD:My.Folder.zip ALL:My.Folder.svz", indexWithOneRoute("My.Folder", "Folder Line"),
            scriptOf("My.Folder", "Folder Line") },
        { "DamagedZip", { { "Broken.zip", broken } }, 0,
            "original_zips/bad_zip_files/Broken.zip = Broken.zip\n", "BAD:Broken.zip", nothingFiled, "" },
        { "PatchOfTwoInnerZips", { { "Patch.zip", patch } }, 0,
            "original_zips/Not_Installed/Patch.zip = Patch.zip\n", "MSC:Patch.zip", nothingFiled, "" },
        { "ManualInstall", { { "Tools.zip", tools } }, 0,
            "original_zips/Not_Installed/Tools.zip = Tools.zip\n", "EXE:Tools.zip", nothingFiled, "" },
        { "WrappedRoute", { { "Wrapped.zip", wrapped } }, 1,
            "original_zips/Installed/Wrapped.zip = Wrapped.zip\n"
            "routes/Sorvn-Wrapped.svz {Wrapped.trk notes.txt readme.txt tiles/-1.t world/w.w}\n"
            "routes/hvSorvn-Wrapped.jpg = placeholder\n"
            "routes/route_info/Sorvn-Wrapped/Wrapped.trk\n"
            "routes/route_info/Sorvn-Wrapped/notes.txt\n"
            "routes/route_info/Sorvn-Wrapped/readme.txt\n",
            "ADD:Sorvn-Wrapped.zip ALL:Sorvn-Wrapped.svz", indexWithOneRoute("Sorvn-Wrapped", "Wrapped Line"),
            scriptOf("Sorvn-Wrapped", "Wrapped Line") },
        { "WrappedComponentZip", { { "Comp.zip", component } }, 1,
            "original_zips/Installed/Comp.zip = Comp.zip\n"
            "routes/Sorvn-Comp.svz {Comp.trk readme.txt tiles/-1.t tiles/-2.t world/w.w}\n"
            "routes/hvSorvn-Comp.jpg = placeholder\n"
            "routes/route_info/Sorvn-Comp/Comp.trk\n"
            "routes/route_info/Sorvn-Comp/readme.txt\n",
            "ADD:Sorvn-Comp.zip ALL:Sorvn-Comp.svz", indexWithOneRoute("Sorvn-Comp", "Comp Line"),
            scriptOf("Sorvn-Comp", "Comp Line") },
        { "StockRouteRepack", { { "Usa.zip", stock } }, 0, "original_zips/Not_Installed/Usa.zip = Usa.zip\n",
            "MSC:Usa.zip", nothingFiled, "" },
        { "PackedStockRoute", { { "SVPacked-Europe.zip", packed } }, 1,
            "original_zips/Installed/SVPacked-Europe.zip = SVPacked-Europe.zip\n"
            "routes/SVPacked-Europe.svz = SVPacked-Europe.zip\n"
            "routes/hvSVPacked-Europe.jpg = placeholder\n"
            "routes/route_info/SVPacked-Europe/EUROPE1.TRK\n",
            "ADD:SVPacked-Europe.zip ALL:SVPacked-Europe.svz",
            indexWithOneRoute("SVPacked-Europe", "EUROPE1 Line"),
            scriptOf("SVPacked-Europe", "EUROPE1 Line") },
        { "NoTrackFile", { { "Textures.zip", noTrack } }, 0,
            "original_zips/Not_Installed/Textures.zip = Textures.zip\n", "MSC:Textures.zip", nothingFiled,
            "" },
        { "EmptyZip", { { "Empty.zip", EmptyZip } }, 0, "original_zips/Not_Installed/Empty.zip = Empty.zip\n",
            "MSC:Empty.zip", nothingFiled, "" },
        { "SelfExtractorThatIsAZip", { { "SelfX.zip", selfExtractor } }, 1,
            "original_zips/Installed/SelfX.zip = SelfX.zip\n"
            "routes/Sorvn-SelfX.svz {SelfX.trk Sorvane_Zipped.txt docs/manual.txt readme.txt tiles/-1.t}\n"
            "routes/hvSorvn-SelfX.jpg = placeholder\n"
            "routes/route_info/Sorvn-SelfX/SelfX.trk\n"
            "routes/route_info/Sorvn-SelfX/Sorvane_Zipped.txt\n"
            "routes/route_info/Sorvn-SelfX/manual.txt\n"
            "routes/route_info/Sorvn-SelfX/readme.txt\n",
            "ADD:Sorvn-SelfX.zip ALL:Sorvn-SelfX.svz", indexWithOneRoute("Sorvn-SelfX", "SelfX Line"),
            scriptOf("Sorvn-SelfX", "SelfX Line") },
        // The zip the pre-pass made is no route: the user's download it was
        // made from is set aside in its place, and a rebuild of the library
        // does not meet it again.
        { "SelfExtractorWithoutTrack", { { "Docs.zip", selfExtractorWithoutTrack } }, 0,
            "original_zips/Not_Installed/Docs.zip = Docs.zip\n", "MSC:Docs.zip", nothingFiled, "" },
        // Rebuilt once, a zip nested three deep still holds no route.
        { "ZipNestedThreeDeep", { { "Deep.zip", threeDeep } }, 0,
            "original_zips/Not_Installed/Deep.zip = Deep.zip\n", "MSC:Deep.zip", nothingFiled, "" },
        // A zip none of whose files would extract is no route, whatever its
        // names say.
        { "EveryEntryRefused", { { "Refused.zip", refused } }, 0,
            "original_zips/bad_zip_files/Refused.zip = Refused.zip\n", "BAD:Refused.zip", nothingFiled, "" },
        { "EveryEntryDamaged", { { "Damaged.zip", damaged } }, 0,
            "original_zips/bad_zip_files/Damaged.zip = Damaged.zip\n", "BAD:Damaged.zip", nothingFiled, "" },
        // Only a zip that cannot be read is bad: one the disk failed stays
        // for a later run, kept for a rebuild, and the run ends red.
        { "WrappedRouteOnAFullDisk", { { "Wrapped.zip", wrapped } }, 0,
            "downloaded_routes/Wrapped.zip = Wrapped.zip\n"
            "original_zips/Installed/Wrapped.zip = Wrapped.zip\n",
            "", nothingFiled, "", {}, FreshIndex, Run::ImportOnAFullDisk, "Could not rebuild Wrapped.zip." },
        // Converting a self-extractor is no judgement of it: one the disk
        // failed stays for a later run, no manual install, and the run ends
        // red. The zip it was being made into goes, and is not filed.
        { "SelfExtractorUnpackedOnAFailingDisk", { { "SelfX.zip", selfExtractor } }, 0,
            "downloaded_routes/SelfX.zip = SelfX.zip\n", "", nothingFiled, "", {}, FreshIndex, Run::AddRoutes,
            "Could not convert SelfX.zip.", FileSystem::Operation::Write, 1 },
        // Two entries of the download, three of the installer tried out and
        // three unpacked, the list of made zips: the tenth write is the zip's.
        { "SelfExtractorZippedOnAFailingDisk", { { "SelfX.zip", selfExtractor } }, 0,
            "downloaded_routes/SelfX.zip = SelfX.zip\n", "", nothingFiled, "", {}, FreshIndex, Run::AddRoutes,
            "Could not convert SelfX.zip.", FileSystem::Operation::Write, 10 },
        // The first copy is the marker's.
        { "SelfExtractorNotKeptOnAFailingDisk", { { "SelfX.zip", selfExtractor } }, 0,
            "downloaded_routes/SelfX.zip = SelfX.zip\n", "", nothingFiled, "", {}, FreshIndex, Run::AddRoutes,
            "Could not convert SelfX.zip.", FileSystem::Operation::Copy, 2 },
        // Neither the download nor the zip made of it can be deleted (the
        // three deletes before are the scratch folders' and the renamed
        // installer's): the import pass clears the made zip before it files
        // anything.
        { "SelfExtractorNotDeletedOnAFailingDisk", { { "SelfX.zip", selfExtractor } }, 0,
            "downloaded_routes/SelfX.zip = SelfX.zip\n"
            "original_zips/Installed/SelfX.zip = SelfX.zip\n",
            "", nothingFiled, "", {}, FreshIndex, Run::AddRoutes, "Could not convert SelfX.zip.",
            FileSystem::Operation::Delete, 4, FileSystem::FailingOperation::Repeat::FromThenOn },
        // Rebuilt twice, by the pre-pass and by the restructuring; only the
        // user's own download is kept.
        { "SelfExtractorOfAWrappedRoute", { { "Nested.zip", selfExtractorOfAWrappedRoute } }, 1,
            "original_zips/Installed/Nested.zip = Nested.zip\n"
            "routes/Sorvn-Sorvn-Nested.svz {Nested.trk Sorvane_Zipped.txt readme.txt tiles/-1.t}\n"
            "routes/hvSorvn-Sorvn-Nested.jpg = placeholder\n"
            "routes/route_info/Sorvn-Sorvn-Nested/Nested.trk\n"
            "routes/route_info/Sorvn-Sorvn-Nested/Sorvane_Zipped.txt\n"
            "routes/route_info/Sorvn-Sorvn-Nested/readme.txt\n",
            "ADD:Sorvn-Sorvn-Nested.zip ALL:Sorvn-Sorvn-Nested.svz",
            indexWithOneRoute("Sorvn-Sorvn-Nested", "Nested Line"),
            scriptOf("Sorvn-Sorvn-Nested", "Nested Line") },
        { "SelfExtractorThatIsNoZip", { { "Setup.zip", programOnly } }, 0,
            "original_zips/Not_Installed/Setup.zip = Setup.zip\n", "EXE:Setup.zip", nothingFiled, "" },
        // The archive layer refuses every entry that would land outside its
        // folder; the route's other pieces still come in and the archive is
        // filed as it came, for the load to unpack as carefully.
        { "HostileEntryNames", { { "Hostile.zip", hostile } }, 1,
            "original_zips/Installed/Hostile.zip = Hostile.zip\n"
            "routes/Hostile.svz = Hostile.zip\n"
            "routes/hvHostile.jpg = placeholder\n"
            "routes/route_info/Hostile/Hostile.trk\n"
            "routes/route_info/Hostile/readme.txt\n",
            "ADD:Hostile.zip ALL:Hostile.svz", indexWithOneRoute("Hostile", "Hostile Line"),
            scriptOf("Hostile", "Hostile Line") },
        // A key that is no plain file name never reaches a path or a record:
        // the download is kept with the damaged ones under a plain stand-in.
        { "KeyThatIsNoFileName", { { "My\\Route.zip", plain } }, 0,
            "original_zips/bad_zip_files/My_Route.zip = My\\Route.zip\n", "BAD:My_Route.zip", nothingFiled,
            "" },
        { "TwoRoutesOfOneName", { { "AlpineA.zip", alpineA }, { "AlpineB.zip", alpineB } }, 2,
            "original_zips/Installed/AlpineA.zip = AlpineA.zip\n"
            "original_zips/Installed/AlpineB.zip = AlpineB.zip\n"
            "routes/AlpineA.svz = AlpineA.zip\n"
            "routes/AlpineB.svz = AlpineB.zip\n"
            "routes/hvAlpineA.jpg = placeholder\n"
            "routes/hvAlpineB.jpg = placeholder\n"
            "routes/route_info/AlpineA/Alpine.trk\n"
            "routes/route_info/AlpineB/Alpine.trk\n",
            "ADD:AlpineA.zip ADD:AlpineB.zip ALL:AlpineA.svz ALL:AlpineB.svz",
            "[Current]\nLoaded=No Data!\nTemp=Alpine Line (2)\nZip=AlpineB\n[Versions]\nAlpine Line=2\n"
            "[Alpine Line]\nZip=AlpineA\n[AlpineA]\nName=Alpine Line\n[Alpine Line (2)]\nZip=AlpineB\n"
            "[AlpineB]\nName=Alpine Line (2)\n",
            "[AlpineA]\nScript=Alpine Line\n[AlpineB]\nScript=Alpine Line\n" },
        // Keys are one route each however their letters are cased: the
        // later download takes the next free key.
        { "DownloadsDifferingInLetterCase", { { "Route.zip", first }, { "route.zip", second } }, 2,
            "original_zips/Installed/Route.zip = Route.zip\n"
            "original_zips/Installed/route (2).zip = route.zip\n"
            "routes/Route.svz = Route.zip\n"
            "routes/hvRoute.jpg = placeholder\n"
            "routes/hvroute (2).jpg = placeholder\n"
            "routes/route (2).svz = route.zip\n"
            "routes/route_info/Route/First.trk\n"
            "routes/route_info/route (2)/Second.trk\n",
            "ADD:route (2).zip ADD:Route.zip ALL:route (2).svz ALL:Route.svz",
            "[Current]\nLoaded=No Data!\nTemp=First Line\nZip=Route\n[Versions]\nSecond Line=1\n"
            "First Line=1\n[Second Line]\nZip=route (2)\n[route (2)]\nName=Second Line\n[First "
            "Line]\nZip=Route\n"
            "[Route]\nName=First Line\n",
            "[route (2)]\nScript=Second Line\n[Route]\nScript=First Line\n" },
        { "NameOf2100Characters", { { "Long.zip", longName } }, 1,
            "original_zips/Installed/Long.zip = Long.zip\n"
            "routes/Long.svz = Long.zip\n"
            "routes/hvLong.jpg = placeholder\n"
            "routes/route_info/Long/Long.trk\n",
            "ADD:Long.zip ALL:Long.svz", indexWithOneRoute("Long", LongNameFiled),
            scriptOf("Long", LongNameFiled) },
        { "BlankBeforeTheExtension", { { "Blank .zip", blank } }, 1,
            "original_zips/Installed/Blank.zip = Blank .zip\n"
            "routes/Blank.svz = Blank .zip\n"
            "routes/hvBlank.jpg = placeholder\n"
            "routes/route_info/Blank/Blank.trk\n",
            "ADD:Blank.zip ALL:Blank.svz", indexWithOneRoute("Blank", "Blank Line"),
            scriptOf("Blank", "Blank Line") },
        // The Mac's additions are no route files and stay out of the library.
        { "MacZip", { { "Mac.zip", mac } }, 1,
            "original_zips/Installed/Mac.zip = Mac.zip\n"
            "routes/Mac.svz {Mac.trk readme.txt tiles/-1.t}\n"
            "routes/hvMac.jpg = placeholder\n"
            "routes/route_info/Mac/Mac.trk\n"
            "routes/route_info/Mac/readme.txt\n",
            "ADD:Mac.zip ALL:Mac.svz", indexWithOneRoute("Mac", "Mac Line"), scriptOf("Mac", "Mac Line") },
        // The user's files beside a download stay, however they are named:
        // Add Routes rebuilds zips in a folder of its own.
        { "UsersFilesBesideARepackedDownload",
            { { "Mac.zip", mac }, { "Mac.tmp.backup", "the user's" },
                { "Mac.tmp.v2copy", "the user's too" } },
            1,
            "downloaded_routes/Mac.tmp.backup = Mac.tmp.backup\n"
            "downloaded_routes/Mac.tmp.v2copy = Mac.tmp.v2copy\n"
            "original_zips/Installed/Mac.zip = Mac.zip\n"
            "routes/Mac.svz {Mac.trk readme.txt tiles/-1.t}\n"
            "routes/hvMac.jpg = placeholder\n"
            "routes/route_info/Mac/Mac.trk\n"
            "routes/route_info/Mac/readme.txt\n",
            "ADD:Mac.zip ALL:Mac.svz", indexWithOneRoute("Mac", "Mac Line"), scriptOf("Mac", "Mac Line") },
        // Name, pictures and what the load installs are one route's.
        { "TwoRoutesInOneZip", { { "Two.zip", twoRoutes } }, 1,
            "original_zips/Installed/Two.zip = Two.zip\n"
            "routes/Two.svz = Two.zip\n"
            "routes/hvTwo.jpg = placeholder\n"
            "routes/route_info/Two/West.trk\n"
            "routes/route_info/Two/readme.txt\n"
            "routes/route_info/Two/west.jpg\n"
            "routes/route_pics/Two/west.jpg\n",
            "ADD:Two.zip ALL:Two.svz", indexWithOneRoute("Two", "West Line"), scriptOf("Two", "West Line") },
        // Three names that give one stand-in, and one set aside before:
        // none replaces another.
        { "StandInNamesTakeFreeNames",
            { { "Line:A.zip", standIn + "1" }, { "Line\\A.zip", standIn + "2" },
                { "Line\tA.zip", standIn + "3" } },
            0,
            "original_zips/bad_zip_files/Line_A (2).zip = Line\tA.zip\n"
            "original_zips/bad_zip_files/Line_A (3).zip = Line:A.zip\n"
            "original_zips/bad_zip_files/Line_A (4).zip = Line\\A.zip\n"
            "original_zips/bad_zip_files/Line_A.zip {Old.trk}\n",
            "BAD:Line_A (2).zip BAD:Line_A (3).zip BAD:Line_A (4).zip", nothingFiled, "",
            { { "original_zips/bad_zip_files/Line_A.zip", files({ "Old.trk" }).build() } } },
        { "UnreadableDownload", { { "Unreadable.zip", broken } }, 0,
            "original_zips/bad_zip_files/Unreadable.zip = Unreadable.zip\n", "BAD:Unreadable.zip",
            nothingFiled, "", {}, FreshIndex, Run::CopiesFail },
        // Imported again: the archive and the pieces the zip brings are
        // renewed; the activities the user keeps for the route stay.
        { "RouteImportedAgain", { { "Plain.zip", plain } }, 1,
            "original_zips/Installed/Plain.zip = Plain.zip\n"
            "routes/Plain.svz = Plain.zip\n"
            "routes/activities/activities/Plain/Mine.act holding the user's own\n"
            "routes/activities/activities/Plain/Run.act\n"
            "routes/activities/paths/Plain/Mine.pat holding handed back by the load\n"
            "routes/activities/paths/Plain/Run.pat\n"
            "routes/activities/services/Plain/Run.srv\n"
            "routes/activities/traffic/Plain/Run.trf\n"
            "routes/consists/Plain/Run.con\n"
            "routes/hvPlain.jpg = placeholder\n"
            "routes/route_info/Plain/Plain.trk\n"
            "routes/route_info/Plain/pic.jpg\n"
            "routes/route_info/Plain/readme.txt\n"
            "routes/route_pics/Plain/pic.jpg\n",
            "ALL:Plain.svz", indexWithOneRoute("Plain", "Plain Line"), scriptOf("Plain", "Plain Line"),
            { { "routes/Plain.svz", "the archive filed before" },
                { "routes/activities/activities/Plain/Run.act", "as filed before" },
                { "routes/activities/activities/Plain/Mine.act", "the user's own" },
                { "routes/activities/paths/Plain/Mine.pat", "handed back by the load" },
                { "routes/route_info/Plain/Old.trk", "a track file of the route before" } },
            indexWithOneRoute("Plain", "Plain Line") },
        // Clean's rebuild takes a kept self-extractor as the pre-pass did.
        { "SelfExtractorRebuiltByClean", { { "SelfX.zip", selfExtractor } }, 1,
            "original_zips/Installed/SelfX.zip = SelfX.zip\n"
            "routes/Sorvn-SelfX.svz {SelfX.trk Sorvane_Zipped.txt docs/manual.txt readme.txt tiles/-1.t}\n"
            "routes/hvSorvn-SelfX.jpg = placeholder\n"
            "routes/route_info/Sorvn-SelfX/SelfX.trk\n"
            "routes/route_info/Sorvn-SelfX/Sorvane_Zipped.txt\n"
            "routes/route_info/Sorvn-SelfX/manual.txt\n"
            "routes/route_info/Sorvn-SelfX/readme.txt\n",
            "ADD:Sorvn-SelfX.zip ALL:Sorvn-SelfX.svz", indexWithOneRoute("Sorvn-SelfX", "SelfX Line"),
            scriptOf("Sorvn-SelfX", "SelfX Line"), {}, FreshIndex, Run::CleanRebuild },
        // Clean's rebuild holds back what the disk kept it from converting.
        { "SelfExtractorRebuiltByCleanOnAFailingDisk", { { "SelfX.zip", selfExtractor } }, 0,
            "downloaded_routes/SelfX.zip = SelfX.zip\n"
            "original_zips/Installed/SelfX.zip = SelfX.zip\n",
            "", nothingFiled, "", {}, FreshIndex, Run::CleanRebuild, "Could not convert SelfX.zip.",
            FileSystem::Operation::Write, 1 },
        // What the user's downloads become does not depend on the disk they
        // are kept on: every zip Add Routes makes, and every download it
        // sets aside, is moved across.
        { "DownloadsOnAnotherDisk",
            { { "Plain.zip", plain }, { "Wrapped.zip", wrapped }, { "Mac.zip", mac } }, 3,
            "original_zips/Installed/Mac.zip = Mac.zip\n"
            "original_zips/Installed/Plain.zip = Plain.zip\n"
            "original_zips/Installed/Wrapped.zip = Wrapped.zip\n"
            "routes/Mac.svz {Mac.trk readme.txt tiles/-1.t}\n"
            "routes/Plain.svz = Plain.zip\n"
            "routes/Sorvn-Wrapped.svz {Wrapped.trk notes.txt readme.txt tiles/-1.t world/w.w}\n"
            "routes/activities/activities/Plain/Run.act\n"
            "routes/activities/paths/Plain/Run.pat\n"
            "routes/activities/services/Plain/Run.srv\n"
            "routes/activities/traffic/Plain/Run.trf\n"
            "routes/consists/Plain/Run.con\n"
            "routes/hvMac.jpg = placeholder\n"
            "routes/hvPlain.jpg = placeholder\n"
            "routes/hvSorvn-Wrapped.jpg = placeholder\n"
            "routes/route_info/Mac/Mac.trk\n"
            "routes/route_info/Mac/readme.txt\n"
            "routes/route_info/Plain/Plain.trk\n"
            "routes/route_info/Plain/pic.jpg\n"
            "routes/route_info/Plain/readme.txt\n"
            "routes/route_info/Sorvn-Wrapped/Wrapped.trk\n"
            "routes/route_info/Sorvn-Wrapped/notes.txt\n"
            "routes/route_info/Sorvn-Wrapped/readme.txt\n"
            "routes/route_pics/Plain/pic.jpg\n",
            "ADD:Mac.zip ADD:Plain.zip ADD:Sorvn-Wrapped.zip ALL:Mac.svz ALL:Plain.svz ALL:Sorvn-Wrapped.svz",
            "[Current]\nLoaded=No Data!\nTemp=Wrapped Line\nZip=Sorvn-Wrapped\n[Versions]\nMac Line=1\n"
            "Plain Line=1\nWrapped Line=1\n[Mac Line]\nZip=Mac\n[Mac]\nName=Mac Line\n[Plain "
            "Line]\nZip=Plain\n"
            "[Plain]\nName=Plain Line\n[Wrapped Line]\nZip=Sorvn-Wrapped\n[Sorvn-Wrapped]\nName=Wrapped "
            "Line\n",
            scriptOf("Mac", "Mac Line") + scriptOf("Plain", "Plain Line")
                + scriptOf("Sorvn-Wrapped", "Wrapped Line"),
            {}, FreshIndex, Run::DownloadsOnAnotherDisk },
        { "SelfExtractorOnAnotherDisk", { { "SelfX.zip", selfExtractor } }, 1,
            "original_zips/Installed/SelfX.zip = SelfX.zip\n"
            "routes/Sorvn-SelfX.svz {SelfX.trk Sorvane_Zipped.txt docs/manual.txt readme.txt tiles/-1.t}\n"
            "routes/hvSorvn-SelfX.jpg = placeholder\n"
            "routes/route_info/Sorvn-SelfX/SelfX.trk\n"
            "routes/route_info/Sorvn-SelfX/Sorvane_Zipped.txt\n"
            "routes/route_info/Sorvn-SelfX/manual.txt\n"
            "routes/route_info/Sorvn-SelfX/readme.txt\n",
            "ADD:Sorvn-SelfX.zip ALL:Sorvn-SelfX.svz", indexWithOneRoute("Sorvn-SelfX", "SelfX Line"),
            scriptOf("Sorvn-SelfX", "SelfX Line"), {}, FreshIndex, Run::DownloadsOnAnotherDisk },
        { "DownloadsSetAsideFromAnotherDisk",
            { { "Broken.zip", broken }, { "Patch.zip", patch }, { "My\\Route.zip", plain } }, 0,
            "original_zips/Not_Installed/Patch.zip = Patch.zip\n"
            "original_zips/bad_zip_files/Broken.zip = Broken.zip\n"
            "original_zips/bad_zip_files/My_Route.zip = My\\Route.zip\n",
            "MSC:Patch.zip BAD:My_Route.zip BAD:Broken.zip", nothingFiled, "", {}, FreshIndex,
            Run::DownloadsOnAnotherDisk },
        { "LibraryOnAnotherDisk",
            { { "Plain.zip", plain }, { "Wrapped.zip", wrapped }, { "Broken.zip", broken } }, 2,
            "original_zips/Installed/Plain.zip = Plain.zip\n"
            "original_zips/Installed/Wrapped.zip = Wrapped.zip\n"
            "original_zips/bad_zip_files/Broken.zip = Broken.zip\n"
            "routes/Plain.svz = Plain.zip\n"
            "routes/Sorvn-Wrapped.svz {Wrapped.trk notes.txt readme.txt tiles/-1.t world/w.w}\n"
            "routes/activities/activities/Plain/Run.act\n"
            "routes/activities/paths/Plain/Run.pat\n"
            "routes/activities/services/Plain/Run.srv\n"
            "routes/activities/traffic/Plain/Run.trf\n"
            "routes/consists/Plain/Run.con\n"
            "routes/hvPlain.jpg = placeholder\n"
            "routes/hvSorvn-Wrapped.jpg = placeholder\n"
            "routes/route_info/Plain/Plain.trk\n"
            "routes/route_info/Plain/pic.jpg\n"
            "routes/route_info/Plain/readme.txt\n"
            "routes/route_info/Sorvn-Wrapped/Wrapped.trk\n"
            "routes/route_info/Sorvn-Wrapped/notes.txt\n"
            "routes/route_info/Sorvn-Wrapped/readme.txt\n"
            "routes/route_pics/Plain/pic.jpg\n",
            "ADD:Plain.zip ADD:Sorvn-Wrapped.zip BAD:Broken.zip ALL:Plain.svz ALL:Sorvn-Wrapped.svz",
            "[Current]\nLoaded=No Data!\nTemp=Wrapped Line\nZip=Sorvn-Wrapped\n[Versions]\nPlain Line=1\n"
            "Wrapped Line=1\n[Plain Line]\nZip=Plain\n[Plain]\nName=Plain Line\n[Wrapped Line]\n"
            "Zip=Sorvn-Wrapped\n[Sorvn-Wrapped]\nName=Wrapped Line\n",
            scriptOf("Plain", "Plain Line") + scriptOf("Sorvn-Wrapped", "Wrapped Line"), {}, FreshIndex,
            Run::LibraryOnAnotherDisk },
        // A move across disks killed before its rename leaves its copy in
        // the folder it moved into, behind the link: the run sweeps every
        // folder it writes, wherever it lies, and leaves the user's files.
        { "KilledMovesLeftCopiesOnAnotherDisk", { { "Plain.zip", plain } }, 1,
            "downloaded_routes/.sorvane-notes\n"
            "original_zips/Installed/Plain.zip = Plain.zip\n"
            "original_zips/Not_Installed/readme.txt\n"
            "routes/Plain.svz = Plain.zip\n"
            "routes/activities/activities/Plain/Run.act\n"
            "routes/activities/paths/Plain/Run.pat\n"
            "routes/activities/services/Plain/Run.srv\n"
            "routes/activities/traffic/Plain/Run.trf\n"
            "routes/consists/Plain/Run.con\n"
            "routes/hvPlain.jpg = placeholder\n"
            "routes/route_info/Plain/Plain.trk\n"
            "routes/route_info/Plain/pic.jpg\n"
            "routes/route_info/Plain/readme.txt\n"
            "routes/route_pics/Plain/pic.jpg\n",
            "ADD:Plain.zip ALL:Plain.svz", indexWithOneRoute("Plain", "Plain Line"),
            scriptOf("Plain", "Plain Line"),
            { { "downloaded_routes/.sorvane-copy-Ab12Cd", "half a rebuilt zip" },
                { "downloaded_routes/.sorvane-notes", ".sorvane-notes" },
                { "original_zips/Not_Installed/.sorvane-copy-Cd34Ef", "half a set-aside zip" },
                { "original_zips/Not_Installed/readme.txt", "readme.txt" },
                { "original_zips/bad_zip_files/.sorvane-copy-Ef56Gh", "half a damaged zip" } },
            FreshIndex, Run::ProgramFoldersOnAnotherDisk },
        // A move that fails is named, not the conversion it ends: the made
        // zip goes again, and the download stays for a later run.
        { "SelfExtractorNotMovedOnAFailingDisk", { { "SelfX.zip", selfExtractor } }, 0,
            "downloaded_routes/SelfX.zip = SelfX.zip\n", "", nothingFiled, "", {}, FreshIndex, Run::AddRoutes,
            "Could not move Sorvn-SelfX.zip into downloaded_routes.", FileSystem::Operation::Rename, 2 },
        { "SelfExtractorNotCopiedAcrossDisks", { { "SelfX.zip", selfExtractor } }, 0,
            "downloaded_routes/SelfX.zip = SelfX.zip\n", "", nothingFiled, "", {}, FreshIndex, Run::AddRoutes,
            "Could not move Sorvn-SelfX.zip into downloaded_routes.", FileSystem::Operation::Copy, 2,
            FileSystem::FailingOperation::Repeat::Once, true },
        { "SelfExtractorCopyNotFlushedAcrossDisks", { { "SelfX.zip", selfExtractor } }, 0,
            "downloaded_routes/SelfX.zip = SelfX.zip\n", "", nothingFiled, "", {}, FreshIndex, Run::AddRoutes,
            "Could not move Sorvn-SelfX.zip into downloaded_routes.", FileSystem::Operation::Sync, 4,
            FileSystem::FailingOperation::Repeat::Once, true },
        { "SelfExtractorBuildNotDeletedAcrossDisks", { { "SelfX.zip", selfExtractor } }, 0,
            "downloaded_routes/SelfX.zip = SelfX.zip\n", "", nothingFiled, "", {}, FreshIndex, Run::AddRoutes,
            "Could not move Sorvn-SelfX.zip into downloaded_routes.", FileSystem::Operation::Delete, 4,
            FileSystem::FailingOperation::Repeat::Once, true },
        { "WrappedRouteNotCopiedAcrossDisks", { { "Wrapped.zip", wrapped } }, 0,
            "downloaded_routes/Wrapped.zip = Wrapped.zip\n"
            "original_zips/Installed/Wrapped.zip = Wrapped.zip\n",
            "", nothingFiled, "", {}, FreshIndex, Run::ImportOnAFailingDisk,
            "Could not move Sorvn-Wrapped.zip into downloaded_routes.", FileSystem::Operation::Copy, 2,
            FileSystem::FailingOperation::Repeat::Once, true, "routes/Sorvn-Wrapped.svz" },
        { "MacZipNotCopiedAcrossDisks", { { "Mac.zip", mac } }, 0,
            "downloaded_routes/Mac.zip = Mac.zip\n"
            "original_zips/Installed/Mac.zip = Mac.zip\n",
            "", nothingFiled, "", {}, FreshIndex, Run::ImportOnAFailingDisk,
            "Could not move the repacked Mac.zip into downloaded_routes.", FileSystem::Operation::Copy, 2,
            FileSystem::FailingOperation::Repeat::Once, true, "routes/Mac.svz" },
    };
}

class AddRoutesOutcomesTest : public InstalledProgramTest, public ::testing::WithParamInterface<Outcome> {
protected:
    enum class Disk { AsTheRowHasIt, Sound };

    // Add Routes as the row runs it.
    ImportPass::Outcome addRoutes(BarRecorder& bar, Disk disk) const
    {
        const Outcome& o = GetParam();
        std::optional<FileSystem::FailingOperation> converting;
        const auto onTheRowsDisk = [&](std::optional<FileSystem::FailingOperation>& guard) {
            if (disk == Disk::AsTheRowHasIt && o.nth > 0) {
                guard.emplace(o.failing, o.nth, o.repeat);
                if (o.separateDisks)
                    guard->putFoldersOnSeparateDisks();
            }
        };
        const auto convertOnTheRowsDisk = [&] {
            if (o.run != Run::ImportOnAFailingDisk)
                onTheRowsDisk(converting);
        };
        if (o.run == Run::CleanRebuild) {
            EXPECT_TRUE(RouteReport::fresh().saveTo(RouteReport::file()));
            ProgramState::current().RebuildRunning = true;
            convertOnTheRowsDisk();
            ImportRun run(bar);
            return ImportPass::run(run);
        }
        std::optional<FileSystem::FailingOperation> failing;
        if (o.run == Run::CopiesFail)
            failing.emplace(FileSystem::Operation::Copy, 1, FileSystem::FailingOperation::Repeat::FromThenOn);
        convertOnTheRowsDisk();
        AddRoutesPrePass::run(bar);
        converting.reset();
        if (o.run == Run::ImportOnAFullDisk)
            failing.emplace(
                FileSystem::Operation::Write, 1, FileSystem::FailingOperation::Repeat::FromThenOn);
        if (o.run == Run::ImportOnAFailingDisk)
            onTheRowsDisk(failing);
        ImportRun run(bar);
        return ImportPass::run(run);
    }

    // The files below the downloads, the kept zips, the library and the
    // import's scratch folder, one line each, sorted.
    QString filesAfter() const
    {
        QStringList lines;
        for (const QString& relative :
            programFilesBelow({ "downloaded_routes", "original_zips", "routes", "resources/temp" }))
            lines.append(describe(relative, programFile(relative)));
        lines.sort();
        return lines.join(u'\n') + (lines.isEmpty() ? "" : "\n");
    }

    QString describe(const QString& relative, const QString& path) const
    {
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
        for (const Download& download : GetParam().downloads) {
            if (bytes == download.bytes)
                return relative + " = " + download.name;
        }
        if (bytes == programBytes("resources/Do_Not_Delete!/svnoimage.jpg"))
            return relative + " = placeholder";
        if (relative.endsWith(QLatin1String(".svz")) || relative.endsWith(QLatin1String(".zip")))
            return relative + " {" + entriesOf(path).join(u' ') + "}";
        return bytes == fixtureBytes(relative) ? relative : relative + " holding " + QString::fromUtf8(bytes);
    }

    // An archive's stored paths, sorted; "!" marks an entry that does not
    // hold its fixture bytes.
    QStringList entriesOf(const QString& archive) const
    {
        const auto contents = zipContents(archive, m_temp.nativePath(QStringLiteral("unpacked")));
        if (!contents)
            return { QStringLiteral("<unreadable>") };
        QStringList entries;
        for (auto entry = contents->cbegin(); entry != contents->cend(); ++entry)
            entries.append(entry.value() == fixtureBytes(entry.key()) ? entry.key() : entry.key() + u'!');
        return entries;
    }

    // Every route of the library, chosen in the route list as the user
    // would, loads into a freshly set-up slot, and what the load installs is
    // the route the list names.
    void expectEveryRouteSelectableAndLoadable()
    {
        putSettings("[TrainSim]\r\nPath=" + m_simulator.path().toUtf8() + "\r\nTrain.exe=Yes\r\n");
        BarRecorder bar;
        ASSERT_EQ(CleanPass::run(bar, {}), CleanPass::Outcome::Finished);
        for (const QString& item : RouteList::fill().items) {
            if (item == LibraryIndex::AddSomeRoutes)
                continue;
            SCOPED_TRACE(item.left(40).toStdString());
            const RouteList::Highlight highlighted = RouteList::highlight(item, QString());
            RouteList::choose(highlighted.highlightedName, highlighted.currentZip);
            ProgramState::current().LoadZip = ReadINI(
                LibraryIndex::Current, LibraryIndex::Zip, LibraryIndex::NoData, ProgramFolder::indexFile());
            EXPECT_EQ(ProgramState::current().LoadZip, highlighted.currentZip);
            const LoadPass::Result loaded = LoadPass::run(bar, {});
            EXPECT_TRUE(loaded.outcome == LoadPass::Outcome::Finished
                || loaded.outcome == LoadPass::Outcome::FinishedIncomplete)
                << loaded.reason.toStdString();
            QString name = highlighted.highlightedName;
            name.remove(QRegularExpression(QStringLiteral(" \\(\\d+\\)$")));
            EXPECT_EQ(
                RouteDisplayName::base(LoadSlot::folder(m_simulator.path()), ProgramState::current().LoadZip),
                name);
        }
    }

    // What a hostile entry would have written, anywhere in the test's folder.
    QStringList evilFiles() const
    {
        QStringList found;
        QDirIterator it(m_temp.path(), { QStringLiteral("*evil*") },
            QDir::AllEntries | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
        return found;
    }
};

TEST_P(AddRoutesOutcomesTest, LibraryAndRecordsAfterTheRun)
{
    const Outcome& o = GetParam();
    ProgramFolderTree::createFolders();
    std::optional<OtherDiskFolder> otherDisk;
    const QStringList elsewhere = o.run == Run::DownloadsOnAnotherDisk ? QStringList { "downloaded_routes" }
        : o.run == Run::LibraryOnAnotherDisk ? QStringList { "routes", "original_zips" }
        : o.run == Run::ProgramFoldersOnAnotherDisk
        ? QStringList { "downloaded_routes", "routes", "original_zips" }
        : QStringList {};
    if (!elsewhere.isEmpty() && !otherDisk.emplace(m_temp.path()).isValid())
        GTEST_SKIP() << "no second file system at /dev/shm";
    for (const QString& folder : elsewhere)
        ASSERT_TRUE(otherDisk->moveHere(programFile(folder))) << folder.toStdString();
    // The marker the pre-pass packs into the zips it makes follows the
    // fixture rule too.
    putProgramFile("resources/Do_Not_Delete!/misc_info/Sorvane_Zipped.txt", "Sorvane_Zipped.txt");
    putIndex(crlf(o.indexBefore));
    for (const Download& file : o.before)
        putProgramFile(file.name, file.bytes);
    for (const Download& download : o.downloads) {
        putProgramFile("downloaded_routes/" + download.name, download.bytes);
        if (o.run == Run::CleanRebuild)
            putProgramFile("original_zips/Installed/" + download.name, download.bytes);
    }

    BarRecorder bar;
    const ImportPass::Outcome outcome = addRoutes(bar, Disk::AsTheRowHasIt);

    EXPECT_EQ(outcome.routesFiled, o.filed);
    if (o.failure) {
        EXPECT_EQ(bar.caption(), QString::fromUtf8(o.failure));
        EXPECT_EQ(bar.colour, BarColor::Red);
    } else {
        EXPECT_EQ(bar.caption(),
            o.filed == 0 ? QStringLiteral("No new routes added.")
                         : QStringLiteral("Finished adding %1 new route%2.")
                               .arg(o.filed)
                               .arg(o.filed == 1 ? "" : "s"));
    }
    EXPECT_EQ(ProgramState::current().ZipsSetAside,
        QString::fromUtf8(o.report).contains(QRegularExpression("EXE:|MSC:|BAD:")));
    EXPECT_EQ(filesAfter(), QString::fromUtf8(o.files));
    const auto text
        = [](const std::optional<QByteArray>& bytes) { return QString::fromUtf8(bytes.value_or("")); };
    EXPECT_EQ(text(programBytes("resources/Do_Not_Delete!/misc_info/routereport.ini")),
        QString::fromUtf8(reportWith(o.report)));
    EXPECT_EQ(text(indexBytes()), QString::fromUtf8(crlf(o.index)));
    EXPECT_EQ(text(programBytes("resources/Do_Not_Delete!/scripts.ini")), QString::fromUtf8(crlf(o.scripts)));
    EXPECT_EQ(evilFiles(), QStringList {});
    // No download is left behind by a run that did all it set out to: each
    // is in the library or a folder of original_zips. (A file of the user's
    // that is no zip is no download; filesAfter() names each one.)
    if (!o.failure) {
        EXPECT_EQ(QDir(programFile("downloaded_routes")).entryList({ "*.zip" }, QDir::Files | QDir::Hidden),
            QStringList {});
    }
    if (o.nth > 0) {
        BarRecorder again;
        EXPECT_EQ(addRoutes(again, Disk::Sound).routesFiled, 1);
        EXPECT_EQ(again.caption(), "Finished adding 1 new route.");
        EXPECT_EQ(
            QDir(programFile("downloaded_routes")).entryList(QDir::Files | QDir::Hidden), QStringList {});
        EXPECT_TRUE(QFile::exists(programFile(o.filedOnASoundDisk)));
    }
    expectEveryRouteSelectableAndLoadable();
}

INSTANTIATE_TEST_SUITE_P(AddRoutes, AddRoutesOutcomesTest, ::testing::ValuesIn(outcomes()),
    [](const ::testing::TestParamInfo<Outcome>& row) { return std::string(row.param.label); });

} // namespace
