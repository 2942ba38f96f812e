#include <gtest/gtest.h>

#include "domain/ScreenshotAnalysis.h"
#include "domain/SessionTag.h"
#include "support/DateTime.h"

namespace kelvora {
namespace {

TEST(SessionTagTest, NormalizeFoldsCaseDiacriticsAndWhitespace) {
    const std::vector<std::pair<std::optional<std::string_view>, std::string>> cases{
        {std::nullopt, ""},
        {"", ""},
        {"   ", ""},
        {"  Crème   Brûlée\n", "creme brulee"},
        {"Smoke\tTest\r\nNIGHTLY", "smoke test nightly"},
        {"e\u0301t\u00E9", "ete"},
        {"\u00DCber\u2003\u00E9t\u00E9", "uber ete"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(SessionTag::normalize(input), expected) << input.value_or("(absent)");
    EXPECT_EQ(SessionTag::normalize("e\u0301"), SessionTag::normalize("\u00E9"));
}

TEST(SessionTagTest, ColourNeedsSixHexDigits) {
    using Rgb = std::array<std::uint8_t, 3>;
    EXPECT_EQ(SessionTag::rgb("#ff8800"), (Rgb{0xFF, 0x88, 0x00}));
    EXPECT_EQ(SessionTag::rgb("FF8800"), SessionTag::rgb("#ff8800"));
    EXPECT_EQ(SessionTag::rgb(" ##00AAFF "), (Rgb{0x00, 0xAA, 0xFF}));
    EXPECT_EQ(SessionTag::rgb("#FF880"), std::nullopt);
    EXPECT_EQ(SessionTag::rgb("#FF880011"), std::nullopt);
    // Anything but six hexadecimal digits shows grey.
    for (const char* grey : {"zzzzzz", "12zzzz", "12345z", "0x1234", "12 345", "\t12345\u00E9", "", "#"})
        EXPECT_EQ(SessionTag::rgb(grey), std::nullopt) << grey;
}

TEST(ScreenshotAnalysisTest, PlaceholderMessageNamesTheImageAndTheCaptureTime) {
    const auto t = parseIso8601("2025-03-02T09:05:07.042Z").value();
    EXPECT_EQ(ScreenshotAnalysis::placeholderMessage("step_3.png", t, "UTC"),
              "[Script Step] Script not defined\n"
              "[Screenshot] step_3.png — captured at 2025-03-02 09:05:07.042\n"
              "[Analysis] Analysis is not implemented yet. Coming soon…");
    EXPECT_EQ(ScreenshotAnalysis::placeholderMessage("", t, "Europe/Berlin"),
              "[Script Step] Script not defined\n"
              "[Screenshot]  — captured at 2025-03-02 10:05:07.042\n"
              "[Analysis] Analysis is not implemented yet. Coming soon…");

    ManualClock clock(t);
    const auto shot = ScreenshotAnalysis::captured(Uuid::generate(), "/s/step_3.png", "step_3.png", clock);
    EXPECT_EQ(shot.screenshotTakenAt, t);
    EXPECT_EQ(shot.analysisResultMessage, ScreenshotAnalysis::placeholderMessage("step_3.png", t));
    EXPECT_TRUE(shot.analysisSuccess);
    EXPECT_FALSE(shot.analysisPrompt || shot.analysisResultJSON || shot.analysisDoneAt || shot.analysisError);
}

} // namespace
} // namespace kelvora
