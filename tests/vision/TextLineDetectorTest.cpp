#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "simdevice/renderer/ScreenRenderer.h"
#include "support/KelvoraError.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/TextLineDetector.h"

namespace kelvora {
namespace {

fakes::ScreenElement label(const std::string& text, int x, int y, int size) {
    fakes::ScreenElement e;
    e.id = text;
    e.text = text;
    e.font = "noto-sans";
    e.fontSize = size;
    e.frame = {x, y, 0, 0};
    return e;
}

// A list row with its value at the far end, and a caption under it.
fakes::RenderedScreen rowScreen(int width, int height) {
    fakes::ScreenDescription d;
    d.width = width;
    d.height = height;
    d.elements = {label("Wi-Fi", 40, 60, 40), label("Off", width - 120, 60, 40), label("Download over Wi-Fi only", 40, 160, 26)};
    return fakes::renderScreen(d);
}

std::vector<DetectedLine> detect(TextLineDetector& detector, const fakes::RenderedScreen& screen) {
    const auto png = fakes::encodePng(screen);
    const auto image = ScreenImage::decode(std::string(png.begin(), png.end()));
    return detector.detect(image->pix());
}

TEST(TextLineDetectorTest, FindsEachLabelOfARowAsALineOfItsOwn) {
    TextLineDetector detector(TextLineDetector::defaultModel());
    const auto screen = rowScreen(720, 400);
    const auto lines = detect(detector, screen);
    ASSERT_EQ(lines.size(), screen.texts.size());
    for (const auto& t : screen.texts) {
        const PixelRect drawn{t.box.x, t.box.y, t.box.width, t.box.height};
        SCOPED_TRACE(t.text);
        // One line lies on the drawn text (ascender to descender), and little more.
        const auto line = std::find_if(lines.begin(), lines.end(), [&](const DetectedLine& l) {
            return l.box.intersected(drawn).area() > drawn.area() / 2 && drawn.contains({static_cast<int>(l.box.centerX()), static_cast<int>(l.box.centerY()), 1, 1});
        });
        ASSERT_NE(line, lines.end());
        EXPECT_LT(line->box.height, drawn.height * 2);
        EXPECT_LT(line->box.width, drawn.width * 3 / 2);
        // Word spaces part a line's words, not the line.
        EXPECT_EQ(line->words.size(), static_cast<std::size_t>(std::count(t.text.begin(), t.text.end(), ' ') + 1));
    }

    // Another input size, then the first again: the same lines as before.
    EXPECT_EQ(detect(detector, rowScreen(400, 720)).size(), 3u);
    const auto again = detect(detector, screen);
    ASSERT_EQ(again.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(again[i].box, lines[i].box);
}

TEST(TextLineDetectorTest, AMissingOrUnreadableModelIsAnError) {
    EXPECT_THROW(TextLineDetector("/nonexistent/model.onnx"), KelvoraError);
    EXPECT_THROW(TextLineDetector(std::string(KELVORA_TESTS_SOURCE_DIR) + "/vision/TextLineDetectorTest.cpp"), KelvoraError);
}

} // namespace
} // namespace kelvora
