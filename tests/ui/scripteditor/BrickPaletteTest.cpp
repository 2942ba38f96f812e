/*
 * Tests the brick palette at two levels: the model alone (search, sections, preset rows, drag
 * data) and the widget built on top of it. PaletteBed joins an in-memory repository, a preset
 * store and the model, and records what the two callbacks deliver. The store starts unwired, so a
 * test that needs user presets first puts them into the repository and then calls wire(), after
 * which the model and an open view reflect them. The view test finds its widgets by object name.
 */
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ScriptEditorTestSupport.h"
#include "StepCardTestSupport.h"
#include "ui/UiTestSupport.h"
#include "ui/scripteditor/BrickPaletteView.h"

namespace kelvora::ui {
namespace {

// The member order matters: the model holds the store's address and callbacks that write to
// applied and created, so it is declared last, built last and destroyed first. The repository
// comes before the store that is wired to it.
struct PaletteBed {
    PaletteBed()
        : model(&store, [this](const ScriptPreset& p) { applied.push_back(p.name); }, [this] { ++created; }) {}
    // The creation function is a stub that returns an empty preset, since these tests add presets
    // to the repository directly. Pending events are processed before returning, so callers can
    // assert on the model or view right away.
    void wire() {
        store.wire(repository, [](const std::string&, const std::string&, const std::vector<PresetStep>&) {
            return ScriptPreset{};
        });
        testing::processEvents();
    }

    MemoryPresetRepository repository;
    LocalPresetStore store;
    std::vector<std::string> applied;
    int created = 0;
    BrickPaletteModel model;
};

// Keeps the order of the bricks, so a comparison checks both which bricks are shown and their
// sequence.
std::vector<std::string> rawNames(const std::vector<BrickType>& bricks) {
    std::vector<std::string> out;
    for (auto b : bricks) out.emplace_back(toRaw(b));
    return out;
}

TEST(BrickPaletteModelTest, SearchNarrowsSectionsAndHidesPresets) {
    // The search ignores case but not accents, and it does not trim. Blanks alone filter nothing,
    // yet they count as text for the clear button, while the leading blank in " swipe" is part of
    // the search and matches no brick.
    struct Case {
        QString search;
        std::size_t sections;
        bool presets, clearButton;
    } cases[] = {
        {"", 7, true, false},
        {"   ", 7, true, true},
        {"SWIPE", 1, false, true},
        {" swipe", 0, false, true},
        {"Swipé", 0, false, true},
        {"zzz", 0, false, true},
    };
    for (const auto& c : cases) {
        PaletteBed bed;
        bed.model.setSearchText(c.search);
        EXPECT_EQ(bed.model.sections().size(), c.sections) << c.search.toStdString();
        EXPECT_EQ(bed.model.showsPresets(), c.presets) << c.search.toStdString();
        EXPECT_EQ(bed.model.showsClearButton(), c.clearButton) << c.search.toStdString();
    }
    PaletteBed bed;
    bed.model.setSearchText("SWIPE");
    EXPECT_EQ(bed.model.visibleCategories(), std::vector<BrickCategory>{BrickCategory::gesture});
    EXPECT_EQ(rawNames(bed.model.filteredBricks(BrickCategory::gesture)),
              (std::vector<std::string>{"swipeElement", "swipeScreen"}));
    // The raw name tapAtPoint holds no blank, so this match has to come from a spaced text of the
    // brick, across a word boundary.
    bed.model.setSearchText("at p");
    EXPECT_EQ(rawNames(bed.model.filteredBricks(BrickCategory::interaction)), std::vector<std::string>{"tapAtPoint"});
}

TEST(BrickPaletteModelTest, SectionsInCategoryOrderWithPreflightAutomatic) {
    PaletteBed bed;
    const auto sections = bed.model.sections();
    ASSERT_EQ(sections.size(), 7u);
    EXPECT_EQ(sections[0].title, "EMULATOR CONTROL");
    const auto& emulator = sections[0].rows;
    EXPECT_EQ(emulator.front().type, BrickType::preflight);
    EXPECT_TRUE(emulator.front().isPreflight);
    EXPECT_TRUE(emulator.front().tooltip.endsWith(" (added automatically)"));
    // The section has a fixed end: resetDeviceOverrides, then cleanLaunch. size() is unsigned, so
    // the index needs at least two rows.
    EXPECT_EQ(emulator[emulator.size() - 2].type, BrickType::resetDeviceOverrides);
    EXPECT_EQ(emulator.back().type, BrickType::cleanLaunch);
    EXPECT_EQ(emulator.back().tooltip.toStdString(), summary(BrickType::cleanLaunch));
    EXPECT_EQ(sections[6].category, BrickCategory::gesture);
}

TEST(BrickPaletteModelTest, UserPresetsFollowTheStore) {
    PaletteBed bed;
    bed.model.reloadUserPresets(); // not wired yet: nothing
    EXPECT_FALSE(bed.model.showsCustomCaption());
    EXPECT_EQ(bed.model.builtInRows().size(), ScriptPreset::builtInPresets().size());
    EXPECT_TRUE(bed.model.builtInRows().front().isBuiltIn);

    // Writing to the repository alone tells nobody; the row appears through the wiring that
    // follows.
    bed.repository.presets.push_back(presetOf({BrickType::findLabel, BrickType::tapButton, BrickType::wait}, "Login flow"));
    bed.wire(); // the store tells of the change
    ASSERT_EQ(bed.model.userRows().size(), 1u);
    EXPECT_TRUE(bed.model.showsCustomCaption());
    EXPECT_FALSE(bed.model.userRows().front().isBuiltIn);
    EXPECT_EQ(bed.model.userRows().front().stepCount, "3 steps");

    bed.model.applyPreset(bed.model.userRows().front().preset);
    bed.model.createPreset();
    EXPECT_EQ(bed.applied, std::vector<std::string>{"Login flow"});
    EXPECT_EQ(bed.created, 1);

    // A null store and empty callbacks are a valid setup: both calls do nothing and there are no
    // user rows.
    BrickPaletteModel silent(nullptr, {}, {});
    silent.applyPreset(bed.model.builtInRows().front().preset);
    silent.createPreset();
    EXPECT_TRUE(silent.userRows().empty());
}

TEST(BrickPaletteModelTest, DragItemIsThePlainRawName) {
    const auto data = BrickPaletteModel::dragData(BrickType::tapButton);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->formats(), QStringList{"text/plain"});
    EXPECT_EQ(data->data("text/plain"), QByteArray("tapButton"));
    EXPECT_EQ(BrickPaletteModel::droppedBrick(*data), BrickType::tapButton);
    // Preflight is added automatically, so it gives no drag data.
    EXPECT_EQ(BrickPaletteModel::dragData(BrickType::preflight), nullptr);

