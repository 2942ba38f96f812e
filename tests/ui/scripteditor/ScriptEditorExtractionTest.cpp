/*
 * Checks how a range of steps is picked in extraction mode and sent off as copies for a new
 * preset. Taps set a first and a last index, from which the model derives the range, the texts and
 * the row states. extractToPreset then emits a request that the fixture records, and the test
 * plays the editor by calling its answer. That answer decides whether the mode ends or stays with
 * a notice, while the script itself is never written.
 */
#include <gtest/gtest.h>

#include "ScriptEditorTestSupport.h"

namespace kelvora::ui {
namespace {

class ScriptEditorExtractionTest : public ScriptEditorTest {
public:
    ScriptEditorExtractionTest() {
        // Requests are stored, not answered at once, so a test can look at the model between the
        // request and the answer.
        QObject::connect(model.get(), &TestScriptEditorModel::presetEditorRequested,
                         [this](const PresetEditorRequest& r) { requests.push_back(r); });
    }
    std::vector<PresetEditorRequest> requests;
};

TEST_F(ScriptEditorExtractionTest, SelectionRule) {
    struct Case {
        std::string label;
        std::vector<int> taps;
        std::optional<int> first;
        std::optional<int> last;
    };
    // Indices run from 0 for the preflight row to 5, so 9 is past the end. In {3, 5, 4} the taps
    // set the start 3 and the end 5, then the third drops both and starts again at 4. Ignored taps
    // leave the selection as it was.
    const std::vector<Case> cases{
        {"none", {}, std::nullopt, std::nullopt},
        {"a start", {3}, 3, std::nullopt},
        {"a range", {3, 5}, 3, 5},
        {"a second tap on the start clears it", {3, 3}, std::nullopt, std::nullopt},
        {"a third tap starts again", {3, 5, 4}, 4, std::nullopt},
        {"a third tap on an end starts there", {3, 5, 5}, 5, std::nullopt},
        {"the preflight row is ignored", {0}, std::nullopt, std::nullopt},
        {"the preflight row is ignored as an end", {2, 0}, 2, std::nullopt},
        {"a position past the end is ignored", {2, 9}, 2, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        build({"P", "A", "B", "C", "D", "E"});
        model->enterExtractionMode();
        for (int tap : c.taps) model->selectExtractionIndex(tap);
        EXPECT_EQ(model->extractionFirstIndex(), c.first);
        EXPECT_EQ(model->extractionLastIndex(), c.last);
        // The bar has a text only once both ends are set.
        EXPECT_EQ(model->barText().isEmpty(), !c.last.has_value());
    }
}

TEST_F(ScriptEditorExtractionTest, TheRangeReadsFromOneInEitherTapOrder) {
    build({"P", "A", "B", "C", "D", "E", "F"});
    EXPECT_EQ(model->bannerText(), "");
    model->enterExtractionMode();
    EXPECT_EQ(model->bannerText(), "Tap the first step of the range");
    model->selectExtractionIndex(5);
    EXPECT_EQ(model->bannerText(), "Now tap the last step of the range");
    EXPECT_EQ(model->barText(), "");
    model->selectExtractionIndex(2);

    // The taps came as 5, then 2, but the range is always low to high. It holds 5 - 2 + 1 = 4
    // steps, and the texts count from one, so indices 2 to 5 read 3–6.
    EXPECT_EQ(model->extractionRange(), std::pair(2, 5));
    EXPECT_EQ(model->bannerText(), "4 steps selected (3–6)");
    EXPECT_EQ(model->barText(), "4 steps selected (3–6)");
    const auto& rows = model->stepRows();
    ASSERT_EQ(rows.size(), 7u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(row.kind, StepRowState::Kind::extraction);
        EXPECT_FALSE(row.reactsToPointer);
        EXPECT_EQ(row.inRange, row.index >= 2 && row.index <= 5);
        // First and last follow the order of the taps, not the position, so the lower end is the
        // last here.
        EXPECT_EQ(row.isFirst, row.index == 5);
        EXPECT_EQ(row.isLast, row.index == 2);
    }
    EXPECT_TRUE(rows[0].isPreflight);

    model->exitExtractionMode();
    EXPECT_EQ(model->extractionRange(), std::nullopt);
    EXPECT_EQ(model->bannerText(), "");
    EXPECT_EQ(model->stepRows()[1].kind, StepRowState::Kind::standalone);
}

TEST_F(ScriptEditorExtractionTest, ExtractedCopiesGoToTheEditorAndTheScriptStays) {
    build({"P", "A", "x@g", "y@g", "B"});
    script[1].targetText = "Sign in";
    // The step was changed directly in the script, so the model has to be told before it is used.
    model->refresh();
    const auto before = script;
    model->enterExtractionMode();
    model->selectExtractionIndex(1);
    // The range takes A and only the first step of group g, so it cuts through a group.
    model->selectExtractionIndex(2);

    ASSERT_TRUE(model->extractToPreset(1, 2));

    ASSERT_EQ(requests.size(), 1u);
    ASSERT_TRUE(requests[0].initialSteps);
    const auto& copies = *requests[0].initialSteps;
    ASSERT_EQ(copies.size(), 2u);
    // The range starts at 1, so copy k stems from step k + 1. Copies get new ids, lose their group
    // and are numbered from 0.
    for (std::size_t k = 0; k < copies.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NE(copies[k].id, before[k + 1].id);
        EXPECT_EQ(copies[k].presetGroupId, std::nullopt);
        EXPECT_EQ(copies[k].presetGroupName, std::nullopt);
        EXPECT_EQ(copies[k].orderIndex, static_cast<std::int64_t>(k));
        // Puts back the four fields that are meant to differ and compares whole steps, so any
        // other field that was lost in copying, such as the target text, shows up.
        ScriptStep same = copies[k];
        same.id = before[k + 1].id;
        same.orderIndex = before[k + 1].orderIndex;
        same.presetGroupId = before[k + 1].presetGroupId;
        same.presetGroupName = before[k + 1].presetGroupName;
        EXPECT_EQ(same, before[k + 1]);
    }
    EXPECT_EQ(script, before);
    EXPECT_EQ(writes, 0);
    EXPECT_TRUE(model->isExtractionMode()); // until the editor says it opened

    requests[0].answer(true);
    EXPECT_FALSE(model->isExtractionMode());
    EXPECT_EQ(model->extractionFirstIndex(), std::nullopt);
    EXPECT_EQ(model->notice(), "");
}

TEST_F(ScriptEditorExtractionTest, WithTheEditorBusyTheRangeStaysWithANotice) {
    build({"P", "A", "B", "C"});
    model->enterExtractionMode();
    model->selectExtractionIndex(3);
    model->selectExtractionIndex(1);

    // True means the request went out, not that the editor opened; the refusal arrives only
    // through the answer.
    ASSERT_TRUE(model->extractToPreset(1, 3));
    ASSERT_EQ(requests.size(), 1u);
    requests[0].answer(false);

    EXPECT_TRUE(model->isExtractionMode());
    EXPECT_EQ(model->extractionRange(), std::pair(1, 3));
    EXPECT_EQ(model->notice(), "Finish the open preset editor first.");

    model->exitExtractionMode();
    // Leaving the mode takes the notice with it.
    EXPECT_EQ(model->notice(), "");
    // A reversed or negative range is refused without a new request. The caller has to pass the
    // ends in order, whatever the order of the taps.
    EXPECT_FALSE(model->extractToPreset(2, 1));
    EXPECT_FALSE(model->extractToPreset(-1, 1));
    EXPECT_EQ(requests.size(), 1u);
}

TEST_F(ScriptEditorExtractionTest, AReplacedArrayLeavesTheModeAndTheHover) {
    build({"P", "A", "B"});
    // Sets a hover mark and a full range together, since both refer to steps that the next build
    // replaces.
    model->setRowTargeted(true, 1);
    model->enterExtractionMode();
    model->selectExtractionIndex(1);
    model->selectExtractionIndex(2);

    build({"P", "C"}); // the owner imports another script

    // Index 2 no longer exists in the new script, so a range kept from the old one would point
    // past its end.
    EXPECT_FALSE(model->isExtractionMode());
    EXPECT_EQ(model->extractionRange(), std::nullopt);
    EXPECT_EQ(model->draggingStepId(), std::nullopt);
    EXPECT_EQ(model->stepCount(), 2);
}

} // namespace
} // namespace kelvora::ui
