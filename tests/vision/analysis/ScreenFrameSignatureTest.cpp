/*
 * Checks how a picture becomes a small grid of luma cells and how two such grids are compared. The
 * helpers build flat RGBA buffers and flat signatures, so the expected numbers can be worked out
 * by hand. The tests follow the data from pixels to cells, then from source rectangles to cells,
 * to changed shares and to block maps, and last from image files to thumbnails. A comparison
 * without an answer is expected to give an empty result, not zero.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "support/FileUtil.h"
#include "vision/analysis/ScreenFrameSignature.h"
#include "vision/text/ScreenImage.h"

namespace kelvora {
namespace {

std::vector<std::uint8_t> rgbaFilled(std::int64_t width, std::int64_t height, std::uint8_t r, std::uint8_t g,
                                     std::uint8_t b, std::uint8_t a = 255) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max<std::int64_t>(0, width * height)) * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        bytes[i] = r;
        bytes[i + 1] = g;
        bytes[i + 2] = b;
        bytes[i + 3] = a;
    }
    return bytes;
}

// A grid of lumas straight from the cells, as the comparisons see them.
ScreenFrameSignature grid(std::int64_t width, std::int64_t height, std::uint8_t luma, std::int64_t sourceWidth,
                          std::int64_t sourceHeight) {
    // Equal r, g and b give a cell of that same value, so `luma` reaches the cells unchanged. The
    // source size sets the scale from rectangles to cells.
    ScreenFrameSignature s(0, rgbaFilled(width, height, luma, luma, luma), width, height, sourceWidth, sourceHeight);
    return s;
}

TEST(ScreenFrameSignatureTest, CellsHoldTheIntegerLumaOfEachPixel) {
    // The expected values agree with (299r + 587g + 114b) / 1000 with the fraction dropped: pure
    // green gives 149.685, so 149 and not 150, and {10, 20, 30} gives 18.15, so 18.
    const std::vector<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t>> cases{
        {255, 255, 255, 255}, {0, 0, 0, 0}, {255, 0, 0, 76}, {0, 255, 0, 149}, {0, 0, 255, 29}, {10, 20, 30, 18},
    };
    for (const auto& [r, g, b, luma] : cases) {
        const ScreenFrameSignature s(7, rgbaFilled(3, 2, r, g, b, 0), 3, 2);  // alpha is ignored
        EXPECT_EQ(s.cells, std::vector<std::uint8_t>(6, luma)) << int(r) << "," << int(g) << "," << int(b);
        EXPECT_EQ(s.stepIndex, 7);
        // No source size was passed, so the grid's own size is used.
        EXPECT_EQ(s.sourceWidth, 3);
        EXPECT_EQ(s.sourceHeight, 2);
    }
}

TEST(ScreenFrameSignatureTest, AnEmptyOrShortBufferGivesTheZeroSignature) {
    // The buffer holds 2 x 2 pixels, 16 bytes. A zero side, a negative side and a 3 x 2 size,
    // which needs 24 bytes, are each refused.
    EXPECT_EQ(ScreenFrameSignature(5, rgbaFilled(2, 2, 1, 2, 3), 0, 2), ScreenFrameSignature());
    EXPECT_EQ(ScreenFrameSignature(5, rgbaFilled(2, 2, 1, 2, 3), 2, -1), ScreenFrameSignature());
    EXPECT_EQ(ScreenFrameSignature(5, rgbaFilled(2, 2, 1, 2, 3), 3, 2), ScreenFrameSignature());
    EXPECT_FALSE(ScreenFrameSignature().changedFraction(ScreenFrameSignature()));
}

TEST(ScreenFrameSignatureTest, ACellChangesWhenItsLumaMovesByMoreThanEight) {
    const auto base = grid(4, 4, 100, 40, 40);
    // A difference of 8 still counts as unchanged and 9 does not, upwards (109) and downwards
    // (91).
    EXPECT_EQ(base.changedFraction(grid(4, 4, 108, 40, 40)), 0.0);
    EXPECT_EQ(base.changedFraction(grid(4, 4, 109, 40, 40)), 1.0);
    EXPECT_EQ(base.changedFraction(grid(4, 4, 91, 40, 40)), 1.0);
    auto quarter = base;
    for (int i = 0; i < 4; ++i) quarter.cells[i] = 0;
    EXPECT_EQ(base.changedFraction(quarter), 0.25);
    EXPECT_EQ(base.changedFraction(base, {0, 0, 40, 40}), 0.0);
}

TEST(ScreenFrameSignatureTest, SignaturesOfOtherSizesAreNotComparable) {
    // Both grids have 32 cells, so the cell count cannot tell them apart: width and height must
    // each match.
    const auto portrait = grid(4, 8, 100, 40, 80);
    const auto landscape = grid(8, 4, 100, 80, 40);
    EXPECT_FALSE(portrait.changedFraction(landscape));
    EXPECT_FALSE(portrait.changedFraction(landscape, {0, 0, 10, 10}));
    EXPECT_TRUE(portrait.changedBlocks(landscape, 64, {0, 0, 10, 10}).empty());
    // The step and the source size are not compared.
    auto other = grid(4, 8, 100, 400, 800);
    other.stepIndex = 3;
    EXPECT_EQ(portrait.changedFraction(other), 0.0);
}

TEST(ScreenFrameSignatureTest, RectanglesGrowOutwardsToWholeCellsAndAreClamped) {
    // Starts round down, ends round up, and the end cell belongs to the box. For {15, 25, 20, 30}
    // the columns run from 15 / 8 = 1.9, so 1, to 35 / 8 = 4.4, so 5. Ends stop at the last cell,
    // 99 or 199, and a rectangle wholly outside has no box.
    const auto s = grid(100, 200, 0, 800, 1600);  // eight source pixels per cell
    const std::vector<std::pair<ScreenRect, std::optional<GridBox>>> cases{
        {{15, 25, 20, 30}, GridBox{1, 3, 5, 7}},
        {{16, 24, 8, 16}, GridBox{2, 3, 3, 5}},  // edges on cell borders stay
        {{-50, -50, 100, 100}, GridBox{0, 0, 7, 7}},
        {{700, 1500, 500, 500}, GridBox{87, 187, 99, 199}},
        {{810, 100, 50, 50}, std::nullopt},
        {{100, -80, 50, 60}, std::nullopt},
        {{55, 55, -20, -20}, GridBox{4, 4, 7, 7}},  // a rectangle of negative size spans its edges
    };
    for (const auto& [rect, box] : cases) EXPECT_EQ(s.gridBox(rect), box) << rect.x << "," << rect.y;
    EXPECT_FALSE(ScreenFrameSignature().gridBox({0, 0, 10, 10}));
}

TEST(ScreenFrameSignatureTest, ChangedShareInsideARectangle) {
    const auto before = grid(10, 10, 50, 80, 80);
    auto after = before;
    after.cells[2 * 10 + 2] = 200;  // cell (2, 2)
    // The right edge, 24 / 8 = 3, counts as a cell of the box, hence two cells a side and not one.
    EXPECT_EQ(before.changedFraction(after, {16, 16, 8, 8}), 1.0 / 4);  // cells 2..3 x 2..3
    EXPECT_EQ(before.changedFraction(after, {40, 40, 8, 8}), 0.0);
    EXPECT_FALSE(before.changedFraction(after, {200, 200, 10, 10}));
    EXPECT_EQ(before.changedFraction(after), 0.01);
}

TEST(ScreenFrameSignatureTest, TheChangeMapMarksBlocksOfHalfChangedCells) {
    const auto before = grid(4, 2, 50, 4, 2);
    auto after = before;
    after.cells[0] = after.cells[1] = 200;  // two of the left block's four cells
    after.cells[6] = 200;                   // one of the right block's
    // '#' and '.' are changed and unchanged blocks, 'X' and '-' the same where the rectangle
    // touches them. The rectangle at (100, 100) lies off the grid and marks nothing.
    EXPECT_EQ(before.changedBlocks(after, 2, {100, 100, 1, 1}), (std::vector<std::string>{"#."}));
    EXPECT_EQ(before.changedBlocks(after, 2, {0, 0, 3, 1}), (std::vector<std::string>{"X-"}));
    EXPECT_EQ(before.changedBlocks(before, 2, {3, 0, 1, 1}), (std::vector<std::string>{".-"}));
    // Zero or negative columns: one block spans the width.
    EXPECT_EQ(before.changedBlocks(after, 0, {100, 100, 1, 1}), (std::vector<std::string>{"."}));
    // The single block holds all eight cells, and three changed ones are less than half.
    EXPECT_EQ(before.changedBlocks(after, -3, {100, 100, 1, 1}), (std::vector<std::string>{"."}));

    // 115 cells over 64 columns need blocks of two cells: 58 across and 128 down. The rectangle
    // ends at 108 * 115 / 1080 = 11.5, rounded up to column 12, which lies in block 6, hence seven
    // dashes.
    const auto screen = grid(115, 256, 0, 1080, 2400);
    const auto map = screen.changedBlocks(screen, 64, {0, 0, 108, 240});
    ASSERT_EQ(map.size(), 128u);
    for (const auto& line : map) ASSERT_EQ(line.size(), 58u);
    EXPECT_EQ(map[0].substr(0, 8), "-------.");  // columns 0..12 of the grid
    EXPECT_EQ(map[20], std::string(58, '.'));
}

TEST(ScreenFrameSignatureTest, ScreenshotsBecomeThumbnailsOfAtMost256Pixels) {
    TempDir dir("kelvora-signature");
    ScreenImage::filled(1080, 2400, 0xffffff).writePng(dir / "white.png");
    const auto white = ScreenFrameSignature::fromFile(dir / "white.png", 4);
    ASSERT_TRUE(white);
    EXPECT_EQ(white->width, 115);
    EXPECT_EQ(white->height, 256);
    EXPECT_EQ(white->sourceWidth, 1080);
    EXPECT_EQ(white->sourceHeight, 2400);
    EXPECT_EQ(white->stepIndex, 4);
    EXPECT_EQ(white->cells, std::vector<std::uint8_t>(115 * 256, 255));

    const auto black = ScreenFrameSignature::fromImage(ScreenImage::filled(2400, 1080, 0x000000), 0);
    ASSERT_TRUE(black);
    EXPECT_EQ(black->width, 256);
    EXPECT_EQ(black->height, 115);
    EXPECT_EQ(black->cells, std::vector<std::uint8_t>(115 * 256, 0));

    // Just over the limit: the other filter, the same rounding of the shorter side.
    const auto near = ScreenFrameSignature::fromImage(ScreenImage::filled(300, 200, 0xffffff), 0);
    ASSERT_TRUE(near);
    EXPECT_EQ(near->width, 256);
    // 200 * 256 / 300 = 170.67: the fraction is dropped, not rounded up to 171.
    EXPECT_EQ(near->height, 170);
    EXPECT_EQ(near->cells, std::vector<std::uint8_t>(256 * 170, 255));

    // A small image is not enlarged.
    const auto small = ScreenFrameSignature::fromImage(ScreenImage::filled(100, 50, 0xff0000), 0);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->width, 100);
    EXPECT_EQ(small->height, 50);
    EXPECT_EQ(small->cells.front(), 76);

    // Undecodable content and a missing file both give an empty result.
    writeFileAtomically(dir / "not-an-image.png", "plain text");
    EXPECT_FALSE(ScreenFrameSignature::fromFile(dir / "not-an-image.png", 0));
    EXPECT_FALSE(ScreenFrameSignature::fromFile(dir / "missing.png", 0));
}

TEST(ScreenFrameSignatureTest, RgbaPixelsAreRowsFromTheTopInByteOrderRGBA) {
    const auto image = ScreenImage::filled(3, 2, 0x102030);
    const auto rgba = rgbaPixels(image);
    ASSERT_TRUE(rgba);
    EXPECT_EQ(rgba->width, 3);
    EXPECT_EQ(rgba->height, 2);
    ASSERT_EQ(rgba->bytes.size(), 24u);
    EXPECT_EQ(std::vector<std::uint8_t>(rgba->bytes.begin(), rgba->bytes.begin() + 4),
              (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0xff}));
}

} // namespace
} // namespace kelvora
