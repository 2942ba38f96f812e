/*
 * Runs the step that types a query into a filter field and taps a matching row, and also calls its
 * row search directly. The step finds the field by its hint, taps it, types, then reads the screen
 * in up to twelve passes until a row can be chosen. Height against the field's centre separates
 * the rows from the page text above and from the field's own echo of the query. The simulated
 * screen does not react to typing: the first capture shows the empty search, and the following
 * ones the filtered list, so the screens have to be queued anew before each run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "domain/script/ScriptStep.h"
#include "engine/bricks/screen/FilterResults.h"
#include "engine/bricks/screen/KeyedScreens.h"
#include "testing/TextBlocks.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using testing::Blocks;
using testing::KeyedScreenFixture;

// The search field's hint, centred at y 170.
const PixelRect fieldBox{40, 150, 320, 40};

// The fixture supplies the two screens of a run and a device whose keyboard reads as hidden.
class FilterAndTapTest : public KeyedScreenFixture {
protected:
    // The soft keyboard reads as hidden: putting it away sends nothing.
    FilterAndTapTest() {
        runner.setAnswer([](const std::vector<std::string>& args) {
            ShellProcessRunner::ProcessResult r;
            if (args.back() == "input_method") r.stdout = "mInputShown=false";
            return r;
        });
    }
    std::string searchScreen() { return screen(0x0000a0, {{"Countries", {40, 60, 200, 40}}, {"Search countries", fieldBox}}); }
    // What the screen reads once the query is typed; `key` tells the variants apart.
    std::string filtered(std::uint32_t key, const Blocks& blocks) { return screen(key, blocks); }
    void screens(const std::string& afterTyping) {
        // The queued capture serves the search for the field and is used up by it; later captures
        // fall back to the standing one.
        driver->enqueue(searchScreen());
        driver->setStanding(afterTyping);
    }
    // The hint is fixed and partial matching is on; tests change the returned step where they need
    // something else. No index means that the first row is wanted.
    ScriptStep filter(std::string result, std::optional<std::int64_t> index = std::nullopt) {
        auto s = step(BrickType::filterAndTap, "Search countries");
        s.secondTargetText = std::move(result);
        s.partialMatch = true;
        s.matchIndexV2 = index;
        return s;
    }
    std::vector<std::string> sentToDevice() const {
        std::vector<std::string> out;
        // A read of the keyboard's state counts as well as a key press. With the keyboard reading
        // as hidden, that read is what shows that the brick tried to put it away.
        for (const auto& line : runner.lines()) {
            if (line.find("keyevent") != std::string::npos || line.find("input_method") != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }
};

// The field's centre is at y 170. The four matches have their centres at 80, 170, 270 and 350:
// above the field, the echo, and two rows. The first row wins, so the tap goes to (40 + 200/2, 250
// + 40/2) = (140,270). The spaces around the query are cut off before it is typed and reported.
TEST_F(FilterAndTapTest, TypesTheQueryAndTapsTheRowBelowTheField) {
    screens(filtered(0x0000b0, {{"Norway", {40, 60, 200, 40}},       // a heading repeating the word
                                {"Norway", {40, 150, 200, 40}},      // the field's echo
                                {"Norway", {40, 250, 200, 40}},      // the rows
                                {"Norway (Svalbard)", {40, 330, 300, 40}}}));
    const auto result = run(filter(" Norway "));
    ASSERT_TRUE(result.success) << result.message.en();
    EXPECT_EQ(result.message.en(), "Filtered 'Norway', tapped 'Norway'");
    EXPECT_EQ(driver->gestures(), (std::vector<std::string>{"tap 200,170", "tap 140,270"}));
    EXPECT_EQ(context.foundElementX, 140);
    EXPECT_EQ(context.foundElementY, 270);
    EXPECT_FALSE(context.foundElementFrame);
    for (const auto* line : {"[3] FILTER-TAP — field='Search countries', typing+tapping result='Norway'",
                             "[3] FILTER-TAP — 1 match(es) above the field discarded as static page text (stand-14 "
                             "finding 3)",
                             "[3] FILTER-TAP TAPPED — result='Norway' at (140,270) after 1 poll(s)"}) {
        EXPECT_TRUE(logged(line)) << line;
    }
    // Typed character by character, then the keyboard put away.
    EXPECT_THAT(runner.lines(), Contains("-s emulator-5554 shell input text N"));
    EXPECT_THAT(sentToDevice(), Not(IsEmpty()));
    EXPECT_TRUE(exists("2_find.png"));
    EXPECT_TRUE(exists("2_filter_0.png"));
    // The first pass already found the row, so no second picture was taken.
    EXPECT_FALSE(exists("2_filter_1.png"));
}

// Calls the search without a screen. The expected result lists the hit, then the number of rows,
// of matches above the field and of echoes.
TEST_F(FilterAndTapTest, EachPassClassifiesTheMatchesByTheirHeightAgainstTheField) {
    auto s = filter("Oslo");
    // 24 px below the field's centre is its echo, 25 px a row; a heading above is static text.
    const std::vector<ScreenTextCandidateInfo> echo{textBlock("Oslo", 300, 194), textBlock("oslo", 100, 100)};
    EXPECT_EQ(FilterResults::searchFilterResults("Oslo", echo, 170, s, FilterResults::echoTolerance),
              (FilterResultSearch{std::nullopt, 0, 1, 1}));
    const std::vector<ScreenTextCandidateInfo> rows{textBlock("Oslo", 300, 195), textBlock("Oslo", 100, 205),
                                                    textBlock("oslo", 100, 100)};
    // One visual line (10 px apart): read left to right.
    EXPECT_EQ(FilterResults::searchFilterResults("Oslo", rows, 170, s, FilterResults::echoTolerance),
              (FilterResultSearch{textBlock("Oslo", 100, 205), 2, 1, 0}));
    // The index counts in reading order from 0, so 1 is the right-hand match of the line, at x
    // 300.
    s.matchIndexV2 = 1;
    EXPECT_EQ(FilterResults::searchFilterResults("Oslo", rows, 170, s, 24).hit, textBlock("Oslo", 300, 195));
    // A negative index selects nothing; it does not count from the end.
    s.matchIndexV2 = -1;
    EXPECT_FALSE(FilterResults::searchFilterResults("Oslo", rows, 170, s, 24).hit);
    // A legacy 0 selects the first row; whole-text matching ignores case but keeps accents.
    s.matchIndexV2.reset();
    s.legacyMatchIndex = 0;
    s.partialMatch = false;
    const std::vector<ScreenTextCandidateInfo> names{textBlock("Oslo Airport", 100, 400), textBlock(" OSLO ", 100, 500),
                                                     textBlock("Ósló", 100, 600)};
    EXPECT_EQ(FilterResults::searchFilterResults("oslo", names, 170, s, 24).hit, textBlock(" OSLO ", 100, 500));
    s.partialMatch = true;
    // "Oslo Airport" now matches by a part of its text and " OSLO " as before; the accented name
    // still does not.
    EXPECT_EQ(FilterResults::searchFilterResults("oslo", names, 170, s, 24).rowCount, 2);
}

// The message depends on what the last pass counted: no match outside the echo, matches above the
// field only, or rows without the wanted index. The boxes sit on the border between echo and row:
// y 174 gives the centre 194, 24 px below the field and still the echo, while y 175 gives 25 px
// and a row. With two rows the valid indexes are 0 and 1, so 2 is out of range.
TEST_F(FilterAndTapTest, WithoutARowTheLastPassNamesWhatItSaw) {
    const struct {
        const char* name;
        Blocks blocks;
        std::optional<std::int64_t> index;
        std::string message;
        std::string counts;
    } cases[] = {
        {"only the echo", {{"Norway", {40, 174, 200, 40}}}, std::nullopt, "Result 'Norway' not found after filtering",
         "rows=0, above-field=0, echo=1, matchIndex=not set"},
        {"only the heading", {{"Norway", {40, 60, 200, 40}}}, std::nullopt,
         "Result 'Norway' matches only static text above the filter field",
         "rows=0, above-field=1, echo=0, matchIndex=not set"},
        {"index beyond the rows", {{"Norway", {40, 175, 200, 40}}, {"Norway", {40, 300, 200, 40}}}, 2,
         "Result 'Norway': 2 row(s) matched, index 2 is out of range", "rows=2, above-field=0, echo=0, matchIndex=2"},
        {"negative index", {{"Norway", {40, 300, 200, 40}}}, -1,
         "Result 'Norway': 1 row(s) matched, index -1 is out of range", "rows=1, above-field=0, echo=0, matchIndex=-1"},
    };
    // Each case takes a new key, so that its screen is not mistaken for that of another case.
    std::uint32_t key = 0x0000c0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        screens(filtered(key++, c.blocks));
        const auto result = run(filter("Norway", c.index));
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.message.en(), c.message);
        EXPECT_TRUE(logged("[3] FILTER-TAP FAILED — result 'Norway' not found after filtering by 'Norway' (last pass: " +
                           c.counts + ")"));
    }
    // Twelve passes, no more.
    EXPECT_TRUE(exists("2_filter_11.png"));
    // Pictures are numbered from 0, so number 11 belongs to the twelfth pass.
    EXPECT_FALSE(exists("2_filter_12.png"));
    EXPECT_EQ(driver->gestures().size(), 4u);  // the focus taps only

    // No pass captured at all.
    driver->enqueue(searchScreen());
    // Twelve failed captures use up every pass; with fewer, the standing screen of the last case
    // would be read again.
    for (int i = 0; i < 12; ++i) driver->enqueue(std::nullopt);
    EXPECT_EQ(run(filter("Norway")).message.en(), "Result 'Norway' not found after filtering");
}

TEST_F(FilterAndTapTest, TheFieldIsSearchedWithinTheTimeout) {
    EXPECT_EQ(run(filter("")).message.en(), "Result text is required");
    // Both texts are missing here and the hint is the one reported, so it is checked first. A hint
    // of spaces counts as missing.
    auto blank = filter("");
    blank.targetText = "  ";
    EXPECT_EQ(run(blank).message.en(), "Filter field hint is required");
    EXPECT_EQ(driver->captures(), 0);

    // The wait is cut to whole seconds and is at least one: 0.2 becomes 1, 2.7 becomes 2, and no
    // timeout means 5.
    const struct {
        std::optional<double> timeout;
        const char* waited;
        int searches;
    } cases[] = {{0.2, "1", 4}, {2.7, "2", 8}, {std::nullopt, "5", 14}};
    driver->setStanding(screen(0x0000e0, {{"Countries", {40, 60, 200, 40}}}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waited);
        auto s = filter("Norway");
        s.timeout = c.timeout;
        // The driver counts captures over the whole test, so each case compares with the count
        // before it.
        const int before = driver->captures();
        EXPECT_EQ(run(s).message.en(), "Filter field 'Search countries' not found");
        EXPECT_TRUE(logged(std::string("[3] FILTER-TAP FAILED — filter field 'Search countries' not found (waited ") +
                           c.waited + "s)"));
        EXPECT_EQ(driver->captures() - before, c.searches);
    }
}

// Each part breaks the step one stage later: at the focus tap, at typing, at the row's tap. The
// screens are queued again each time because every run uses up the search screen.
TEST_F(FilterAndTapTest, RefusedTapsAndTypingEndTheStep) {
    driver->setGesturesDelivered(false);
    screens(filtered(0x0000b0, {{"Norway", {40, 250, 200, 40}}}));
    EXPECT_EQ(run(filter("Norway")).message.en(), "Focus error on field 'Search countries'");
    EXPECT_TRUE(logged("[3] FILTER-TAP FAILED — driver.tap returned false on focus (tap never dispatched)"));

    // A control character cannot be typed; the keyboard is put away all the same.
    driver->setGesturesDelivered(true);
    screens(filtered(0x0000b0, {{"Norway", {40, 250, 200, 40}}}));
    // The escape ends before the "w", which is not a hexadecimal digit, so the query holds one
    // control character between "Nor" and "way".
    EXPECT_EQ(run(filter("Nor\x01way")).message.en(), "Text input error 'Nor\x01way'");
    EXPECT_TRUE(logged("[3] FILTER-TAP FAILED — typing the query failed"));
    EXPECT_THAT(sentToDevice(), Not(IsEmpty()));

    // The row's tap refused: nothing is stored.
    refusing->refuse("tap", 4);
    // Cleared so that the check below can show that a refused tap stores no position. The two runs
    // above made one focus tap each, so this run's focus tap is the third and its row tap the
    // fourth, the one refused.
    context.foundElementX.reset();
    screens(filtered(0x0000b0, {{"Norway", {40, 250, 200, 40}}}));
    EXPECT_EQ(run(filter("Norway")).message.en(), "Button tap failed 'Norway'");
    EXPECT_TRUE(logged("[3] FILTER-TAP FAILED — driver.tap returned false on result (tap never dispatched)"));
    EXPECT_FALSE(context.foundElementX);

    // On iOS the keyboard is left alone.
    const auto sent = sentToDevice().size();
    context.platform = Platform::iOS;
    context.simulatorUDID = "SIM-1";
    screens(filtered(0x0000b0, {{"Norway", {40, 250, 200, 40}}}));
    run(filter("Norway"));
    // Neither a key press nor a keyboard read was added by the run on the simulator.
    EXPECT_EQ(sentToDevice().size(), sent);
}

} // namespace
} // namespace kelvora
