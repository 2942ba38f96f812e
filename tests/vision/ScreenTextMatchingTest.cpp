/*
 * Checks how findAndAnalyze picks a hit from recognized blocks, first with a scripted recognizer
 * and later with the process-wide one on crops of screenshots. Scripted blocks are given in
 * pixels, turned into normalized observations for the fake, and come back through the finder as a
 * match, a count, a tap point and log lines. The recorded requests show which passes ran:
 * accurate, then fast if no text was read, then a literal pass without language correction if
 * nothing was selected. Tests that script several answers depend on that order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "support/FileUtil.h"
#include "support/InsertionSort.h"
#include "testing/AppLogMark.h"
#include "testing/FakeTextRecognizer.h"
#include "testing/VisionFixtures.h"
#include "vision/text/ScreenImage.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using testing::AppLogMark;

// Sizes and boxes in powers of two keep the normalized boxes exact, so pixels come back whole.
constexpr int W = 1024;
constexpr int H = 2048;

// One block of text on a scripted screen, with its box in pixels from the top left. The
// alternatives are the recognizer's lower-ranked readings of the same block, which only some scans
// look at.
struct ScreenTextMatchingBlock {
    std::string text;
    PixelRect box;
    std::vector<std::string> alternatives = {};
};

std::vector<TextObservation> observations(const std::vector<ScreenTextMatchingBlock>& blocks) {
    std::vector<TextObservation> out;
    // The 0.9 goes to the top reading. A first alternative gets 0.45, which is the figure the
    // alt-candidate log line in the table expects.
    for (const auto& b : blocks) out.push_back(FakeTextRecognizer::observation(b.text, b.box, W, H, 0.9f, b.alternatives));
    return out;
}

// Everything but the flag keeps its default, so comparing a whole result with this also proves
// that no match, count or text was left in it.
ScreenTextFindResult unreadable() {
    ScreenTextFindResult r;
    r.unreadable = true;
    return r;
}

// Gives one entry per request in the order made: {true, false} is a corrected pass followed by the
// literal one. A fast pass would add an entry of its own, so this also checks the number of
// passes.
std::vector<bool> corrections(const FakeTextRecognizer& fake) {
    std::vector<bool> out;
    for (const auto& r : fake.requests()) out.push_back(r.usesLanguageCorrection);
    return out;
}

class ScreenTextMatchingTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeTextRecognizer> fake_ = std::make_shared<FakeTextRecognizer>();
    ScreenTextFinder finder_{ScreenTextFinder::Accuracy::accurate, {"en-US"}, fake_};
    // Blank on purpose: the text comes from the fake alone. Passing an image also keeps file
    // loading out of these tests.
    ScreenImage white_ = ScreenImage::filled(W, H, 0xffffff);
};

// One row of the search table. The defaults describe a search that finds nothing, except for the
// passes, so a row states only what differs.
struct ScreenTextMatchingSearchCase {
    const char* name;
    std::vector<ScreenTextMatchingBlock> screen;
    std::string query;
    bool partialMatch = false;
    // Counts from zero over the hits in reading order.
    std::int64_t matchIndex = 0;
    std::optional<ScreenRect> region = std::nullopt;
    // Expected:
    std::optional<std::string> match = std::nullopt;
    // Counts the hits before matchIndex selects one, so it can be 2 while no match is expected.
    std::int64_t matchCount = 0;
    // Left empty, the tap point is not checked at all; it does not mean that no tap is expected.
    std::optional<std::pair<std::int64_t, std::int64_t>> tap = std::nullopt;
    std::optional<std::string> recovery = std::nullopt;
    // A search that succeeds in the first pass needs no other. Rows that end without a match must
    // state {true, false}, because the literal pass then runs as well.
    std::vector<bool> passes = {true};  // language correction of each recognition pass
    std::vector<std::string> log = {};
};

TEST_F(ScreenTextMatchingTest, SearchesAsTheMatchingRulesSay) {
    // Its centre is (128 + 64 / 2, 1024 + 32 / 2) = (160, 1040), the tap point in the rows that
    // use it.
    const PixelRect okBox{128, 1024, 64, 32};
    // Where the query is only part of a block, its share of the width is taken by character count.
    // "Wi-Fi Settings" has 14 characters over 224 px, 16 px each, so "Wi-Fi" covers 80 px and its
    // centre is 128 + 40 = 168, while the block's centre is 240. Likewise "Settings" takes 128 of
    // the 208 px of "Settings menu", which puts the tap at 192.
    const std::vector<ScreenTextMatchingSearchCase> cases = {
        {.name = "a short query ignores case",
         .screen = {{"Ok", okBox}},
         .query = "OK",
         .match = "Ok",
         .matchCount = 1,
         .tap = {{160, 1040}},
         .log = {"matcher mode: case-insensitive (smart-case off: all-lower or short query); query='OK' partialMatch=false",
                 "matched [exact] 'Ok' — substring 'OK' rect=(x:128,y:1024,w:64,h:32) center=(160,1040); "
                 "block-center=(160,1040)"}},
        {.name = "smart case rejects on case alone, the retry recovers",
         .screen = {{"settings", {128, 512, 128, 32}}},
         .query = "Settings",
         .match = "settings",
         .matchCount = 1,
         .recovery = "settings",
         .log = {"matcher mode: case-sensitive (smart-case); query='Settings' partialMatch=false",
                 "matcher mode: case-insensitive (F-24 recall tier: the case-sensitive pass found nothing); "
                 "query='Settings' partialMatch=false",
                 "case-insensitive retry matched 'Settings' against reading 'settings' — smart-case had rejected it "
                 "on case alone"}},
        {.name = "an ambiguous retry is discarded and the literal pass runs",
         .screen = {{"settings", {128, 512, 128, 32}}, {"settings", {128, 768, 128, 32}}},
         .query = "Settings",
         .passes = {true, false},
         .log = {"case-insensitive retry for 'Settings' found 2 candidates — ambiguous, discarded"}},
        {.name = "a whole word inside a merged block is tapped at its own part",
         .screen = {{"Wi-Fi Settings", {128, 512, 224, 32}}},
         .query = "Wi-Fi",
         .match = "Wi-Fi Settings",
         .matchCount = 1,
         .tap = {{168, 528}},
         .log = {"exact match found 0 — merged-block whole-word fallback produced 1 candidate(s) for 'Wi-Fi'",
                 "matched [merged-block whole-word] 'Wi-Fi Settings' — substring 'Wi-Fi' "
                 "rect=(x:128,y:512,w:80,h:32) center=(168,528); block-center=(240,528)"}},
        {.name = "the start of a longer word is no whole word, nor equal to a lower candidate",
         .screen = {{"Settings", {128, 512, 128, 32}, {"Settings menu"}}},
         .query = "Set",
         .passes = {true, false}},
        {.name = "a two-character query runs no fallback scan",
         .screen = {{"ab cd", {128, 512, 80, 32}, {"ab"}}},
         .query = "ab",
         .passes = {true, false}},
        {.name = "a partial match looks at lower candidates with containment",
         .screen = {{"Sattings menu", {128, 768, 208, 32}, {"Settings menu"}}},
         .query = "settings",
         .partialMatch = true,
         .match = "Settings menu",
         .matchCount = 1,
         .tap = {{192, 784}},
         .log = {"primary match found 0 — alt-candidate fallback (topCandidates(3)) produced 1 candidate(s) for "
                 "'settings'",
                 "alt-candidate rank 1 (conf 0.45) 'Settings menu' matched where top-1 'Sattings menu' did not"}},
        {.name = "a match index past the hits selects none",
         .screen = {{"OK", okBox}, {"OK", {128, 1280, 64, 32}}},
         .query = "OK",
         .matchIndex = 2,
         .matchCount = 2,
         .passes = {true, false}},
        {.name = "a negative match index selects none",
         .screen = {{"OK", okBox}, {"OK", {128, 1280, 64, 32}}},
         .query = "OK",
         .matchIndex = -1,
         .matchCount = 2,
         .passes = {true, false}},
        {.name = "a region touching no block gives no hit in any scan",
         .screen = {{"OK", okBox, {"OK"}}, {"OK here", {128, 1152, 112, 32}}},
         .query = "OK",
         .partialMatch = true,
         .region = ScreenRect{512, 512, 128, 128},
         .passes = {true, false}},
        {.name = "a region picks the block it meets",
         .screen = {{"OK", okBox}, {"OK", {768, 1024, 64, 32}}},
         .query = "OK",
         .region = ScreenRect{640, 896, 384, 384},
         .match = "OK",
         .matchCount = 1,
         .tap = {{800, 1040}}},
        {.name = "Cyrillic look-alikes match and keep their text",
         .screen = {{"\u0421\u043E\u0440\u0443", {128, 512, 64, 32}}},
         .query = "Copy",
         .match = "\u0421\u043E\u0440\u0443",
         .matchCount = 1,
         .tap = {{160, 528}}},
        {.name = "full-width letters match and keep their text",
         .screen = {{"\uFF2F\uFF2B", okBox}},
         .query = "OK",
         .match = "\uFF2F\uFF2B",
         .matchCount = 1},
        {.name = "accents are kept when case is ignored",
         .screen = {{"Cafe", {128, 512, 64, 32}}},
         .query = "caf\u00E9",
         .passes = {true, false}},
        {.name = "canonically equivalent spellings are equal",
         .screen = {{"Cafe\u0301", {128, 512, 64, 32}}},
         .query = "caf\u00E9",
         .match = "Cafe\u0301",
         .matchCount = 1,
         .tap = {{160, 528}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_ = std::make_shared<FakeTextRecognizer>();
        // The old finder still holds the previous row's fake, so it has to be rebuilt after the
        // fake is replaced. A fresh fake also keeps earlier requests out of the passes checked
        // below.
        finder_ = ScreenTextFinder(ScreenTextFinder::Accuracy::accurate, {"en-US"}, fake_);
        fake_->setObservations(observations(c.screen));
        // Taken anew for each row, so that a line logged by an earlier row cannot satisfy this
        // one.
        const AppLogMark mark;
        const auto r = finder_.findAndAnalyze(c.query, white_, c.partialMatch, c.matchIndex, c.region, std::nullopt);
        EXPECT_EQ(r.match ? std::optional(r.match->text) : std::nullopt, c.match);
        EXPECT_EQ(r.matchCount, c.matchCount);
        // Holds without a selected match too: an index of 2 or -1 over two hits still reports both
        // candidates.
        EXPECT_EQ(r.allCandidates.size(), static_cast<std::size_t>(c.matchCount));
        // A missing match has already been reported by the text comparison above; the guard keeps
        // the loop from dereferencing it.
        if (c.tap && r.match) {
            EXPECT_EQ(std::make_pair(r.match->centerX, r.match->centerY), *c.tap);
        }
        EXPECT_EQ(r.caseInsensitiveRecovery, c.recovery);
        // Finding nothing on a screen that was read is an ordinary result, not an unreadable one.
        EXPECT_FALSE(r.unreadable);
        EXPECT_EQ(corrections(*fake_), c.passes);
        const std::string log = mark.since();
        // Each expected line is looked up separately, so neither their order nor additional log
        // lines are checked.
        for (const auto& line : c.log) EXPECT_THAT(log, HasSubstr("[INFO] [ScreenTextFinder] " + line));
    }
}

TEST_F(ScreenTextMatchingTest, HitsComeInReadingOrderAndTheMatchCarriesTheBlock) {
    // (50,115) shares a line with (300,100) and reads first; (10,130) is 30 px below (300,100)
    // but on a line with (50,115): no strict weak ordering, yet a stable, defined result.
    fake_->setObservations(observations({{"OK", {284, 92, 32, 16}}, {"OK", {34, 107, 32, 16}}, {"OK", {2, 122, 16, 16}}}));
    // Index 1 is the second hit in reading order, the block centred on (300,100), although the
    // recognizer reported that block first.
    const auto r = finder_.findAndAnalyze("OK", white_, false, 1, std::nullopt, std::nullopt);
    ASSERT_EQ(r.allCandidates.size(), 3u);
    std::vector<std::pair<std::int64_t, std::int64_t>> order;
    for (const auto& c : r.allCandidates) order.emplace_back(c.centerX, c.centerY);
    // The three form a cycle, since (10,130) would also read before (50,115). Inserting them one
    // by one gives this order: (50,115) moves ahead of (300,100), then (10,130) is compared with
    // the last placed, (300,100), does not go before it and stays at the end. A std::sort with
    // such a comparison would be undefined behaviour.
    EXPECT_EQ(order, (std::vector<std::pair<std::int64_t, std::int64_t>>{{50, 115}, {300, 100}, {10, 130}}));
    EXPECT_EQ(r.allTexts, (std::vector<std::string>{"OK", "OK", "OK"}));
    ASSERT_TRUE(r.match);
    EXPECT_EQ(r.match->boundingBox, (ScreenRect{284, 92, 32, 16}));
    EXPECT_FLOAT_EQ(r.match->confidence, 0.9f);

    using Info = ScreenTextFinder::CandidateInfo;
    // Only the centres matter for the order, so text, confidence and box stay blank.
    auto at = [](std::int64_t x, std::int64_t y) { return Info{"", 0, x, y, {}}; };
    EXPECT_TRUE(ScreenTextFinder::readingOrder(at(50, 115), at(300, 100)));
    EXPECT_FALSE(ScreenTextFinder::readingOrder(at(300, 100), at(50, 115)));
    EXPECT_TRUE(ScreenTextFinder::readingOrder(at(300, 100), at(50, 130)));
    // Centres 21 px apart are on different lines, so the upper one goes first although it lies
    // further right. The 15 px of the first pair still count as one line, where x decides.
    EXPECT_TRUE(ScreenTextFinder::readingOrder(at(300, 100), at(50, 121)));
    EXPECT_FALSE(ScreenTextFinder::readingOrder(at(300, 100), at(300, 110)));  // neither: order kept
}

TEST_F(ScreenTextMatchingTest, TheSelectedHitGetsItsColoursFromTheScreenshot) {
    // White "ink" on dark blue: every third column of the block's middle rows.
    const auto image = testing::paintedImage(400, 200, [](int x, int y) -> std::uint32_t {
        // Ink falls on columns 100, 103 and so on up to 199, in rows 90 to 109. That is 34 * 20 =
        // 680 of the block's 4000 pixels, so the background clearly outweighs the text.
        return y >= 90 && y < 110 && x >= 100 && x < 200 && x % 3 == 1 ? 0xffffff : 0x1a237e;
    });
    // The size must be that of the painted image, not W and H, or the block would be mapped to the
    // wrong pixels and its colours sampled elsewhere.
    fake_->setObservations({FakeTextRecognizer::observation("Next", {100, 80, 100, 40}, 400, 200)});
    const auto r = finder_.findAndAnalyze("Next", image, false, 0, std::nullopt, std::nullopt);
    ASSERT_TRUE(r.match);
    EXPECT_EQ(r.match->textColor, (PixelColor{255, 255, 255, 255}));
    EXPECT_EQ(r.match->backgroundColor, (PixelColor{0x1a, 0x23, 0x7e, 255}));
}

TEST_F(ScreenTextMatchingTest, FastRunsOnlyWhenAccurateSawNoText) {
    // A queued answer is used up by one request. The accurate pass gets this empty one, and later
    // requests get the observations set next.
    fake_->enqueue({});
    fake_->setObservations(observations({{"Continue", {100, 500, 160, 40}}}));
    const AppLogMark mark;
    const auto r = finder_.findAndAnalyze("Continue", white_, false, 0, std::nullopt, std::vector<std::string>{"ru-RU", "en-US"});
    ASSERT_TRUE(r.match);
    const auto requests = fake_->requests();
    // Two requests and not three: the fast pass yields a match, so no literal pass follows.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].level, RecognitionLevel::accurate);
    EXPECT_EQ(requests[1].level, RecognitionLevel::fast);
    EXPECT_TRUE(requests[1].usesLanguageCorrection);
    EXPECT_EQ(requests[1].recognitionLanguages, (std::vector<std::string>{"ru-RU", "en-US"}));
    EXPECT_THAT(mark.since(), HasSubstr("[INFO] [ScreenTextFinder] accurate found 0, retrying with fast"));
}

TEST_F(ScreenTextMatchingTest, TheLiteralPassFindsWhatCorrectionChanged) {
    // The queue plays the same screen twice, first as language correction would change it and then
    // as it is written. The first pass must miss for the second answer to be used.
    fake_->enqueue(observations({{"Login", {100, 500, 100, 40}}}));
    fake_->enqueue(observations({{"Log1n", {100, 500, 100, 40}}}));
    const AppLogMark mark;
    const auto r = finder_.findAndAnalyze("Log1n", white_, false, 0, std::nullopt, std::nullopt);
    ASSERT_TRUE(r.match);
    EXPECT_EQ(r.match->text, "Log1n");
    // The texts are those of the pass that matched; "Login" from the corrected pass is not merged
    // in.
    EXPECT_EQ(r.allTexts, std::vector<std::string>{"Log1n"});
    EXPECT_EQ(corrections(*fake_), (std::vector<bool>{true, false}));
    EXPECT_THAT(mark.since(), HasSubstr("findAndAnalyze — literal fallback (correction off) matched 'Log1n'"));
}

// "No text" and "could not read" both give the empty result; only the second is unreadable.
TEST_F(ScreenTextMatchingTest, AnUnreadableScreenshotIsMarked) {
    TempDir dir("kelvora-match");
    writeFileAtomically(dir / "corrupt.png", "\x89PNG garbage");
    const AppLogMark mark;
    auto r = finder_.findAndAnalyze("OK", dir / "corrupt.png", false, 0, std::nullopt, std::nullopt);
    EXPECT_TRUE(r.unreadable);
    EXPECT_EQ(r, unreadable());
    // This call tells the two cases apart by type: no value for an unreadable screenshot, an empty
    // list for one without text.
    EXPECT_EQ(finder_.recognizeTextIfReadable(dir / "missing.png", false, std::nullopt), std::nullopt);
    EXPECT_TRUE(fake_->requests().empty());
    auto log = mark.since();
    EXPECT_THAT(log, HasSubstr("[ERROR] [ScreenTextFinder] Failed to load image from " + (dir / "corrupt.png").string()));
    EXPECT_THAT(log, HasSubstr("[ERROR] [ScreenTextFinder] Failed to load image from " + (dir / "missing.png").string()));

    // Unlike failNext, this makes every request fail until it is lifted with an empty optional.
    fake_->failAll("engine gone");
    const AppLogMark failing;
    r = finder_.findAndAnalyze("OK", white_, false, 0, std::nullopt, std::nullopt);
    EXPECT_EQ(r, unreadable());
    // The total is right only because the two load failures above never reached the recognizer. It
    // also shows that a failing literal pass is not followed by a fast one.
    EXPECT_EQ(fake_->requests().size(), 3u);  // accurate, fast, literal
    EXPECT_EQ(finder_.recognizeTextIfReadable(white_, false, std::nullopt), std::nullopt);
    EXPECT_THAT(failing.since(), HasSubstr("[ERROR] [ScreenTextFinder] Vision handler error: engine gone"));

    // A blank screen that was read is no text, not unreadable.
    fake_->failAll(std::nullopt);
    fake_->setObservations({});
    r = finder_.findAndAnalyze("OK", white_, false, 0, std::nullopt, std::nullopt);
    // Equality with a default result covers the flag as well: nothing found, and not unreadable.
    EXPECT_EQ(r, ScreenTextFindResult{});
    EXPECT_EQ(finder_.recognizeTextIfReadable(white_, false, std::nullopt), std::vector<ScreenTextCandidateInfo>{});

    // Accurate failing while fast reads the screen is a reading.
    fake_->failNext("hiccup");
    fake_->setObservations(observations({{"OK", {100, 1000, 60, 40}}}));
    r = finder_.findAndAnalyze("OK", white_, false, 0, std::nullopt, std::nullopt);
    // One pass that could read the screen is enough to clear the flag, whatever happened to the
    // pass before it.
    EXPECT_FALSE(r.unreadable);
    EXPECT_TRUE(r.match);
}

// One finder serves every attempt thread of a run.
TEST(ScreenTextFinderSharingTest, AFinderIsSharedBetweenThreads) {
    ScreenTextFinder finder(ScreenTextFinder::Accuracy::accurate, {"en-US"});  // the process-wide recognizer
    const auto blank = ScreenImage::filled(48, 32, 0xffffff);
    // Sized up front and not resized afterwards, so the references held by the threads stay valid.
    // Each thread writes its own element, and no lock is needed.
    std::vector<ScreenTextFindResult> results(3);
    {
        // The inner scope matters: std::jthread joins in its destructor, so all three searches
        // have finished before the results are read below.
        std::vector<std::jthread> threads;
        for (auto& result : results)
            threads.emplace_back([&] { result = finder.findAndAnalyze("OK", blank, false, 0, std::nullopt, std::nullopt); });
    }
    for (const auto& r : results) EXPECT_EQ(r, ScreenTextFindResult{});
}

// Real recognition on parts of the committed screenshots.
class ScreenTextMatchingFixtureTest : public ::testing::Test {
protected:
    // Half-open: the left and top edges belong to the rectangle, the right and bottom ones do not.
    static bool inside(std::int64_t x, std::int64_t y, const PixelRect& r) {
        return x >= r.x && x < r.right() && y >= r.y && y < r.bottom();
    }
    ScreenTextFinder finder_{ScreenTextFinder::Accuracy::accurate, {"en-US"}};
};

// Expects 0xRRGGBB with nothing above bit 23, because the red part is not masked. The weights add
// up to 1, so black gives 0 and white 255.
double luminance(std::uint32_t rgb) { return 0.299 * (rgb >> 16) + 0.587 * ((rgb >> 8) & 0xff) + 0.114 * (rgb & 0xff); }

TEST_F(ScreenTextMatchingFixtureTest, AllowIsTappedInsideItsButtonWithItsColours) {
    // In coordinates of the whole screenshot. The finder sees only the crop and answers relative
    // to its corner, so part.x and part.y are added back before comparing with the caption's
    // rectangle, which is given for the whole screenshot.
    const PixelRect part{200, 1330, 680, 450};
    const auto r = finder_.findAndAnalyze("Allow", testing::fixtureCrop("permission_dialog_en.png", part), false, 0,
                                          std::nullopt, std::nullopt);
    ASSERT_TRUE(r.match) << ::testing::PrintToString(r.allTexts);
    EXPECT_EQ(r.match->text, "Allow");
    EXPECT_EQ(r.matchCount, 1);  // not "Don’t Allow", not the title
    EXPECT_TRUE(inside(r.match->centerX + part.x, r.match->centerY + part.y, {684, 1724, 116, 33}));
    // Blue ink on a light button: most of the box is the lightest colour, so the split has no
    // bright class and there is no text colour; the light background is sampled.
    EXPECT_FALSE(r.match->textColor);
    ASSERT_TRUE(r.match->backgroundColor);
    EXPECT_GT(r.match->backgroundColor->b, 200);
}

TEST_F(ScreenTextMatchingFixtureTest, AWhiteCaptionOnAColouredButtonHasBothColours) {
    const PixelRect part{0, 900, 1080, 160};
    const auto r = finder_.findAndAnalyze("Delete account", testing::fixtureCrop("coloured_buttons.png", part), false,
                                          0, std::nullopt, std::nullopt);
    ASSERT_TRUE(r.match) << ::testing::PrintToString(r.allTexts);
    // The crop starts at x = 0, so only y shifts: a caption at 961 in the screenshot lies 61 rows
    // down in the crop.
    EXPECT_TRUE(inside(r.match->centerX + part.x, r.match->centerY + part.y, {389, 961, 305, 35}));
    // Asserted rather than expected, because both optionals are dereferenced next.
    ASSERT_TRUE(r.match->textColor && r.match->backgroundColor);
    const auto& text = *r.match->textColor;
    const auto& ground = *r.match->backgroundColor;
    // Packs the channels into the form luminance takes. Unlike the painted image above, a real
    // screenshot is held to bounds only: light text on a clearly darker ground.
    EXPECT_GT(luminance((text.r << 16) | (text.g << 8) | text.b), 200);
    EXPECT_LT(luminance((ground.r << 16) | (ground.g << 8) | ground.b), 160);
}

TEST_F(ScreenTextMatchingFixtureTest, FindsARussianCaptionWithTheRussianLanguages) {
    const PixelRect part{200, 1360, 680, 200};
    // The finder was built for English only; the list given here applies to this call.
    const auto r = finder_.findAndAnalyze("Не разрешать", testing::fixtureCrop("permission_dialog_ru.png", part), false,
                                          0, std::nullopt, std::vector<std::string>{"ru-RU", "en-US"});
    ASSERT_TRUE(r.match) << ::testing::PrintToString(r.allTexts);
    EXPECT_EQ(r.match->text, "Не разрешать");
    EXPECT_TRUE(inside(r.match->centerX + part.x, r.match->centerY + part.y, {411, 1515, 260, 37}));
}

TEST_F(ScreenTextMatchingFixtureTest, AWordInsideALineIsTappedAtItsOwnPart) {
    const PixelRect part{0, 1300, 1080, 70};
    const auto image = testing::fixtureCrop("dark_mode_settings.png", part);
    const auto r = finder_.findAndAnalyze("about", image, false, 0, std::nullopt, std::nullopt);
    ASSERT_TRUE(r.match) << ::testing::PrintToString(r.allTexts);
    // The reading is the whole line although the query is one word, so the match comes from a word
    // inside a block. Its bounding box still spans the line, and only the centre is narrowed to
    // the word.
    EXPECT_EQ(r.match->text, "72% — about 9 h left");
    // The words of the line, as runs of ink columns split at gaps wider than a letter's.
    const auto& block = r.match->boundingBox;
    // Takes the background from 10 px left of the box, where no letter should be. This needs the
    // box to start at least 10 px inside the crop.
    const std::uint32_t ground = image.rgbAt(static_cast<int>(block.x) - 10, static_cast<int>(block.y));
    std::vector<std::pair<int, int>> words;
    // Starts above the word gap, so the first ink column opens a word. Otherwise words.back()
    // would be called on an empty vector.
    int gap = 1000;
    for (int x = static_cast<int>(block.x); x < static_cast<int>(block.x + block.width); ++x) {
        bool ink = false;
        // Stops at the first pixel of ink, since one is enough for the column. The absolute
        // difference makes this work for light text on dark as well as dark on light.
        for (int y = static_cast<int>(block.y); y < static_cast<int>(block.y + block.height) && !ink; ++y)
            ink = std::abs(luminance(image.rgbAt(x, y)) - luminance(ground)) > 60;
        if (!ink) {
            ++gap;
            continue;
        }
        // More than six empty columns start a new word, and up to six count as space between
        // letters. For example, ink at columns 20 and 27 has six empty ones between them and stays
        // one word; ink at 20 and 28 makes two.
        if (gap > 6) words.emplace_back(x, x);
        // Moves the word's end to the latest ink column, so both ends of the pair are inclusive.
        words.back().second = x;
        gap = 0;
    }
    // Has to hold before words[2] is read: with any other split, that index might not be "about"
    // or might not exist.
    ASSERT_EQ(words.size(), 6u);  // 72%, —, about, 9, h, left
    EXPECT_GE(r.match->centerX, words[2].first);
    EXPECT_LE(r.match->centerX, words[2].second);
    // Only the horizontal position is narrowed to the word; vertically the line's own box is the
    // limit.
    EXPECT_GE(r.match->centerY, block.y);
    EXPECT_LE(r.match->centerY, block.y + block.height);
}

} // namespace
} // namespace kelvora
