/*
 * Runs one parameterised test per entry of outcomes(). Each Outcome's downloads are placed in
 * downloaded_routes, then AddRoutesPrePass::run and ImportPass::run process them. The fixture then
 * compares the filed count, the progress caption, Globals::ZipsSetAside, a sorted listing of the
 * resulting files, the texts of three INI files, and the absence of anything named "evil". Every
 * fixture file's bytes are derived from its own file name. That lets describe() tell each output
 * file's origin, or any change to its bytes, from the name alone.
 */
#include "core/app/ProgramFolderTree.h"
#include "core/common/Globals.h"
#include "core/common/ZipReader.h"
#include "core/manager/AddRoutesPrePass.h"
#include "core/manager/ImportPass.h"
#include "support/BarRecorder.h"
#include "support/InstalledProgramTest.h"
#include "support/ZipBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <ostream>
#include <vector>

// Add Routes from end to end, as the two windows run it: one download (or
// two) in a fresh program folder, the pre-pass, then the import pass; then
// every file the downloads, the kept zips, the library and the scratch folder
// hold, and the bytes of the three INI files.
namespace {

// Every fixture file holds its own file name, a track file the text that
// names its route "<stem> Line", so that a file is checked wherever a phase
// moved it.
QByteArray trackText(const QString& stem)
{
    // For stem "Plain" this writes Name ( "Plain Line" ). That route name is what the expected
    // index and scripts entries carry.
    return "Tr_RouteFile (\r\n\tName ( \"" + stem.toUtf8() + " Line\" )\r\n\tDescription ( \"\" )\r\n)\r\n";
}

QByteArray fixtureBytes(const QString& path)
{
    // The name is what follows the last '/' or '\'. With neither present, qMax(-1, -1) + 1 is 0
    // and the whole path is kept. For example, "myroute/tiles/-1.t" gives "-1.t", so a file moved
    // to another folder still matches.
    const QString name = path.mid(qMax(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')) + 1);
    // The test ignores case, so "EUROPE1.TRK" also gets track text. chopped(4) turns it into
    // "EUROPE1", which yields the route name "EUROPE1 Line".
    if (name.endsWith(QLatin1String(".trk"), Qt::CaseInsensitive))
        return trackText(name.chopped(4));
    return name.toUtf8();
}

// The builder is returned unbuilt so callers can chain .file() to add inner zips before build().
ZipBuilder files(const QStringList& paths)
{
    ZipBuilder zip;
    for (const QString& path : paths)
        zip.file(path, fixtureBytes(path));
    return zip;
}

// Eighteen characters repeated 40 times gives a 720-byte stub that withStub places ahead of a zip.
const QByteArray Stub = QByteArray("MZ installer stub ").repeated(40);
// An end-of-central-directory signature followed by 18 zero bytes: a 22-byte zip with no entries.
const QByteArray EmptyZip = QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');

// The index as the program's first start leaves it.
const char* const FreshIndex
    = "[Current]\nLoaded=No Data!\nTemp=No Data!\nZip=You'll have to add some routes!\n";

// %1 is the key and %2 the route name. ("Plain", "Plain Line") gives Temp=Plain Line, Zip=Plain, a
// [Versions] count of Plain Line=1, and a section for each that points at the other.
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
    // Expectations are written with "\n" and converted here, because the compared INI texts use
    // CRLF line ends.
    return text.replace("\n", "\r\n");
}

// The fresh record with these keys, each filed under the section its prefix
// stands for.
QByteArray reportWith(const QString& keys)
{
    // Every section header is written with a bare "=" line, even when it has no keys. Each key
    // goes only under the section whose prefix it starts with, in the order given. For example,
    // "ADD:Plain.zip ALL:Plain.svz" puts "ADD:Plain.zip=" under Added routes and "ALL:Plain.svz="
    // under All installed, and leaves the other three sections empty.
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
    QByteArray text;
    for (const auto& section : sections) {
        text += "[" + QByteArray(section.section) + "]\r\n=\r\n";
        for (const QString& key : keys.split(u' ', Qt::SkipEmptyParts)) {
            if (key.startsWith(QLatin1String(section.prefix)))
                text += key.toUtf8() + "=\r\n";
        }
    }
    return text;
}

// name is the file name under downloaded_routes. describe() also matches bytes against every
// download, so an output that is a download's exact copy is listed by that name.
struct Download {
    QString name;
    QByteArray bytes;
};

struct Outcome {
    const char* label;
    QList<Download> downloads;
    // The number ImportPass::run must report as filed. The expected caption is built from it.
    int filed;
    // One line per file: its path, then "= <download>" for a download's very
    // bytes, "= placeholder" for the picture of a route without one, or the
    // sorted entries of an archive the program made; a bare path holds its
    // fixture bytes.
    const char* files;
    const char* report; // the keys of routereport.ini
    QByteArray index;
    QByteArray scripts; // "" when there is none
};

// gtest prints a failing parameter through this, showing the label instead of a dump of every
// field.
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
    // Dropping the last 10 bytes leaves the zip without a readable end record, and the expected
    // outcome files it with the bad zips.
    const QByteArray broken = whole.left(whole.size() - 10); // its directory cut short
    // No track file at the top, only two inner zips. The expected outcome sets it aside as a patch
    // (MSC).
    const QByteArray patch = files({ "readme.txt" })
                                 .file("a.zip", files({ "a.trk" }).build())
                                 .file("b.zip", files({ "b.trk" }).build())
                                 .build();
    // A track alongside Setup/Install.EXE is expected to go to manual install (EXE) rather than be
    // filed.
    const QByteArray tools = files({ "Tools.trk", "tiles/-1.t", "Setup/Install.EXE" }).build();
    // The route sits in an inner zip under "myroute/". The expected rebuilt archive lists its
    // entries without that folder and drops tiles/-1_e.raw and world/old.bk.
    const QByteArray wrapped
        = files({ "readme.txt" })
              .file("Route.zip",
                  files({ "myroute/Wrapped.trk", "myroute/tiles/-1.t", "myroute/tiles/-1_e.raw",
                            "myroute/world/w.w", "myroute/world/old.bk", "notes.txt" })
                      .build())
              .build();
    // The inner tiles.zip is expected to land under tiles/, so sub/-2.t appears as tiles/-2.t, and
    // -1_n.raw and world/old.bk do not appear. Because fixture bytes depend only on the file name,
    // the moved entry still matches and carries no "!".
    const QByteArray component = files({ "Comp.trk", "world/w.w", "world/old.bk", "readme.txt" })
                                     .file("tiles.zip", files({ "-1.t", "-1_n.raw", "sub/-2.t" }).build())
                                     .build();
    // The track lies two folders deep under routes/usa1, and the expected outcome sets this aside
    // as MSC. The next download, with its track one folder down and an SVPacked- name, is filed as
    // it came.
    const QByteArray stock = files({ "routes/usa1/USA1.TRK", "routes/usa1/tiles/-1.t" }).build();
    const QByteArray packed = files({ "europe1/EUROPE1.TRK", "europe1/tiles/-1.t" }).build();
    const QByteArray noTrack = files({ "textures/a.ace", "readme.txt" }).build();
    // Setup.EXE is a stub with a zip appended. The expected archive is a rebuilt Sorvn-SelfX that
    // also holds the Sorvane_Zipped.txt marker and keeps docs/manual.txt.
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
    // The inner setup.exe is only the stub, with no zip after it, and the expected outcome is EXE.
    const QByteArray programOnly = ZipBuilder().file("setup.exe", Stub).build();
    // Entries whose names climb out of the folder with "../" or "..\", one naming a drive path,
    // and a symlink aiming outside. evilFiles() must find none of them written anywhere.
    const QByteArray hostile = files({ "Hostile.trk", "tiles/-1.t", "readme.txt" })
                                   .rawFile("../../evil.txt", "evil")
                                   .rawFile("..\\..\\..\\evil.act", "evil")
                                   .rawFile("C:\\evil.srv", "evil")
                                   .symlink("tiles/evil.pat", "../../../../evil.pat")
                                   .build();
    // Both tracks are named Alpine.trk, so both routes are named "Alpine Line". The expected index
    // files the second as "Alpine Line (2)" with a version count of 2, while scripts.ini keeps
    // "Alpine Line" for both keys.
    const QByteArray alpineA = files({ "alpine/Alpine.trk", "alpine/tiles/-1.t" }).build();
    const QByteArray alpineB = files({ "Alpine.trk", "tiles/-2.t" }).build();

    // When nothing is filed, the index must stay exactly as the first start left it.
    const QByteArray nothingFiled = FreshIndex;
    // No expected listing has a downloaded_routes or resources/temp line. Each case therefore also
    // checks that the downloads and scratch folders end with no files in them.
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
        // The zip the pre-pass made is no route: it leaves no copy, and the
        // original download is the one kept.
        { "SelfExtractorWithoutTrack", { { "Docs.zip", selfExtractorWithoutTrack } }, 0,
            "original_zips/Installed/Docs.zip = Docs.zip\n", "MSC:Sorvn-Docs.zip", nothingFiled, "" },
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
    };
}

