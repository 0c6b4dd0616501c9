/*
 * Tests the phase that picks each extracted route's picture. The fixture fills
 * routes/route_pics/<key>, puts the placeholder as routes/hv<key>.jpg and lists the key in
 * m_run.finalKeys. ChooseRoutePictures::run then runs once over all keys, and chosenPicture
 * matches the bytes that landed in hv<key>.jpg back to a file. Test JPEGs hold only header
 * segments, so their size comes from the frame header and their length from a comment segment.
 * GIFs and bitmaps are text naming a size, which fakeConverter, installed for each test's
 * lifetime, turns into JPEGs.
 */
#include "ImportPhaseTest.h"

#include "core/common/JpegSize.h"
#include "core/manager/ChooseRoutePictures.h"
#include "core/manager/RoutePictures.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Big-endian 16 bits, the form of JPEG segment lengths and dimensions, so 300 gives the bytes 0x01
// 0x2C; higher bits are dropped.
QByteArray word(int value)
{
    return QByteArray().append(char(value >> 8)).append(char(value & 0xFF));
}

// The header segments of a baseline JPEG of this size, padded by a comment
// segment to exactly `bytes` bytes; the comment tells pictures apart.
QByteArray jpeg(int width, int height, int bytes = 4000, const QByteArray& comment = {})
{
    // SOF0 segment: its length of 17 counts itself, the precision byte, height, width and three
    // 3-byte component records, making the frame 19 bytes with its marker.
    const QByteArray frame = QByteArray("\xFF\xC0", 2) + word(17) + '\x08' + word(height) + word(width)
        + QByteArray("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    const QByteArray end("\xFF\xD9", 2);
    // What is left after SOI (2), the comment marker and length (4), the frame (19) and EOI (2);
    // for 4000 bytes that is 3973 bytes of text.
    const qsizetype padding = bytes - 2 - 4 - frame.size() - end.size();
    // leftJustified does not truncate, so a comment longer than the padding makes the result
    // longer than bytes.
    const QByteArray text = comment.leftJustified(padding, '.');
    return QByteArray("\xFF\xD8\xFF\xFE", 4) + word(int(text.size()) + 2) + text + frame + end;
}

// Stands in for the program's converter: the "picture" names the size of
// the JPEG it becomes, as in "GIF 200x150".
std::optional<QByteArray> fakeConverter(const QByteArray& picture)
{
    // Built once and shared by every call; the first "NxM" in the text gives the size.
    static const QRegularExpression size(QStringLiteral("(\\d+)x(\\d+)"));
    const QRegularExpressionMatch match = size.match(QString::fromLatin1(picture));
    // Text with no size, such as "not a picture", makes the conversion fail.
    if (!match.hasMatch())
        return std::nullopt;
    // The comment carries the start of the source, so two conversions of one size still differ in
    // bytes and chosenPicture can tell them apart.
    return jpeg(match.captured(1).toInt(), match.captured(2).toInt(), 4000, "converted " + picture.left(16));
}

QByteArray picture(const char* text, int bytes = 3000)
{
    // Padded with blanks to a set length, because the byte count of a file takes part in the
    // choice.
    return QByteArray(text).leftJustified(bytes, ' ');
}

class ChooseRoutePicturesTest : public ImportPhaseTest {
protected:
    ChooseRoutePicturesTest()
    {
        // Fixed hooks make converted names predictable: minute 7 and random returning its upper
        // bound, so "ab.gif" with range 1-50 becomes "ab.g" + "7" + "50" = "ab.g750.jpg".
        RoutePictures::setConverter(fakeConverter);
        m_naming.minute = [] { return 7; };
        m_naming.random = [this](int lo, int hi) {
            m_randomRanges.append(QString::number(lo) + u'-' + QString::number(hi));
            return hi;
        };
    }
    // Clears the converter so that later tests do not see fakeConverter.
    ~ChooseRoutePicturesTest() override { RoutePictures::setConverter({}); }

    // A route the extraction phase has just handled: its pictures in
    // route_pics and the placeholder as its picture.
    void extracted(const QString& key, const QList<std::pair<QString, QByteArray>>& pictures)
    {
        for (const auto& [name, bytes] : pictures)
            putProgramFile(QStringLiteral("routes/route_pics/") + key + u'/' + name, bytes);
        // A fatal failure here returns only from this helper, so the test goes on with the key
        // unlisted.
        ASSERT_TRUE(RoutePictures::copyPlaceholder(key));
        // The phase works only through the keys listed here.
        m_run.finalKeys.append(key);
    }

    // The file of route_pics\key whose bytes the route picture holds; "" for
    // the placeholder.
    QString chosenPicture(const QString& key) const
    {
        // A missing route picture reads as empty bytes and so ends in "<unknown picture>" unless a
        // listed file is empty too.
        const QByteArray chosen
            = programBytes(QStringLiteral("routes/hv") + key + QStringLiteral(".jpg")).value_or("");
        if (chosen == programBytes("resources/Do_Not_Delete!/svnoimage.jpg"))
            return QString();
        // Compared by bytes, which works because every test JPEG's comment differs by name.
        for (const QString& name : namesIn(QStringLiteral("routes/route_pics/") + key)) {
            if (programBytes(QStringLiteral("routes/route_pics/") + key + u'/' + name) == chosen)
                return name;
        }
        return QStringLiteral("<unknown picture>");
    }

    PictureNaming m_naming;
    QStringList m_randomRanges;
};

TEST_F(ChooseRoutePicturesTest, PictureOfTheBestSizeTierWins)
{
    struct Picture {
        const char* name;
        int width;
        int height;
        int bytes = 4000;
    };
    struct Case {
        const char* label;
        QList<Picture> pictures; // in the folder's order
        QString chosen; // "" for the placeholder
    };
    // Each case is its own route, so one run covers them all; within a route the folder order
    // settles ties, as when 100x200 after 200x150 wins in "last of two in tier 1".
    const Case cases[] = {
        { "tier 1 after a small one", { { "a.jpg", 50, 50 }, { "b.jpg", 200, 150 } }, "b.jpg" },
        { "tier 1 blocks a later small one", { { "a.jpg", 200, 150 }, { "b.jpg", 50, 50 } }, "a.jpg" },
        { "last of two in tier 1", { { "a.jpg", 200, 150 }, { "b.jpg", 100, 200 } }, "b.jpg" },
        { "10000 is tier 2", { { "a.jpg", 100, 100 }, { "b.jpg", 300, 250 } }, "b.jpg" },
        { "52000 is tier 2", { { "a.jpg", 260, 200 }, { "b.jpg", 300, 250 } }, "b.jpg" },
        { "80000 is tier 3", { { "a.jpg", 400, 200 }, { "b.jpg", 500, 300 } }, "b.jpg" },
        { "330000 is tier 4", { { "a.jpg", 600, 550 }, { "b.jpg", 700, 600 } }, "b.jpg" },
        { "tier 2 blocks a later tier 3", { { "a.jpg", 300, 250 }, { "b.jpg", 500, 300 } }, "a.jpg" },
        { "tier 4 alone", { { "a.jpg", 700, 600 } }, "a.jpg" },
        { "490000 never", { { "a.jpg", 700, 700 } }, "" },
        { "2048 bytes are too small, 2049 are not",
            { { "a.jpg", 200, 150, 2048 }, { "b.jpg", 50, 50, 2049 } }, "b.jpg" },
        { "capital extension", { { "A.JPG", 200, 150 } }, "A.JPG" },
        { "no pictures", {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString key = QString::fromLatin1(c.label).replace(u' ', u'_');
        QList<std::pair<QString, QByteArray>> files;
        for (const Picture& p : c.pictures)
            files.append({ p.name, jpeg(p.width, p.height, p.bytes, p.name) });
        extracted(key, files);
    }

    ChooseRoutePictures::run(m_run, m_naming);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(chosenPicture(QString::fromLatin1(c.label).replace(u' ', u'_')), c.chosen);
    }
}

TEST_F(ChooseRoutePicturesTest, ReadyMadePreviewsComeFirst)
{
    struct Case {
        const char* key;
        bool customPreview;
        bool ownPreview;
        QByteArray chosen;
    };
    const Case cases[] = {
        { "Kept", true, false, "custom preview" },
        { "Own", false, true, "own preview" },
        { "Both", true, true, "own preview" },
        { "Neither", false, false, "tier 1 picture" },
    };
    for (const Case& c : cases) {
        const QString key = QLatin1String(c.key);
        // Previews count whatever their size.
        if (c.customPreview)
            putProgramFile(
                "resources/Do_Not_Delete!/misc_info/custom_previews/hv" + key + ".jpg", "custom preview");
        // Both non-JPEG pictures are 500x300, so without a preview the 200x150 JPEG is the one
        // chosen.
        QList<std::pair<QString, QByteArray>> files { { "a.jpg", jpeg(200, 150, 4000, "tier 1 picture") },
            { "b.gif", picture("GIF 500x300") }, { "c.bmp", picture("BMP 500x300") } };
        if (c.ownPreview)
            files.append({ "hv" + key + ".jpg", "own preview" });
        extracted(key, files);
    }

    ChooseRoutePictures::run(m_run, m_naming);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QLatin1String(c.key);
        // Previews are plain text, so the test looks for their text inside the route picture.
        EXPECT_TRUE(programBytes("routes/hv" + key + ".jpg").value_or("").contains(c.chosen));
        // A route with a preview has nothing converted.
        const bool converted = !c.customPreview && !c.ownPreview;
        // Three pictures, plus an own preview, plus two converted JPEGs when no preview exists:
        // "Neither" gives 3 + 0 + 2 = 5.
        EXPECT_EQ(namesIn("routes/route_pics/" + key).size(), 3 + int(c.ownPreview) + 2 * int(converted));
    }
}

TEST_F(ChooseRoutePicturesTest, GifsAndBitmapsTakePartAsJpegs)
{
    extracted("Alpine",
        { { "ab.gif", picture("GIF 200x150") }, { "tiny.gif", picture("GIF 210x150", 2048) },
            { "photo.bmp", picture("BMP 300x250") }, { "small.jpg", jpeg(50, 50) },
            { "scan.pcx", picture("PCX 200x150") }, { "broken.gif", picture("not a picture") } });

    ChooseRoutePictures::run(m_run, m_naming);

    // Named by four characters of the name, the minute and a random number
    // up to 50 for a GIF, 254 for a bitmap; the originals stay.
    EXPECT_EQ(namesIn("routes/route_pics/Alpine"),
        QStringList({ "ab.g750.jpg", "ab.gif", "broken.gif", "phot7254.jpg", "photo.bmp", "scan.pcx",
            "small.jpg", "tiny.gif" }));
    EXPECT_EQ(m_randomRanges, QStringList({ "1-50", "1-50", "1-254" }));
    // The 200x150 conversion wins over the 300x250 one, as tier 1 beats tier 2 in the size test.
    EXPECT_EQ(chosenPicture("Alpine"), "ab.g750.jpg");
}

TEST_F(ChooseRoutePicturesTest, WithoutAConverterRoutesKeepTheirJpegs)
{
    // With no converter the GIF is left as it is and produces no JPEG.
    RoutePictures::setConverter({});
    extracted("Alpine", { { "ab.gif", picture("GIF 200x150") }, { "b.jpg", jpeg(300, 250) } });

    ChooseRoutePictures::run(m_run, m_naming);

    EXPECT_EQ(namesIn("routes/route_pics/Alpine"), QStringList({ "ab.gif", "b.jpg" }));
    EXPECT_EQ(chosenPicture("Alpine"), "b.jpg");
}

TEST(JpegSizeTest, ReadsTheFrameHeaderWithoutDecoding)
{
    // JFIF APP0 segment whose length of 16 counts its own two bytes plus 14 bytes of data.
    const QByteArray app0
        = QByteArray("\xFF\xE0", 2) + word(16) + QByteArray("JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 14);
    // SOF2 with one component: length 11 = 2 + 1 + 2 + 2 + 1 + 3, width 640 and height 480.
    const QByteArray progressive = QByteArray("\xFF\xC2", 2) + word(11) + '\x08' + word(480) + word(640)
        + QByteArray("\x01\x01\x11\x00", 4);
    struct Case {
        const char* label;
        QByteArray bytes;
        std::optional<QSize> size;
    };
    // "cut short" drops 15 bytes, EOI and the last 13 of the frame, so the frame header is
    // incomplete; "fill bytes" puts a second 0xFF before the SOF2 marker.
    const Case cases[] = {
        { "baseline", jpeg(200, 150), QSize(200, 150) },
        { "progressive after JFIF",
            QByteArray("\xFF\xD8", 2) + app0 + progressive + QByteArray("\xFF\xDA", 2), QSize(640, 480) },
        { "fill bytes before a marker", QByteArray("\xFF\xD8\xFF\xFF", 4) + progressive.mid(1),
            QSize(640, 480) },
        { "no JPEG", QByteArray("GIF89a").leftJustified(100, '\0'), std::nullopt },
        { "data before any frame", QByteArray("\xFF\xD8\xFF\xDA\x00\x02", 6) + progressive, std::nullopt },
        { "cut short", jpeg(200, 150).left(4000 - 15), std::nullopt },
        { "height left to a later marker", jpeg(200, 0), std::nullopt },
        { "nothing", QByteArray(), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Jpeg::sizeOf(c.bytes), c.size);
    }
}

} // namespace
