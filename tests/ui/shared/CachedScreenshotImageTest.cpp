/*
 * Covers how a screenshot file becomes an on-screen preview: the pixel bound, the decoding with
 * Exif rotation, the refusal of unusable files, and the widget that holds the preview while it is
 * shown. The bound is tested with plain numbers; the other tests write small files into a
 * temporary directory and decode them. PNG and JPEG bytes are put together by hand where an image
 * writer would not give the needed header. Sizes are the main evidence, since a wrong rotation or
 * bound shows up as different sides.
 */
#include <cmath>
#include <cstdint>
#include <optional>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/shared/CachedScreenshotImage.h"

namespace kelvora::ui {
namespace {

// Width, height and orientation are optional because a file may not state them. expected is the
// bound for the longer side in device pixels, while maxHeight is in display units before scaling.
struct SizeCase {
    const char* name;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<std::uint32_t> orientation;
    double scale;
    double maxHeight;
    int expected;
};

// The base is height times scale, 300 × 2 = 600. An image shown wider than tall multiplies that by
// its aspect: 600 × 2532 / 1170 = 1298.5, rounded up to 1299. Orientation 6 swaps the sides, so
// 4032 × 3024 counts as portrait and stays at 600; orientation 3 does not, giving 600 × 4 / 3 =
// 800. Results round up, 84.3 × 1.5 = 126.45 to 127, and never fall below 1. Missing or
// non-positive sides leave the aspect out.
TEST(CachedScreenshotImageTest, MaxPixelSizeFollowsScaleHeightAndDisplayedAspect) {
    const SizeCase cases[] = {
        {"portrait", 1170, 2532, std::nullopt, 2, 300, 600},
        {"landscape gets the aspect factor", 2532, 1170, std::nullopt, 2, 300, 1299},
        {"quarter turn makes a landscape file portrait", 4032, 3024, 6u, 2, 300, 600},
        {"half turn keeps the sides", 4032, 3024, 3u, 2, 300, 800},
        {"scale 0 counts as 2", 1170, 2532, std::nullopt, 0, 300, 600},
        {"scale 1, thumbnail height", 1170, 2532, std::nullopt, 1, 84, 84},
        {"below one pixel", 10, 20, std::nullopt, 1, 0.2, 1},
        {"no size properties", std::nullopt, std::nullopt, std::nullopt, 1.5, 84.3, 127},
        {"non-positive side", 0, 100, std::nullopt, 1, 50, 50},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CachedScreenshotImage::maxPixelSize(c.width, c.height, c.orientation, c.scale, c.maxHeight),
                  c.expected)
            << c.name;
    }
}

// The temporary directory belongs to the fixture, so the files written by a test disappear with it
// and equal names in different tests do not clash.
class CachedScreenshotImageFiles : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString writeImage(const QString& name, int width, int height, const char* format = "png") {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }
    QTemporaryDir dir_;
};

// Computes the checksum PNG chunks carry, one bit at a time. The register starts with all bits set
// and is inverted at the end.
std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : bytes) {
        // The cast stops sign extension where char is signed: a byte such as 0x86 would otherwise
        // flip the upper 24 bits as well.
        crc ^= static_cast<std::uint8_t>(ch);
        // Subtracting the lowest bit from zero gives a mask of all ones or all zeros, so the
        // polynomial is applied only when the bit shifted out was 1.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Writes the highest byte first, as PNG requires: 100000 becomes 00 01 86 A0.
void appendBigEndian(QByteArray& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.append(static_cast<char>((value >> shift) & 0xFF));
}

// The length field counts only the data, whereas the checksum covers the type and the data. That
// is why both are joined in body first.
QByteArray pngChunk(const char* type, const QByteArray& data) {
    QByteArray body(type, 4);
    body.append(data);
    QByteArray chunk;
    appendBigEndian(chunk, static_cast<std::uint32_t>(data.size()));
    chunk.append(body);
    appendBigEndian(chunk, crc32(body));
    return chunk;
}

// A PNG whose header declares `side` × `side` RGBA pixels and holds no pixel data.
QByteArray pngHeaderOnly(std::uint32_t side) {
    QByteArray ihdr;
    appendBigEndian(ihdr, side);
    appendBigEndian(ihdr, side);
    // The explicit length of 5 is needed because the bytes contain zeros, at which a plain C
    // string would end.
    ihdr.append("\x08\x06\x00\x00\x00", 5);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.append(pngChunk("IHDR", ihdr));
    png.append(pngChunk("IEND", {}));
    return png;
}

// A JPEG of that image with an Exif orientation inserted after its start marker.
QByteArray jpegWithOrientation(int width, int height, std::uint16_t orientation) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray jpeg;
    {
        // The inner scope destroys the buffer before the array it writes to is edited further
        // down.
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "jpeg"));
    }
    // The MM marks big-endian numbers, so the orientation below is appended with its high byte
    // first. Lengths are given explicitly because of the embedded zeros.
    QByteArray exif("Exif\0\0MM\0*\0\0\0\x08", 14);
    exif.append("\0\x01\x01\x12\0\x03\0\0\0\x01", 10);
    exif.append(static_cast<char>(orientation >> 8));
    exif.append(static_cast<char>(orientation & 0xFF));
    exif.append("\0\0\0\0\0\0", 6);
    QByteArray app1("\xFF\xE1", 2);
    // A JPEG segment length includes its own two bytes but not the marker. The Exif block has 14 +
    // 10 + 2 + 6 = 32 bytes, so 34 is written.
    app1.append(static_cast<char>((exif.size() + 2) >> 8));
    app1.append(static_cast<char>((exif.size() + 2) & 0xFF));
    app1.append(exif);
    // Offset 2 is directly behind the two-byte start marker, ahead of the segments the encoder
    // wrote.
    jpeg.insert(2, app1);
    return jpeg;
}