// Relies on InstalledProgramTest for the program folder and its helpers: programFile,
// programBytes, putProgramFile, putIndex, indexBytes, m_program and m_temp.
class AddRoutesOutcomesTest : public InstalledProgramTest, public ::testing::WithParamInterface<Outcome> {
protected:
    // The files below the downloads, the kept zips, the library and the
    // import's scratch folder, one line each, sorted.
    QString filesAfter() const
    {
        QStringList lines;
        // Hidden and system files are listed too, so a leftover dot-file would still show up as an
        // unexpected line.
        for (const char* area : { "downloaded_routes", "original_zips", "routes", "resources/temp" }) {
            QDirIterator it(programFile(QLatin1String(area)), QDir::Files | QDir::Hidden | QDir::System,
                QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                // Paths are made relative to the program folder, so a line reads like
                // "routes/Plain.svz", as the expectations are written.
                lines.append(describe(QDir(m_program.path()).relativeFilePath(path), path));
            }
        }
        lines.sort();
        // A trailing newline is added only when there are lines, matching literals that end every
        // line with "\n".
        return lines.join(u'\n') + (lines.isEmpty() ? "" : "\n");
    }

    QString describe(const QString& relative, const QString& path) const
    {
        // The checks run in a fixed order. An exact copy of a download comes first, then the
        // placeholder picture, then an archive listed by its entries, then a file holding its own
        // fixture bytes. Anything else is shown with its content after "holding". A rebuilt .svz
        // matches no download, so it falls through to its entry list.
        QFile file(path);
        // An unreadable file gets marker bytes that match nothing before it, so it ends in the
        // "holding" form.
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
        // The extraction folder is emptied on every call, so files from the previous archive
        // cannot be mistaken for this one's entries.
        const QString folder = m_temp.nativePath(QStringLiteral("unpacked"));
        QDir(folder).removeRecursively();
        ZipReader reader;
        reader.setInputFile(archive);
        reader.readZip();
        reader.setExtractFolder(folder);
        reader.addFileSpec(QStringLiteral("*"));
        // An archive that cannot be read is listed as a single marker instead of failing the whole
        // comparison by some other route.
        if (!reader.extract().archiveRead)
            return { QStringLiteral("<unreadable>") };
        QStringList entries;
        for (int i = 0; i < reader.entryCount(); ++i) {
            // Backslashes become '/' so the entry is found under the extraction folder and prints
            // as the expectations spell it.
            const QString entry = reader.entry(i).replace(u'\\', u'/');
            QFile file(folder + u'/' + entry);
            // An entry that cannot be opened, or whose bytes differ from its fixture bytes, is
            // marked with "!". A rewritten track would show as "Wrapped.trk!".
            const bool same = file.open(QIODevice::ReadOnly) && file.readAll() == fixtureBytes(entry);
            entries.append(same ? entry : entry + u'!');
        }
        entries.sort();
        return entries;
    }

