/*
 * Checks the artwork and the shipped resource tree that the windows depend on. It checks that
 * every button face and window background comes in its fixed pixel size and that an unknown window
 * has no background. It also checks that the route pictures are JPEGs of the frame's size, that
 * every shipped file and folder exists with the right kind, that the undo lists are empty, and
 * that the help page has the anchors its contents, index and search open at.
 */
#include "gui/support/ScreensFixture.h"

#include "gui/artwork/Artwork.h"
#include "gui/toolkit/ButtonFaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

// SORVANE_PROGRAM_DIR is a string literal pasted in front of "/resources/" at compile time, so the
// tests read the source tree rather than an installed copy.
QString shipped(const QString& relative)
{
    return QStringLiteral(SORVANE_PROGRAM_DIR "/resources/") + relative;
}

TEST(ArtworkTest, EveryButtonFaceTheWindowsNameIsThereInItsSize)
{
    // The faces can only be looked up after the artwork has been installed.
    Artwork::install();
    const QSize hint(106, 29);
    const QSize button(117, 34);
    const QSize arrow(24, 20);
    const struct {
        const char* name;
        QSize size;
    } faces[] = {
        { "loadoff", hint },
        { "loadover", hint },
        { "manageoff", hint },
        { "manageover", hint },
        { "optionsoff", hint },
        { "optionsover", hint },
        { "locateoff", hint },
        { "locateover", hint },
        { "addoff", hint },
        { "addover", hint },
        { "downoff", arrow },
        { "downover", arrow },
        { "infooff", arrow },
        { "helpoff", button },
        { "exitoff", button },
        { "okoff", button },
        { "canceloff", button },
        { "cleanoff", button },
        { "checkupoff", button },
        { "zipsoff", button },
        { "packoff", button },
        { "LOADOVER", hint },
    };
    // Each failure is tagged with the face's name, so a single run reports every face that is
    // missing or the wrong size.
    for (const auto& face : faces) {
        EXPECT_EQ(ButtonFaces::face(QString::fromLatin1(face.name)).size(), face.size) << face.name;
    }
}

TEST(ArtworkTest, WindowsHaveBackgroundsOfTheirFixedSize)
{
    for (const char* window : { "frmMain", "frmOptions", "frmRoutes" }) {
        EXPECT_EQ(Artwork::background(QString::fromLatin1(window)).size(), QSize(640, 340)) << window;
    }
    // A window with no artwork gets a null image, not some other window's background.
    EXPECT_TRUE(Artwork::background(QStringLiteral("frmNoSuchWindow")).isNull());
}

TEST(ShippedTreeTest, PicturesAreRealJpegsForTheRoutePictureFrame)
{
    for (const char* picture : { "Do_Not_Delete!/svnoimage.jpg", "Do_Not_Delete!/misc_info/svdefault.jpg",
             "Do_Not_Delete!/misc_info/hvnone.jpg" }) {
        // The reader detects the format and reads the size without decoding the whole picture.
        QImageReader reader(shipped(QString::fromLatin1(picture)));
        EXPECT_EQ(reader.format(), "jpeg") << picture;
        EXPECT_EQ(reader.size(), QSize(246, 184)) << picture;
    }
}

TEST(ShippedTreeTest, ProgramFolderCarriesEveryShippedFileAndFolder)
{
    const struct {
        const char* path;
        bool folder;
    } entries[] = {
        { "files/help.hlp", false },
        { "files/help.html", false },
        { "Do_Not_Delete!/misc_info/current.hvl", false },
        { "Do_Not_Delete!/misc_info/default.hvl", false },
        { "Do_Not_Delete!/misc_info/PLEASE_READ_THIS!.html", false },
        { "Do_Not_Delete!/misc_info/installed_info.html", false },
        { "Do_Not_Delete!/misc_info/not_installed_info.html", false },
        { "Do_Not_Delete!/misc_info/bad_files_info.html", false },
        { "Do_Not_Delete!/misc_info/custom_previews", true },
        { "Do_Not_Delete!/misc_info/custom_scripts", true },
        { "Do_Not_Delete!/misc_info/default_activities/activities", true },
        { "Do_Not_Delete!/misc_info/default_activities/paths", true },
        { "Do_Not_Delete!/misc_info/default_activities/services", true },
        { "Do_Not_Delete!/misc_info/default_activities/traffic", true },
        { "Do_Not_Delete!/misc_info/env_defaults/EnvFiles", true },
    };
    for (const auto& entry : entries) {
        const QFileInfo info(shipped(QString::fromLatin1(entry.path)));
        EXPECT_TRUE(info.exists()) << entry.path;
        EXPECT_EQ(info.isDir(), entry.folder) << entry.path;
    }
    for (const char* list :
        { "Do_Not_Delete!/misc_info/current.hvl", "Do_Not_Delete!/misc_info/default.hvl" }) {
        // An undo list with any content would make a fresh install behave as if earlier loads had
        // been made.
        EXPECT_EQ(QFileInfo(shipped(QString::fromLatin1(list))).size(), 0)
            << list << " is a pristine undo list";
    }
}

TEST(ShippedTreeTest, HelpPageHasTheSectionsItsIndexAndSearchOpenAt)
{
    QFile help(shipped(QStringLiteral("files/help.html")));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QByteArray page = help.readAll();
    // The anchors are matched as raw substrings of the page's bytes, so each one must appear
    // exactly as written, including the quotes.
    for (const char* anchor :
        { "id=\"contents\"", "id=\"index\"", "id=\"search\"", "id=\"options\"", "id=\"manager\"" }) {
        EXPECT_TRUE(page.contains(anchor)) << anchor;
    }
}

} // namespace