    QMimeData foreign;
    // Foreign text arrives in the same format as a brick, so the content decides: "tap button" is
    // not the raw name "tapButton".
    foreign.setText("tap button");
    EXPECT_EQ(BrickPaletteModel::droppedBrick(foreign), std::nullopt);
}

TEST(BrickPaletteViewTest, SmokeSearchPresetsAndCallbacks) {
    PaletteBed bed;
    BrickPaletteView view(bed.model);
    testing::showAtDefaultSize(view);
    EXPECT_NE(view.findChild<QWidget*>("palette.brick.tapButton"), nullptr);
    EXPECT_EQ(view.findChildren<QPushButton*>("palette.presetRow").size(),
              static_cast<qsizetype>(ScriptPreset::builtInPresets().size()));
    EXPECT_EQ(view.findChild<QWidget*>("palette.custom"), nullptr);
    EXPECT_FALSE(view.findChild<QToolButton*>("palette.clear")->isVisible());

    auto* search = view.findChild<QLineEdit*>("palette.search");
    search->setText("SWIPE");
    // findChild also finds hidden widgets, so null means that the filtered row has left the widget
    // tree, not just that it is invisible.
    EXPECT_EQ(view.findChild<QWidget*>("palette.brick.tapButton"), nullptr);
    EXPECT_NE(view.findChild<QWidget*>("palette.brick.swipeScreen"), nullptr);
    EXPECT_EQ(view.findChild<QWidget*>("palette.presetsToggle"), nullptr);
    view.findChild<QToolButton*>("palette.clear")->click();
    EXPECT_EQ(search->text(), "");

    view.findChild<QToolButton*>("palette.presetsToggle")->click();
    EXPECT_TRUE(view.findChildren<QPushButton*>("palette.presetRow").isEmpty());
    // Collapsing removed the preset rows, so they are expanded again and looked up anew before the
    // click.
    view.findChild<QToolButton*>("palette.presetsToggle")->click();
    view.findChildren<QPushButton*>("palette.presetRow").front()->click();
    view.findChild<QPushButton*>("palette.newPreset")->click();
    EXPECT_EQ(bed.applied, std::vector<std::string>{ScriptPreset::builtInPresets().front().name});
    EXPECT_EQ(bed.created, 1);

    // A preset stored while the palette is up shows at once.
    bed.repository.presets.push_back(presetOf({BrickType::wait}, "Mine"));
    bed.wire();
    EXPECT_NE(view.findChild<QWidget*>("palette.custom"), nullptr);
    EXPECT_TRUE(testing::layoutProblems(view).empty());
}

} // namespace
} // namespace kelvora::ui