    // What a hostile entry would have written, anywhere in the test's folder.
    QStringList evilFiles() const
    {
        QStringList found;
        // The whole test folder is searched, not just the program folder, and folders and links
        // count as well as files. So an entry written above the program folder would still be
        // caught.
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
    // The program's folder tree has to exist before the downloads and the index can be put into
    // it.
    ProgramFolderTree::createFolders();
    // The marker the pre-pass packs into the zips it makes follows the
    // fixture rule too.
    putProgramFile("resources/Do_Not_Delete!/misc_info/Sorvane_Zipped.txt", "Sorvane_Zipped.txt");
    // The index starts in its first-start state, with the CRLF line ends that the compared outputs
    // use.
    putIndex(crlf(FreshIndex));
    for (const Download& download : o.downloads)
        putProgramFile("downloaded_routes/" + download.name, download.bytes);

    // One recorder serves both passes, so the caption checked afterwards is the last one either
    // pass set.
    BarRecorder bar;
    // The pre-pass must run first. It rebuilds self-extracting downloads into Sorvn- zips, and the
    // import pass then files those.
    AddRoutesPrePass::run(bar);
    ImportRun run(bar);
    const ImportPass::Outcome outcome = ImportPass::run(run);

    EXPECT_EQ(outcome.routesFiled, o.filed);
    // For example, filed 2 expects "Finished adding 2 new routes." and filed 1 drops the "s".
    EXPECT_EQ(bar.caption(),
        o.filed == 0
            ? QStringLiteral("No new routes added.")
            : QStringLiteral("Finished adding %1 new route%2.").arg(o.filed).arg(o.filed == 1 ? "" : "s"));
    EXPECT_EQ(
        Globals::ZipsSetAside, QString::fromUtf8(o.report).contains(QRegularExpression("EXE:|MSC:|BAD:")));
    EXPECT_EQ(filesAfter(), QString::fromUtf8(o.files));
    const auto text
        = [](const std::optional<QByteArray>& bytes) { return QString::fromUtf8(bytes.value_or("")); };
    EXPECT_EQ(text(programBytes("resources/Do_Not_Delete!/misc_info/routereport.ini")),
        QString::fromUtf8(reportWith(o.report)));
    EXPECT_EQ(text(indexBytes()), QString::fromUtf8(crlf(o.index)));
    EXPECT_EQ(text(programBytes("resources/Do_Not_Delete!/scripts.ini")), QString::fromUtf8(crlf(o.scripts)));
    EXPECT_EQ(evilFiles(), QStringList {});
}

// The label becomes each case's name, as in
// AddRoutes/AddRoutesOutcomesTest.LibraryAndRecordsAfterTheRun/PlainRoute. gtest requires labels
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AddRoutes, AddRoutesOutcomesTest, ::testing::ValuesIn(outcomes()),
    [](const ::testing::TestParamInfo<Outcome>& info) { return std::string(info.param.label); });

} // namespace
