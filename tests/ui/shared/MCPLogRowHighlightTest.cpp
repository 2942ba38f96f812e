/*
 * Checks how log rows written through the connector are told apart from script rows, both in
 * pixels and in text. Rows are painted into an off-screen image and single pixels are read back,
 * so no window is needed. A separate table checks which log lines count as connector lines.
 */
#include "ui/shared/MCPLogRowHighlight.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace kelvora::ui {
namespace {

QImage paintedRow(bool isActive) {
    QImage image(200, 18, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined content, so it is cleared first. After that, alpha 0 at a pixel
    // means that nothing was painted there.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QRect row(0, 0, 200, 18);
    MCPLogRowHighlight::paintBackground(painter, row, isActive);
    MCPLogRowHighlight::paintOriginGlyph(painter, row, MCPLogRowHighlight::barWidth + 1, isActive);
    return image;
}

TEST(MCPLogRowHighlightTest, AScriptRowDrawsNothingAConnectorRowTheTintBarAndGlyph) {
    const QImage script = paintedRow(false);
    for (int y = 0; y < script.height(); ++y)
        for (int x = 0; x < script.width(); ++x) ASSERT_EQ(script.pixelColor(x, y).alpha(), 0) << x << "," << y;
    EXPECT_TRUE(MCPLogRowHighlight::accessibleName(false).isEmpty());

    const QImage connector = paintedRow(true);
    // Row 9 is halfway down the 18 px row, and x = 1 lies inside the bar.
    const QColor bar = connector.pixelColor(1, 9);
    EXPECT_EQ(bar.rgb(), MCPLogRowHighlight::accent().rgb());
    EXPECT_NE(connector.pixelColor(MCPLogRowHighlight::barWidth, 9).rgb(), bar.rgb()) << "the bar is 3 px wide";
    // x = 150 is far right of the bar and the glyph slot, so this pixel shows the tint alone. The
    // tolerance covers rounding to 8-bit alpha, where one step is about 0.004.
    const QColor tint = connector.pixelColor(150, 9);
    EXPECT_NEAR(tint.alphaF(), MCPLogRowHighlight::tintOpacity, 0.01);
    bool glyph = false;
    // Searches the 16 px slot right of the bar for one clearly opaque pixel, so the test does not
    // depend on the exact shape of the glyph.
    for (int x = MCPLogRowHighlight::barWidth + 1; x < MCPLogRowHighlight::barWidth + 1 + 16 && !glyph; ++x)
        for (int y = 0; y < 18 && !glyph; ++y) glyph = connector.pixelColor(x, y).alpha() > 100;
    EXPECT_TRUE(glyph) << "the sparkles glyph in its slot";
    EXPECT_EQ(MCPLogRowHighlight::accessibleName(true).toStdString(), "Written by the assistant connector");
}

// A timestamp and a level tag may stand before the marker, but message text may not: "tap {MCP}
// later" is an ordinary line.
TEST(MCPLogRowHighlightTest, ConnectorLinesAreTheOnesMarkedAtTheirStart) {
    struct Case {
        const char* line;
        bool connector;
    };
    for (const auto& c : {Case{"{MCP} tap", true}, Case{"{OK} {MCP} tap", true},
                          Case{"[2026-01-01 10:00:00.000] {ERR} {MCP} tap", true},
                          Case{"[2026-01-01 10:00:00.000] tap", false}, Case{"tap {MCP} later", false},
                          Case{"", false}})
        EXPECT_EQ(MCPLogRowHighlight::isConnectorLine(c.line), c.connector) << c.line;
}

} // namespace
} // namespace kelvora::ui
