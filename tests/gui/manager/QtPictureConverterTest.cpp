/*
 * Tests QtPictureConverter on raw picture bytes and through the route picture chooser. GIF and BMP
 * input become JPEG bytes of the same pixel size, and bytes that decode to no picture give no
 * value. The GIF is built by hand and the BMP is saved by Qt from a generated gradient. The second
 * fixture installs the converter for RoutePictures and clears it again in its destructor.
 */
#include "gui/manager/QtPictureConverter.h"
#include "core/app/ProgramFolderTree.h"
#include "core/common/JpegSize.h"
#include "core/manager/ChooseRoutePictures.h"
#include "core/manager/RoutePictures.h"
#include "support/BarRecorder.h"
#include "support/InstalledProgramTest.h"

#include <QBuffer>
#include <QImage>

namespace {

// A 256-colour GIF written by hand (Qt reads GIFs but does not write them):
// every pixel a literal LZW code of 9 bits, with a clear code often enough
// that the code size never grows.
QByteArray gif(int width, int height)
{
    const auto word
        = [](int value) { return QByteArray().append(char(value & 0xFF)).append(char(value >> 8)); };
    QByteArray bytes = "GIF89a" + word(width) + word(height) + QByteArray("\xF7\x00\x00", 3);
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i)).append(char(255 - i)).append(char(i * 7));
    bytes += ',' + word(0) + word(0) + word(width) + word(height) + '\0' + '\x08';

    QByteArray stream;
    quint32 bits = 0;
    int bitCount = 0;
    // Each code adds 9 bits, low bits first; whole bytes are shifted out, leaving 0 to 7 bits
    // pending.
    const auto put = [&](int code) {
        bits |= quint32(code) << bitCount;
        for (bitCount += 9; bitCount >= 8; bitCount -= 8, bits >>= 8)
            stream += char(bits & 0xFF);
    };
    for (int i = 0; i < width * height; ++i) {
        // A clear code goes before every 200th pixel, starting with pixel 0.
        if (i % 200 == 0)
            put(256);
        put((i * 37 + i / width * 11) % 256);
    }
    put(257);
    // Any bits left over are written as one last, partly filled byte.
    if (bitCount > 0)
        stream += char(bits & 0xFF);
    // The stream goes out in sub-blocks of at most 255 bytes, each after its length byte. For
    // example, 300 bytes become blocks of 255 and 45.
    for (qsizetype at = 0; at < stream.size(); at += 255) {
        const QByteArray block = stream.mid(at, 255);
        bytes += char(block.size()) + block;
    }
    return bytes + '\0' + ';';
}

QByteArray saved(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage stripes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 5 % 256, y * 3 % 256, (x + y) % 256));
    }
    return image;
}

TEST(QtPictureConverterTest, PicturesBecomeJpegsOfTheirSize)
{
    struct Case {
        const char* label;
        QByteArray picture;
        std::optional<QSize> size;
    };
    const Case cases[] = {
        { "GIF", gif(200, 150), QSize(200, 150) },
        { "BMP", saved(stripes(300, 250), "BMP"), QSize(300, 250) },
        { "no picture", QByteArray("BM not really a bitmap").leftJustified(4000, 'x'), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<QByteArray> jpeg = QtPictureConverter::convert(c.picture);
        // Checked before dereferencing, so a case where presence and absence disagree stops here.
        ASSERT_EQ(jpeg.has_value(), c.size.has_value());
        if (jpeg) {
            EXPECT_EQ(Jpeg::sizeOf(*jpeg), c.size);
            // The size is checked both from the JPEG header and by decoding the result.
            EXPECT_EQ(QImage::fromData(*jpeg, "JPEG").size(), *c.size);
        }
    }
}

class RoutePictureConversionTest : public InstalledProgramTest {
protected:
    RoutePictureConversionTest()
    {
        ProgramFolderTree::createFolders();
        QtPictureConverter::install();
    }
    ~RoutePictureConversionTest() override { RoutePictures::setConverter({}); }
};

TEST_F(RoutePictureConversionTest, GifOfARouteBecomesItsPicture)
{
    putProgramFile("routes/route_pics/Alpine/map.gif", gif(200, 150));
    putProgramFile("routes/route_pics/Alpine/big.bmp", saved(stripes(800, 700), "BMP"));
    SilentSink sink;
    ImportRun run(sink);
    run.finalKeys = QStringList { "Alpine" };

    // Both a GIF and a large BMP are there; the resulting hvAlpine.jpg has the GIF's 200 by 150
    // size.
    ChooseRoutePictures::run(run);

    const std::optional<QByteArray> picture = programBytes("routes/hvAlpine.jpg");
    ASSERT_TRUE(picture);
    EXPECT_EQ(Jpeg::sizeOf(*picture), QSize(200, 150));
}

} // namespace
