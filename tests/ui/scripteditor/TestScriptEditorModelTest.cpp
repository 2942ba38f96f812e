/*
 * Exercises the script editor model without any widgets: a test fills the shared script through
 * the fixture, calls one model operation and reads back the steps, the number of writes and the
 * derived rows, cards and elements. The describe helper turns elements into a short string, so
 * that grouping can be compared in one line. The second half adds a preset store on top of an
 * in-memory repository. Answers from that store may arrive later, so those tests run pending
 * events or wait before they look at a preset list or an outcome.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "ScriptEditorTestSupport.h"

namespace kelvora::ui {
namespace {

// All other fields keep their defaults; a test that needs target text sets it on the returned
// step.
PresetStep presetStep(BrickType brick) {
    PresetStep step;
    step.id = Uuid::generate();
    step.brickType = brick;
    return step;
}

// Ids are generated on each call, so two presets with the same name and bricks still have
// different ids. Steps keep the order of the bricks, and an empty list gives a preset without
// steps.
ScriptPreset preset(const std::string& name, std::vector<BrickType> bricks) {
    ScriptPreset p;
    p.id = Uuid::generate();
    p.name = name;
    for (auto b : bricks) p.steps.push_back(presetStep(b));
    return p;
}

// Elements rendered as "S<index>" or "G<start>:<name>[<indices>]".
std::string describe(const std::vector<ScriptElement>& elements) {
    // Elements are joined by single spaces, and an empty list gives an empty string. A standalone
    // step, a group of two and another step read "S0 G1:N[1,2] S3".
    std::string out;
    for (const auto& e : elements) {
        if (!out.empty()) out += " ";
        if (e.kind == ScriptElement::Kind::standalone) {
            out += "S" + std::to_string(e.index);
            continue;
        }
        // The start index is printed apart from the step indices, so a group whose start disagreed
        // with its first step would show up in the comparison.
        out.append("G").append(std::to_string(e.startIndex())).append(":").append(e.name).append("[");
        for (std::size_t k = 0; k < e.steps.size(); ++k)
            out.append(k ? "," : "").append(std::to_string(e.steps[k].index));
        out += "]";
    }
    return out;
}

using ScriptEditorModelTest = ScriptEditorTest;

// Groups are formed from neighbouring steps with the same group id, and the name is taken from the
// first step of the run alone, with "Preset" as the fallback.
TEST_F(ScriptEditorModelTest, FoldsAdjacentGroupStepsIntoElements) {
    const Uuid g = Uuid::generate();
    struct Case {
        std::string label;
        std::function<void()> make;
        std::string expected;
    };
    // The lambdas capture the fixture and g by reference and run later, inside the loop. All cases
    // share one group id, so in the split case it is the step in between, not the id, that makes
    // two groups.
    const std::vector<Case> cases{
        {"standalone, named group of two, standalone",
         [&] { add("A"); add("B", BrickType::wait, g, "N"); add("C", BrickType::wait, g); add("D"); },
         "S0 G1:N[1,2] S3"},
        {"a first step without a name falls back", [&] { add("B", BrickType::wait, g); }, "G0:Preset[0]"},
        {"one id split by another step gives two groups",
         [&] { add("B", BrickType::wait, g, "N"); add("X"); add("C", BrickType::wait, g); }, "G0:N[0] S1 G2:Preset[2]"},
        {"a later step's name is never read",
         [&] { add("B", BrickType::wait, g); add("C", BrickType::wait, g, "Late"); }, "G0:Preset[0,1]"},
        {"empty", [] {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // add appends, so the steps of the previous case have to go first or the expected indices
        // would be off.
        script.clear();
        c.make();
        const auto elements = model->scriptElements();
        EXPECT_EQ(describe(elements), c.expected);
        // A group element answers with its group id and a standalone one with its step id. In the
        // split case both groups therefore report the same id, so an element id is not unique
        // within a script.
        for (const auto& e : elements)
            EXPECT_EQ(e.id(), e.kind == ScriptElement::Kind::presetGroup ? g.toString() : e.step.id.toString());
    }
}

// The four existing steps take indices 0 to 3, so the three preset steps must land on 4 to 6 and
// make seven in all.
TEST_F(ScriptEditorModelTest, InsertsAPresetAsOneCollapsedGroupAtTheEnd) {
    build({"P", "A", "B", "C"});
    const auto login = preset("Login", {BrickType::launchApp, BrickType::wait, BrickType::takeScreenshot});

    model->insertPreset(login);

    ASSERT_EQ(script.size(), 7u);
    // Three steps arrive in a single write, so whoever owns the script sees the preset appear as
    // one change.
    EXPECT_EQ(writes, 1);
    expectNumbered();
    const auto group = script[4].presetGroupId;
    ASSERT_TRUE(group);
    EXPECT_FALSE(labels.contains(script[4].id)); // fresh ids
    for (int i = 4; i < 7; ++i) {
        EXPECT_EQ(script[static_cast<std::size_t>(i)].presetGroupId, group);
        EXPECT_EQ(script[static_cast<std::size_t>(i)].brickType, login.steps[static_cast<std::size_t>(i - 4)].brickType);
    }
    // Only the first step carries the name. That is enough, because folding reads the name from
    // there.
    EXPECT_EQ(script[4].presetGroupName, "Login");
    EXPECT_EQ(script[5].presetGroupName, std::nullopt);
    EXPECT_EQ(script[6].presetGroupName, std::nullopt);
    ASSERT_EQ(model->groupCards().size(), 1u);
    EXPECT_FALSE(model->groupCards()[0].expanded);

    // The second insertion of the same preset needs its own group id. With a shared id the two
    // runs would touch and fold into one group of six.
    model->insertPreset(login);
    ASSERT_EQ(script.size(), 10u);
    EXPECT_NE(script[7].presetGroupId, group);
    EXPECT_EQ(describe(model->scriptElements()), "S0 S1 S2 S3 G4:Login[4,5,6] G7:Login[7,8,9]");

    // A preset without steps changes nothing and causes no write, so the count stays at the two
    // real insertions.
    model->insertPreset(preset("Nothing", {}));
    EXPECT_EQ(script.size(), 10u);
    EXPECT_EQ(writes, 2);
}

// applyPreset inserts at once when no brick asks for text; otherwise it parks the preset as
// pending, emits the request and leaves the script alone until confirm or cancel.
TEST_F(ScriptEditorModelTest, APresetWithTargetTextWaitsForTheInputSheet) {
    build({"P"});
    int requests = 0;
    QObject::connect(model.get(), &TestScriptEditorModel::presetInputRequested, [&] { ++requests; });

    model->applyPreset(preset("Quick", {BrickType::launchApp, BrickType::wait}));
    EXPECT_EQ(script.size(), 3u);
    EXPECT_EQ(requests, 0);

    // The asking brick comes second in the preset, so a check that looked at the first step alone
    // would miss it.
    for (const auto brick : {BrickType::findLabel, BrickType::findButtonPair}) {
        SCOPED_TRACE(std::string(toRaw(brick)));
        const auto asking = preset("Sign in", {BrickType::launchApp, brick});
        model->applyPreset(asking);
        EXPECT_EQ(script.size(), 3u);
        EXPECT_TRUE(model->showPresetInputSheet());
        EXPECT_EQ(model->pendingPreset(), asking);
        model->cancelPresetInput();
        EXPECT_FALSE(model->showPresetInputSheet());
        EXPECT_EQ(model->pendingPreset(), std::nullopt);
        EXPECT_EQ(script.size(), 3u);
    }
    // One request for each of the two passes; cancelling emits none.
    EXPECT_EQ(requests, 2);

    auto asking = preset("Sign in", {BrickType::findLabel});
    model->applyPreset(asking);
    // The sheet hands back an edited preset. Name and target text must come from that argument,
    // not from the pending preset stored when the sheet opened.
    asking.name = "Sign in as admin";
    asking.steps[0].targetText = "Admin";
    model->confirmPresetInput(asking);
    EXPECT_FALSE(model->showPresetInputSheet());
    ASSERT_EQ(script.size(), 4u);
    EXPECT_EQ(script[3].targetText, "Admin");
    EXPECT_EQ(script[3].presetGroupName, "Sign in as admin");
}

// In a label list "x@g" puts step x into group g, and results are read back as bare labels. A step
// that build did not create reads as "new" plus its brick.
TEST_F(ScriptEditorModelTest, StepAndGroupOperationsKeepPositionsNumbered) {
    struct Case {
        std::string label;
        Labels before;
        std::function<void(ScriptEditorTest&)> op;
        Labels after;
        // False marks the refused operations, which must leave the script untouched and must not
        // write at all.
        bool written = true;
    };
    // Group operations take a start index and a count, so (1, 3) covers indices 1 to 3. The stale
    // run (2, 2) would reach index 3 in a script of three steps and is refused whole rather than
    // cut to fit. Index 0 is the preflight step, which a single delete refuses but removing
    // everything takes along.
    const std::vector<Case> cases{
        {"delete a step", {"P", "A", "B"}, [](auto& t) { t.model->deleteStep(1); }, {"P", "B"}},
        {"preflight delete refused", {"P", "A"}, [](auto& t) { t.model->deleteStep(0); }, {"P", "A"}, false},
        {"duplicate a step", {"P", "A", "B"}, [](auto& t) { t.model->duplicateStep(1); }, {"P", "A", "new wait", "B"}},
        {"duplicate a group", {"P", "x@g", "y@g", "z@g", "B"}, [](auto& t) { t.model->duplicateGroup(1, 3); },
         {"P", "x", "y", "z", "new wait", "new wait", "new wait", "B"}},
        {"unpack a group", {"P", "x@g", "y@g", "B"}, [](auto& t) { t.model->unpackGroup(1, 2); }, {"P", "x", "y", "B"}},
        {"delete a group", {"P", "x@g", "y@g", "B"}, [](auto& t) { t.model->deleteGroup(1, 2); }, {"P", "B"}},
        {"remove all, preflight included", {"P", "x@g", "B"}, [](auto& t) { t.model->removeAllSteps(); }, {}},
        {"stale delete", {"P", "A"}, [](auto& t) { t.model->deleteStep(2); }, {"P", "A"}, false},
        {"stale group run", {"P", "x@g", "y@g"}, [](auto& t) { t.model->deleteGroup(2, 2); }, {"P", "x", "y"}, false},
        {"empty group run", {"P", "x@g"}, [](auto& t) { t.model->duplicateGroup(1, 0); }, {"P", "x"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        build(c.before);
        c.op(*this);
        EXPECT_EQ(order(), c.after);
        // Comparing with 1 or 0 in every pass works only because build starts the write count
        // over.
        EXPECT_EQ(writes, c.written ? 1 : 0);
        expectNumbered();
    }
}

TEST_F(ScriptEditorModelTest, CopiesGetFreshIdsAndTheirGroupFields) {
    build({"P", "A", "x@g", "y@g", "z@g"});
    // Gives the original a value that is not a default, so the equality check below proves that
    // the copy carries it.
    script[1].targetText = "Sign in";

    model->duplicateStep(1);
    EXPECT_NE(script[2].id, script[1].id);
    // Only id and position may differ. Both are set back to the original's values and the whole
    // steps are then compared, which also covers fields this test does not name.
    ScriptStep copy = script[2];
    copy.id = script[1].id;
    copy.orderIndex = 1;
    EXPECT_EQ(copy, script[1]);

    // The script is now P, A, its copy, x, y, z, so index 3 is x and its copy lands on 4, inside
    // the group.
    model->duplicateStep(3); // a grouped step keeps its group, as the operation makes no exception
    EXPECT_EQ(script[4].presetGroupId, groups["g"]);
    EXPECT_EQ(script[4].presetGroupName, "g");

    build({"P", "x@g", "y@g", "z@g"});
    model->duplicateGroup(1, 3);
    // P is at 0, the original group at 1 to 3 and its copy at 4 to 6. The copies share one new
    // group id, and the name sits on the first of them only.
    const auto copyGroup = script[4].presetGroupId;
    ASSERT_TRUE(copyGroup);
    EXPECT_NE(copyGroup, groups["g"]);
    EXPECT_EQ(script[5].presetGroupId, copyGroup);
    EXPECT_EQ(script[6].presetGroupId, copyGroup);
    EXPECT_EQ(script[4].presetGroupName, "g");
    EXPECT_EQ(script[5].presetGroupName, std::nullopt);
    EXPECT_EQ(script[6].presetGroupName, std::nullopt);
    EXPECT_EQ(describe(model->scriptElements()), "S0 G1:g[1,2,3] G4:g[4,5,6]");

    // Unpacking clears the group fields of the given run and keeps its steps; the copied group
    // right behind it is not affected.
    model->unpackGroup(1, 3);
    EXPECT_EQ(describe(model->scriptElements()), "S0 S1 S2 S3 G4:g[4,5,6]");
    EXPECT_EQ(script[1].presetGroupName, std::nullopt);
}

// The script has two steps, so 5, -1 and 9 are all out of range. Reads there give a placeholder
// with one constant id instead of failing, so repeated reads compare equal.
TEST_F(ScriptEditorModelTest, TheCardBindingReadsAndWritesByPosition) {
    build({"P", "A"});
    const ScriptStep placeholder = model->stepBinding(5);
    EXPECT_EQ(placeholder.brickType, BrickType::wait);
    EXPECT_EQ(placeholder.orderIndex, 0);
    EXPECT_EQ(model->stepBinding(-1).id, placeholder.id);
    EXPECT_EQ(model->stepBinding(9).id, placeholder.id);
    EXPECT_EQ(model->stepBinding(1), script[1]);

    ScriptStep edited = script[1];
    edited.duration = 4.0;
    model->setStep(1, edited);
    EXPECT_EQ(script[1].duration, 4.0);
    // Index 2 is one past the end. The write is dropped rather than appended, and the write count
    // stays at the one valid edit.
    model->setStep(2, edited);
    EXPECT_EQ(script.size(), 2u);
    EXPECT_EQ(writes, 1);
}

TEST_F(ScriptEditorModelTest, DerivesCountsRowsAndGroupCards) {
    build({"P", "A", "x@g", "y@g", "B"});
    // Changing the script directly goes past the model, so the derived state is stale until
    // refresh is called.
    script[3].brickType = BrickType::findLabel; // no target text: invalid
    int counts = 0;
    QObject::connect(model.get(), &TestScriptEditorModel::countsChanged, [&] { ++counts; });
    model->refresh();

    EXPECT_EQ(model->stepCount(), 5);
    EXPECT_EQ(model->invalidCount(), 1);
    // The preflight step cannot be extracted, which leaves four of the five steps.
    EXPECT_EQ(model->extractableCount(), 4);
    // A refresh that changes several counts still announces them with one signal.
    EXPECT_EQ(counts, 1);

    // There is one row per step, grouped or not, so a row index is a script index and the step
    // number is that index plus one.
    const auto& rows = model->stepRows();
    ASSERT_EQ(rows.size(), 5u);
    using Kind = StepRowState::Kind;
    EXPECT_EQ(rows[0].kind, Kind::standalone);
    EXPECT_TRUE(rows[0].isPreflight);
    EXPECT_EQ(rows[2].kind, Kind::nested);
    EXPECT_TRUE(rows[2].isReadOnly);
    EXPECT_FALSE(rows[2].actionsEnabled);
    EXPECT_FALSE(rows[2].isPreflight);
    EXPECT_EQ(rows[3].stepNumber, 4);
    EXPECT_EQ(rows[4].kind, Kind::standalone);
    EXPECT_EQ(rows[4].stepNumber, 5);
    EXPECT_TRUE(rows[4].actionsEnabled);
    EXPECT_TRUE(rows[4].laneCells.empty());

    ASSERT_EQ(model->groupCards().size(), 1u);
    GroupCardState card = model->groupCards()[0];
    EXPECT_EQ(card.id, groups["g"]);
    EXPECT_EQ(card.name, "g");
    EXPECT_EQ(card.count, 2);
    // The badge shows the position of the group's first step: index 2 gives 3.
    EXPECT_EQ(card.badgeNumber, 3);
    EXPECT_EQ(card.firstStepId, script[2].id);
    EXPECT_FALSE(card.allValid);
    EXPECT_FALSE(card.expanded);

    // The second argument is the state the caller sees now, and the result is its opposite: false
    // expands, true collapses. Expansion is not part of the script, hence no write.
    model->toggleGroupExpansion(card.id, false);
    EXPECT_TRUE(model->groupCards()[0].expanded);
    model->toggleGroupExpansion(card.id, true);
    EXPECT_FALSE(model->groupCards()[0].expanded);
    EXPECT_EQ(writes, 0);
}

TEST_F(ScriptEditorModelTest, ModeSpanLanesGoToStandaloneRowsOnly) {
    build({"P", "x@g"});
    ScriptStep& density = add("D", BrickType::setDensity);
    // Set before the next add, because a reference into a vector does not survive a reallocation.
    density.densityDpi = "320";
    add("A");
    add("R", BrickType::resetDeviceOverrides);
    // The nested step starts a mode of its own. Its row shows no lanes, yet its span still takes
    // up a lane next to the density one.
    script[1].brickType = BrickType::setScreenSize;
    script[1].screenWidth = "1080";
    script[1].screenHeight = "1920";
    model->refresh();

    const auto& rows = model->stepRows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[1].laneCells.empty()); // nested
    // The expected cells come from the same ModeSpan functions, so this checks that the model
    // hands them on for each standalone row, not the span rules themselves. Each such row has two
    // cells, even row 0, which lies before both modes.
    for (int i : {0, 2, 3, 4}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].laneCells,
                  ModeSpan::laneCells(i, ModeSpan::spans(script), ModeSpan::laneCount(ModeSpan::spans(script))));
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].laneCells.size(), 2u);
    }
}

class ScriptEditorPresetsTest : public ScriptEditorTest {
protected:
    // registerPreset decides the stored preset's id and name, or throws. The steps are then
    // replaced by those being saved. Since insertion comes last, a throw leaves the repository as
    // it was.
    void wire(std::function<ScriptPreset(const std::string&)> registerPreset) {
        // registerPreset is captured by copy, because the store calls this lambda after wire has
        // returned.
        presetStore.wire(repository, [this, registerPreset](const std::string& name, const std::string&,
                                                            const std::vector<PresetStep>& steps) {
            ScriptPreset stored = registerPreset(name);
            stored.steps = steps;
            repository.insert(stored);
            return stored;
        });
        kelvora::testing::processEvents();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& p : model->allPresets()) out.push_back(p.name);
        return out;
    }
    std::vector<std::string> builtInNames() const {
        std::vector<std::string> out;
        for (const auto& p : ScriptPreset::builtInPresets()) out.push_back(p.name);
        return out;
    }
    // Saves through the request's callback and waits for the answer.
    PresetSaveOutcome save(const PresetEditorRequest& request, const ScriptPreset& p) {
        std::optional<PresetSaveOutcome> outcome;
        request.save(p, [&](const PresetSaveOutcome& o) { outcome = o; });
        // The callback may run later and writes to a local variable, so the function must not
        // return before it has. ASSERT cannot be used in a function that returns a value; a
        // timeout is recorded as a failure and a default outcome is returned.
        EXPECT_TRUE(kelvora::testing::waitFor([&] { return outcome.has_value(); }));
        return outcome.value_or(PresetSaveOutcome{});
    }

    MemoryPresetRepository repository;
};

TEST_F(ScriptEditorPresetsTest, LoadsBuiltInsFirstThenTheUsersPresets) {
    repository.insert(preset("Mine", {BrickType::wait}));
    ScriptPreset shipped = preset("Shipped", {BrickType::wait});
    shipped.isBuiltIn = true;
    repository.insert(shipped);
    wire([](const std::string& name) { return preset(name, {}); });

    model->loadPresets();
    kelvora::testing::processEvents();

    // "Shipped" is stored but flagged as built in, so it must appear neither here nor among the
    // custom presets.
    auto expected = builtInNames();
    expected.push_back("Mine");
    EXPECT_EQ(names(), expected);
    ASSERT_EQ(model->customPresets().size(), 1u);
    EXPECT_EQ(model->customPresets()[0].name, "Mine");
}

TEST_F(ScriptEditorPresetsTest, ANewPresetIsStoredAndListedAndTheEditorHearsSo) {
    wire([](const std::string& name) { return preset(name, {}); });
    std::vector<PresetEditorRequest> requests;
    QObject::connect(model.get(), &TestScriptEditorModel::presetEditorRequested,
            [&](const PresetEditorRequest& r) { requests.push_back(r); });

    model->openNewPresetEditor();
    ASSERT_EQ(requests.size(), 1u);
    // No steps means a blank editor; a request that comes from an extraction carries the selected
    // steps.
    EXPECT_EQ(requests[0].initialSteps, std::nullopt);

    const auto outcome = save(requests[0], preset("Warm start", {BrickType::launchApp}));
    ASSERT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.preset->name, "Warm start");
    kelvora::testing::processEvents();
    EXPECT_EQ(names().back(), "Warm start");
    EXPECT_TRUE(script.empty()); // a saved preset is not inserted
}

TEST_F(ScriptEditorPresetsTest, AFailedSaveIsReportedAndChangesNoList) {
    // The return type is spelled out because a lambda that only throws would deduce void, which
    // does not convert to the function type wire expects.
    wire([](const std::string&) -> ScriptPreset { throw std::runtime_error("Preset name must not be empty"); });
    model->loadPresets();
    kelvora::testing::processEvents();
    // auto makes a copy here, so the list from before the save cannot change along with the model.
    const auto before = model->allPresets();

    std::optional<PresetSaveOutcome> outcome;
    model->presetSaved(preset(" ", {BrickType::wait}), [&](const PresetSaveOutcome& o) { outcome = o; });
    ASSERT_TRUE(kelvora::testing::waitFor([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->succeeded());
    // The text of the exception reaches the editor unchanged.
    EXPECT_EQ(outcome->errorMessage, "Preset name must not be empty");
    EXPECT_EQ(model->allPresets(), before);
    EXPECT_TRUE(repository.presets.empty());
}

TEST_F(ScriptEditorPresetsTest, WithoutAStoreSavingFailsAndOnlyBuiltInsAreListed) {
    // A second model on the same script binding, with a null store in place of the fixture's.
    TestScriptEditorModel alone(binding(), nullptr, executor);
    alone.loadPresets();
    kelvora::testing::processEvents();
    EXPECT_EQ(alone.allPresets(), ScriptPreset::builtInPresets());
    EXPECT_TRUE(alone.customPresets().empty());

    std::optional<PresetSaveOutcome> outcome;
    alone.presetSaved(preset("Warm start", {BrickType::wait}), [&](const PresetSaveOutcome& o) { outcome = o; });
    ASSERT_TRUE(kelvora::testing::waitFor([&] { return outcome.has_value(); }));
    EXPECT_FALSE(outcome->succeeded());
    // The callback is answered even without a store. Only the presence of a message is checked,
    // not its wording.
    EXPECT_FALSE(outcome->errorMessage.empty());
    EXPECT_EQ(alone.allPresets(), ScriptPreset::builtInPresets());
}

TEST_F(ScriptEditorPresetsTest, APresetStoredElsewhereReloadsTheList) {
    wire([](const std::string& name) { return preset(name, {}); });
    model->loadPresets();
    kelvora::testing::processEvents();
    int changed = 0;
    // Connected after the first load, so that load's own signals are not counted.
    QObject::connect(model.get(), &TestScriptEditorModel::presetsChanged, [&] { ++changed; });

    // Goes straight to the store, past the model, so the model can learn of the new preset only
    // from the store.
    ASSERT_TRUE(presetStore.addPreset(preset("From the presets screen", {BrickType::wait})).succeeded());
    kelvora::testing::processEvents();

    EXPECT_EQ(changed, 1);
    EXPECT_EQ(names().back(), "From the presets screen");
}

} // namespace
} // namespace kelvora::ui