// At height 60 the portrait image gets a bound of 60, and 117 × 60 / 253 gives a width of 28. The
// landscape image gets 60 × 253 / 117, rounded up to 130, which keeps its height at 60.
TEST_F(CachedScreenshotImageFiles, PreviewIsBoundedByTheDisplayedHeight) {
    struct Case {
        int width;
        int height;
        QSize expected;
    };
    const Case cases[] = {
        {117, 253, QSize(28, 60)},  // portrait: height bounded
        {253, 117, QSize(130, 60)}, // landscape: the aspect factor keeps the height
        {10, 20, QSize(10, 20)},    // smaller than the bound: never enlarged
    };
    for (const auto& c : cases) {
        const QString path = writeImage(QStringLiteral("%1x%2.png").arg(c.width).arg(c.height), c.width, c.height);
        EXPECT_EQ(CachedScreenshotImage::decodePreview(path, 1, 60).size(), c.expected) << c.width << "x" << c.height;
    }
}

// The 40 × 30 file with orientation 6 is shown as 30 × 40, so a height of 20 gives 15 × 20, and
// the full image is turned too. With orientation 1 the same pixels stay landscape: 20 × 4 / 3
// rounds up to 27.
TEST_F(CachedScreenshotImageFiles, ExifQuarterTurnIsDecodedUpright) {
    const QString turned = write(QStringLiteral("turned.jpg"), jpegWithOrientation(40, 30, 6));
    EXPECT_EQ(CachedScreenshotImage::decodePreview(turned, 1, 20).size(), QSize(15, 20));
    EXPECT_EQ(CachedScreenshotImage::loadFull(turned).size(), QSize(30, 40));
    const QString plain = write(QStringLiteral("plain.jpg"), jpegWithOrientation(40, 30, 1));
    EXPECT_EQ(CachedScreenshotImage::decodePreview(plain, 1, 20).size(), QSize(27, 20));
}

TEST_F(CachedScreenshotImageFiles, UnreadableOrHugeFilesGiveNoImage) {
    // About 45 bytes on disk that declare 100000 × 100000 pixels, which would take 40 GB at four
    // bytes each.
    const QString huge = write(QStringLiteral("huge.png"), pngHeaderOnly(100000));
    const QString text = write(QStringLiteral("notes.png"), QByteArray("not an image"));
    const QString missing = dir_.filePath(QStringLiteral("missing.png"));
    for (const QString& path : {huge, text, missing}) {
        EXPECT_TRUE(CachedScreenshotImage::decodePreview(path, 2, 300).isNull()) << path.toStdString();
        EXPECT_TRUE(CachedScreenshotImage::loadFull(path).isNull()) << path.toStdString();
    }
}

TEST_F(CachedScreenshotImageFiles, SmokePreviewLivesWhileShownAndClickHandsTheFullImage) {
    InlineExecutor executor;
    const QString path = writeImage(QStringLiteral("shot.png"), 117, 253);
    QImage tapped;
    // The callback writes into tapped, which is declared before the view and so outlives it.
    CachedScreenshotImage view(executor, path, 60, [&](const QImage& full) { tapped = full; });
    view.resize(200, 60);
    // Creating and sizing the widget decodes nothing; the preview arrives only after show, hence
    // the wait.
    EXPECT_TRUE(view.preview().isNull());
    view.show();
    ASSERT_TRUE(testing::waitFor([&] { return !view.preview().isNull(); }));
    // The preview is decoded for the screen's pixel ratio: 60 pixels high at ratio 1, 120 at ratio
    // 2.
    EXPECT_EQ(view.preview().height(), static_cast<int>(std::ceil(60 * view.devicePixelRatioF())));
    EXPECT_EQ(view.toolTip(), QStringLiteral("Click to view full size"));

    QTest::mouseClick(&view, Qt::LeftButton);
    // The click delivers the image at its file size, not the smaller preview.
    EXPECT_EQ(tapped.size(), QSize(117, 253));

    view.hide();
    // Hiding drops the preview at once, and showing the widget again has to decode it anew.
    EXPECT_TRUE(view.preview().isNull());
    view.show();
    EXPECT_TRUE(testing::waitFor([&] { return !view.preview().isNull(); }));

    // A path that cannot be read: the spinner comes back and a click does nothing.
    tapped = QImage();
    view.setImagePath(dir_.filePath(QStringLiteral("missing.png")));
    testing::processEvents();
    EXPECT_TRUE(view.preview().isNull());
    QTest::mouseClick(&view, Qt::LeftButton);
    // tapped was emptied beforehand, so the image from the earlier click cannot be mistaken for a
    // new one.
    EXPECT_TRUE(tapped.isNull());
}

// Without a click callback the widget offers no hint, since a click would have nothing to open.
TEST_F(CachedScreenshotImageFiles, WithoutTapNoHelpText) {
    InlineExecutor executor;
    CachedScreenshotImage view(executor, writeImage(QStringLiteral("shot.png"), 30, 30), 84);
    view.show();
    ASSERT_TRUE(testing::waitFor([&] { return !view.preview().isNull(); }));
    EXPECT_TRUE(view.toolTip().isEmpty());
}

} // namespace
} // namespace kelvora::ui
