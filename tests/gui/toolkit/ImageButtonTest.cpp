/*
 * Tests the picture button. Its faces come from a registry that ignores case, filled from pictures
 * added at run time or read from a folder. The button draws its off, pressed or greyed face and
 * raises clicks and pointer moves. Faces are checked by the colour at the centre of a grabbed
 * image. The fixture registers a red off face and a green over face, and clears the added faces
 * afterwards because they outlive each test.
 */
#include "gui/toolkit/ImageButton.h"
#include "gui/toolkit/ButtonFaces.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The default size 106x29 is the face size the tests later expect back from sizeHint.
QPixmap filled(const QColor& colour, QSize size = { 106, 29 })
{
    QPixmap face(size);
    face.fill(colour);
    return face;
}

QColor centreColour(ImageButton& button)
{
    const QImage shot = button.grab().toImage();
    return shot.pixelColor(shot.width() / 2, shot.height() / 2);
}

void sendMouse(QWidget& widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // Halves are taken in integers, so on the 117x34 button the point is (58, 17), the position
    // the pointer test expects.
    const QPointF at(widget.width() / 2, widget.height() / 2);
    QMouseEvent event(type, at, widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void clickWithMouse(QWidget& widget)
{
    sendMouse(widget, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton);
}

class ImageButtonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Names are registered in mixed case and set in lower case, so the lookup must ignore
        // case.
        ButtonFaces::add("LoadOff", filled(Qt::red));
        ButtonFaces::add("loadover", filled(Qt::green));
        m_button.resize(117, 34);
        m_button.setFace("loadoff");
    }
    void TearDown() override { ButtonFaces::clearAdded(); }

    ImageButton m_button;
};
} // namespace

TEST_F(ImageButtonTest, FaceIsFoundWhateverTheCaseAndShowsAtOnce)
{
    const struct {
        const char* name;
        QColor colour;
    } cases[] = {
        { "loadoff", Qt::red },
        { "LOADOVER", Qt::green },
        { "LoadOff", Qt::red },
        { "loadOver", Qt::green },
    };
    for (const auto& c : cases) {
        m_button.setFace(c.name);
        EXPECT_EQ(m_button.faceName(), c.name);
        EXPECT_EQ(centreColour(m_button), c.colour) << c.name;
    }
    // The size hint is the face's 106x29, not the button's 117x34.
    EXPECT_EQ(m_button.sizeHint(), QSize(106, 29));
}

TEST_F(ImageButtonTest, FacesAreReadFromTheResourceFolderWithoutRegardToCase)
{
    QTemporaryDir folder;
    // The file is saved as DOWNOFF.png but asked for as downoff, so file names are matched
    // regardless of case as well.
    ASSERT_TRUE(filled(Qt::blue, { 24, 20 }).save(folder.filePath("DOWNOFF.png")));
    const QString previous = ButtonFaces::folder();
    ButtonFaces::setFolder(folder.path());

    EXPECT_EQ(ButtonFaces::face("downoff").size(), QSize(24, 20));
    EXPECT_TRUE(ButtonFaces::face("downover").isNull());
    EXPECT_EQ(ButtonFaces::face("LoadOFF").toImage().pixelColor(0, 0), QColor(Qt::red))
        << "faces added at run time come first";
    // Puts the previous folder back for later tests.
    ButtonFaces::setFolder(previous);
}

TEST_F(ImageButtonTest, DisabledButtonRaisesNoClick)
{
    int clicks = 0;
    QObject::connect(&m_button, &ImageButton::clicked, [&clicks] { ++clicks; });
    clickWithMouse(m_button);
    EXPECT_EQ(clicks, 1);

    m_button.setEnabled(false);
    // While the button is disabled, neither a mouse click nor click() counts.
    clickWithMouse(m_button);
    m_button.click();
    EXPECT_EQ(clicks, 1);
    EXPECT_NE(centreColour(m_button), QColor(Qt::red)) << "a disabled button looks different";

    m_button.setEnabled(true);
    m_button.click();
    EXPECT_EQ(clicks, 2);
}

// A disabled face is the face in greys on the window's background: the
// transparent margin round a rounded face once turned into a black box.
TEST_F(ImageButtonTest, DisabledFaceIsTheFaceGreyedOnTheWindowsBackground)
{
    // The red face sits inside a transparent margin 4 pixels wide.
    QPixmap rounded(106, 29);
    rounded.fill(Qt::transparent);
    {
        QPainter painter(&rounded);
        painter.fillRect(rounded.rect().adjusted(4, 4, -4, -4), QColor(200, 40, 40));
    }
    QWidget window;
    window.resize(140, 50);
    window.setAutoFillBackground(true);
    // A dark blue window background, which the margin must show through.
    window.setPalette(QPalette(QColor(20, 40, 90)));
    ImageButton button(&window);
    button.setGeometry(10, 8, 117, 34);
    button.setFacePicture(rounded);
    button.setEnabled(false);

    const QImage shot = window.grab().toImage();
    const QPoint face = button.geometry().center();
    const QColor centre = shot.pixelColor(face);
    // Equal red, green and blue channels prove that the centre is drawn in greys.
    EXPECT_EQ(centre.red(), centre.green());
    EXPECT_EQ(centre.green(), centre.blue());
    EXPECT_EQ(shot.pixelColor(button.geometry().topLeft() + QPoint(6, 3)), QColor(20, 40, 90))
        << "the margin shows the window";
}

TEST_F(ImageButtonTest, PressedFaceComesFromItsResourceOrDarkensTheFace)
{
    // No loaddown picture exists yet, so pressing darkens the red of loadoff.
    m_button.setDown(true);
    const QColor darkened = centreColour(m_button);
    EXPECT_LT(darkened.lightness(), QColor(Qt::red).lightness());

    // Once LOADDOWN is added, the pressed face set as loadover shows that picture, again matched
    // regardless of case.
    ButtonFaces::add("LOADDOWN", filled(Qt::yellow));
    m_button.setFace("loadover");
    EXPECT_EQ(centreColour(m_button), QColor(Qt::yellow));
}

TEST_F(ImageButtonTest, PointerMovingOverTheButtonIsReported)
{
    QList<QPoint> positions;
    QObject::connect(&m_button, &ImageButton::pointerOver,
        [&positions](Qt::MouseButtons, Qt::KeyboardModifiers, const QPoint& at) { positions.append(at); });
    sendMouse(m_button, QEvent::MouseMove, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(positions, QList<QPoint> { QPoint(58, 17) });
}
