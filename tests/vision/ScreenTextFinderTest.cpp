/*
 * Drives ScreenTextFinder against a scripted recognizer, so these tests need no real OCR. The
 * fixture writes a plain white PNG, the fake supplies the text "seen" on it, and the assertions
 * read three things: the returned blocks, the requests the fake recorded and the log written since
 * the mark. Because the finder and the test share one fake, a test scripts its answers before the
 * call and inspects the requests after it. The second half calls static language functions, which
 * need no fixture and mostly share one list of supported codes.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/FileUtil.h"
#include "testing/AppLogMark.h"
#include "testing/FakeTextRecognizer.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Steps on by one character after a hit, so overlapping hits count too: "aa" occurs twice in
// "aaa".
int occurrences(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

class ScreenTextFinderTest : public ::testing::Test {
protected:
    // Each call writes the same path, so a second call in one test replaces the first image. The
    // default size must agree with the 1000 and 2000 given to FakeTextRecognizer::observation, or
    // the pixel boxes would not come back as written.
    std::filesystem::path screenshot(int w = 1000, int h = 2000) {
        const auto path = dir_ / "screen.png";
        ScreenImage::filled(w, h, 0xffffff).writePng(path);
        return path;
    }

    TempDir dir_{"kelvora-finder"};
    testing::AppLogMark mark_;
    // Must stay above finder_: members are initialized in declaration order, and the finder takes
    // this pointer in its initializer.
    std::shared_ptr<FakeTextRecognizer> fake_ = std::make_shared<FakeTextRecognizer>();
    ScreenTextFinder finder_{ScreenTextFinder::Accuracy::accurate, {"en-US"}, fake_};
};

TEST_F(ScreenTextFinderTest, ConvertsNormalizedBoxesToPixelsWithTheCentreTruncated) {
    TextObservation a;
    // Normalized boxes have their origin at the bottom left, pixel boxes at the top left. The top
    // edge is therefore (1 - 0.75 - 0.125) * 2000 = 250, and the centre is 250 + 250 / 2 = 375.
    a.boundingBox = {0.25, 0.75, 0.5, 0.125};
    a.candidates.emplace_back("Allow", 0.5f);
    TextObservation b;
    b.boundingBox = {0.1, 0.8, 0.2, 0.05};
    b.candidates.emplace_back("Deny", 1.0f);
    TextObservation empty;  // no candidate: contributes nothing
    const auto c = ScreenTextFinder::extractCandidates({a, empty, b}, 1000, 2000);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].boundingBox, (ScreenRect{250, 250, 500, 250}));
    EXPECT_EQ(c[0].centerX, 500);
    EXPECT_EQ(c[0].centerY, 375);
    EXPECT_EQ(c[0].text, "Allow");
    EXPECT_FLOAT_EQ(c[0].confidence, 0.5f);
    // The exact top edge would be 300, but 1 - 0.8 - 0.05 falls just short of 0.15 in doubles.
    // Adding half the height of 100 gives slightly less than 350, which truncates to 349; rounding
    // would give 350.
    EXPECT_EQ(c[1].boundingBox.y, 299.99999999999994);
    EXPECT_EQ(c[1].centerY, 349);
    EXPECT_EQ(c[1].centerX, 200);
}

TEST_F(ScreenTextFinderTest, RecognizesWithAccurateAndKeepsTheRecognizersOrder) {
    fake_->setObservations({FakeTextRecognizer::observation("Cancel", {100, 1000, 200, 40}, 1000, 2000),
                            FakeTextRecognizer::observation("OK", {700, 1000, 60, 40}, 1000, 2000)});
    // The flag turns language correction off, so false leaves it on. Without a language list the
    // finder uses the one from its constructor.
    const auto blocks = finder_.recognizeText(screenshot(), false, std::nullopt);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].text, "Cancel");
    EXPECT_EQ(blocks[1].centerX, 730);
    EXPECT_EQ(blocks[1].centerY, 1020);
    const auto requests = fake_->requests();
    // A single request shows that the fast pass is skipped once the accurate pass has read
    // something.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].level, RecognitionLevel::accurate);
    EXPECT_TRUE(requests[0].usesLanguageCorrection);
    EXPECT_EQ(requests[0].recognitionLanguages, std::vector<std::string>{"en-US"});
    const auto log = mark_.since();
    EXPECT_THAT(log, HasSubstr("recognizeText — image 1000×2000, level=accurate, langs=[\"en-US\"], correction=true, customWords=0"));
    EXPECT_THAT(log, HasSubstr("Vision OCR completed — 2 observations"));
}

TEST_F(ScreenTextFinderTest, ABlankScreenRetriesWithFastOnce) {
    // No observations are scripted, so the accurate pass comes back empty. The fast retry keeps
    // the caller's languages and correction setting, and its own empty answer ends the search.
    const auto blocks = finder_.recognizeText(screenshot(), true, std::vector<std::string>{"ru-RU", "en-US"});
    EXPECT_TRUE(blocks.empty());
    const auto requests = fake_->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].level, RecognitionLevel::fast);
    EXPECT_FALSE(requests[0].usesLanguageCorrection);
    EXPECT_FALSE(requests[1].usesLanguageCorrection);
    const auto log = mark_.since();
    EXPECT_THAT(log, HasSubstr("level=accurate, langs=[\"ru-RU\", \"en-US\"], correction=false, customWords=0"));
    EXPECT_THAT(log, HasSubstr("level=fast, langs=[\"ru-RU\", \"en-US\"], correction=false, customWords=0"));
}

TEST_F(ScreenTextFinderTest, AMissingOrCorruptScreenshotGivesNothingAndOneErrorLine) {
    EXPECT_TRUE(finder_.recognizeText(dir_ / "missing.png", false, std::nullopt).empty());
    // Begins with the eight-byte PNG signature but holds no valid chunk after it, so a check of
    // the signature alone would not reject it.
    writeFileAtomically(dir_ / "corrupt.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));
    EXPECT_TRUE(finder_.recognizeText(dir_ / "corrupt.png", false, std::nullopt).empty());
    writeFileAtomically(dir_ / "empty.png", "");
    EXPECT_TRUE(finder_.recognizeText(dir_ / "empty.png", false, std::nullopt).empty());
    const auto log = mark_.since();
    EXPECT_THAT(log, HasSubstr("[ERROR] [ScreenTextFinder] Failed to load image from " + (dir_ / "missing.png").string()));
    EXPECT_THAT(log, HasSubstr("Failed to load image from " + (dir_ / "corrupt.png").string()));
    EXPECT_THAT(log, HasSubstr("Failed to load image from " + (dir_ / "empty.png").string()));
    // This line belongs to a started recognition. Its absence, with no recorded request, shows
    // that a failed load returns before the engine is asked.
    EXPECT_THAT(log, Not(HasSubstr("recognizeText — image")));
    EXPECT_TRUE(fake_->requests().empty());
}

TEST_F(ScreenTextFinderTest, ARecognitionFailureIsLoggedAndCountsAsNoText) {
    // Fails one request only, the accurate one. The finder treats that as no text and goes on to
    // the fast pass, which gets the observations set below.
    fake_->failNext("engine exploded");
    fake_->setObservations({FakeTextRecognizer::observation("Later", {0, 0, 100, 40}, 1000, 2000)});
    const auto blocks = finder_.recognizeText(screenshot(), false, std::nullopt);
    ASSERT_EQ(blocks.size(), 1u);  // the fast pass read it
    EXPECT_THAT(mark_.since(), HasSubstr("Vision handler error: engine exploded"));
}

TEST_F(ScreenTextFinderTest, ComputeDevicesArePinnedAndLoggedOnTheFirstRequestOnly) {
    fake_->setComputeDevices(std::map<std::string, std::vector<ComputeDevice>>{
        {"main", {ComputeDevice::neuralEngine, ComputeDevice::cpu, ComputeDevice::gpu}},
        {"post", {ComputeDevice::neuralEngine}}});
    // The log state is static and outlives a finder, so an earlier test in this process may
    // already have used up the one-time lines. Without the reset the counts below could be 0.
    ScreenTextFinder::resetComputeDeviceLog();
    finder_.recognizeText(screenshot(), false, std::nullopt);
    finder_.recognizeText(screenshot(), false, std::nullopt);
    const auto log = mark_.since();
    EXPECT_EQ(occurrences(log, "compute-device inventory — main: [ANE, CPU, GPU]; post: [ANE]"), 1);
    // GPU wins although it is listed last. The stage "post" offers neither GPU nor CPU and stays
    // unpinned, so it has no entry in the request's map.
    EXPECT_EQ(occurrences(log, "compute-device pinned — stage main → GPU"), 1);
    EXPECT_EQ(occurrences(log, "compute-device pinning SKIPPED for stage post — neither GPU nor CPU offered"), 1);
    const auto requests = fake_->requests();
    ASSERT_FALSE(requests.empty());
    // Looks at the last request on purpose: the pin still applies there, although it is no longer
    // logged.
    EXPECT_EQ(requests.back().computeDevices.at("main"), ComputeDevice::gpu);
    EXPECT_EQ(requests.back().computeDevices.count("post"), 0u);
}

TEST_F(ScreenTextFinderTest, ACancelledRecognitionThrows) {
    std::stop_source stop;
    stop.request_stop();
    // The stop is requested before the call. Cancellation must surface as an exception, since an
    // empty list would read as a blank screen.
    EXPECT_THROW(finder_.recognizeText(screenshot(), false, std::nullopt, stop.get_token()), CancellationError);
}

// Recognition languages ----------------------------------------------------------------------

const std::vector<std::string> supported{"en-US", "fr-FR", "ru-RU", "zh-Hans", "zh-Hant"};

TEST(ScreenTextFinderLanguagesTest, ResolvesCodesAgainstTheSupportedList) {
    EXPECT_EQ(ScreenTextFinder::resolveLanguage("EN", supported), "en-US");
    EXPECT_EQ(ScreenTextFinder::resolveLanguage("ru-RU", supported), "ru-RU");
    EXPECT_EQ(ScreenTextFinder::resolveLanguage("de", supported), std::nullopt);
    // A bare language code takes the first supported entry of that language, so the order of the
    // list decides between zh-Hans and zh-Hant.
    EXPECT_EQ(ScreenTextFinder::resolveLanguage("zh", supported), "zh-Hans");
    EXPECT_EQ(ScreenTextFinder::resolveLanguage("-fr", supported), "fr-FR");
}

TEST(ScreenTextFinderLanguagesTest, RecognitionListsAlwaysHoldEnglish) {
    using L = std::vector<std::string>;
    // Wished codes keep their order, unknown and empty ones drop out, and "fr" with "fr-FR"
    // collapses to one entry. English is appended only when it is not already there, so {"en",
    // "ru"} keeps it in front.
    const std::vector<std::pair<L, L>> cases = {
        {{"ru", "en"}, {"ru-RU", "en-US"}}, {{"en", "ru"}, {"en-US", "ru-RU"}}, {{"de"}, {"en-US"}},
        {{"", "fr"}, {"fr-FR", "en-US"}},   {{"fr", "fr-FR"}, {"fr-FR", "en-US"}}, {{}, {"en-US"}},
    };
    for (const auto& [wished, expected] : cases)
        EXPECT_EQ(ScreenTextFinder::recognitionLanguages(wished, supported), expected) << ::testing::PrintToString(wished);
    EXPECT_EQ(ScreenTextFinder::recognitionLanguages({"ru"}, {}), (L{"en-US"}));
}

TEST(ScreenTextFinderLanguagesTest, SupportedLanguagesFallBackToEnglishWhenTheEngineCannotTell) {
    using L = std::vector<std::string>;
    FakeTextRecognizer recognizer;
    EXPECT_EQ(ScreenTextFinder::supportedLanguages(recognizer), (L{"en-US", "ru-RU"}));
    recognizer.setSupportedLanguages(std::nullopt);
    EXPECT_EQ(ScreenTextFinder::supportedLanguages(recognizer), (L{"en-US"}));
    // An empty list is handled like no answer at all: both give English alone.
    recognizer.setSupportedLanguages(L{});
    EXPECT_EQ(ScreenTextFinder::supportedLanguages(recognizer), (L{"en-US"}));
}

TEST(ScreenTextFinderLanguagesTest, SuggestsALanguageForNonLatinText) {
    EXPECT_EQ(ScreenTextFinder::suggestedLanguage("Привет", supported), "ru-RU");
    // Kana mark the text as Japanese, which this list lacks. The Han characters beside them do not
    // turn it into Chinese.
    EXPECT_EQ(ScreenTextFinder::suggestedLanguage("ひらがな漢字", supported), std::nullopt);
    EXPECT_EQ(ScreenTextFinder::suggestedLanguage("ひらがな", {"ja-JP", "en-US"}), "ja-JP");
    EXPECT_EQ(ScreenTextFinder::suggestedLanguage("Settings", supported), std::nullopt);
    EXPECT_EQ(ScreenTextFinder::suggestedLanguage(" \n ", supported), std::nullopt);
    EXPECT_EQ(ScreenTextFinder::suggestedLanguage("们这个國", supported), "zh-Hans");
    // Both characters are written alike in the two scripts, so nothing speaks for simplified and
    // the traditional code is chosen.
    EXPECT_EQ(ScreenTextFinder::suggestedLanguage("中文", supported), "zh-Hant");
    // Two Greek and two Cyrillic letters: a tie goes to Cyrillic.
    EXPECT_EQ(ScreenTextFinder::suggestedLanguage("αβ да", {"ru-RU", "el-GR"}), "ru-RU");
    // Three Greek letters against two Cyrillic ones: the count decides, not the order of the
    // supported list.
    EXPECT_EQ(ScreenTextFinder::suggestedLanguage("αβγ да", {"ru-RU", "el-GR"}), "el-GR");
    EXPECT_TRUE(ScreenTextFinder::prefersSimplifiedChinese("们这个國"));
    // One simplified and one traditional character make a tie, which does not count as simplified.
    EXPECT_FALSE(ScreenTextFinder::prefersSimplifiedChinese("们國"));
}

TEST(ScreenTextFinderLanguagesTest, FirstSupportedLanguageTestsEachSupportedCodeOnce) {
    // "ja" has no supported match and is passed over for "zh". When nothing matches the result is
    // empty, with no fallback to English as in recognitionLanguages.
    EXPECT_EQ(ScreenTextFinder::firstSupportedLanguage({"ja", "zh"}, supported), "zh-Hans");
    EXPECT_EQ(ScreenTextFinder::firstSupportedLanguage({"uk", "ru"}, supported), "ru-RU");
    EXPECT_EQ(ScreenTextFinder::firstSupportedLanguage({"yue"}, supported), std::nullopt);
}

} // namespace
} // namespace kelvora
