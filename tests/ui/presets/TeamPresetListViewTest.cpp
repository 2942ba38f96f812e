/*
 * Exercises the preset list screen through its widgets and checks what reaches the fake services,
 * the clipboard and the preset editor. Every test makes a PresetScreenBed, sets the stored
 * presets, sign-in and policy where it needs them, then calls build(), which creates the model,
 * the hooks and the shown view in that order. From there clicks go through the view to the model,
 * and the bed's recording vectors show what came out. Work runs inline unless build(true) queues
 * it on `held`, where runAll() releases it, so a test can look at the state in between.
 */
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "team/TeamApiError.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/presets/PresetDetailEmptyState.h"
#include "ui/presets/PresetDetailView.h"
#include "ui/presets/PresetSaveAsDraftSheet.h"
#include "ui/presets/PresetsTestSupport.h"
#include "ui/presets/TeamPresetListView.h"
#include "ui/team/ChangeHistoryViewModel.h"
#include "ui/team/TeamEmptyStateView.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;
using testing::storedPreset;

// The screen over the presets bed, with a fake preset editor that records what it was asked
// to open; its model's work runs inline, or on `held` when asked.
struct PresetScreenBed : testing::PresetListBed {
    testing::HeldExecutor held;
    // Members are destroyed in reverse order, so the view goes first, then the model it was built
    // on, then the executor that may still hold the model's work. Keep this order when adding
    // members.
    std::unique_ptr<TeamPresetListViewModel> model;
    std::unique_ptr<TeamPresetListView> view;
    std::vector<std::pair<std::string, Uuid>> histories;
    std::vector<ScriptPreset> editorOpenedFor;
    int newEditorOpened = 0;
    // The save callback from the latest openNew or openEdit, empty until an editor has been
    // opened. A test calls it with an edited preset to play the part of the user pressing Save.
    PresetEditorLauncher::Save editorSave;

    // Set `stored`, `auth` and `policy` before calling this, since the model and the view start
    // from them here.
    void build(bool holdWork = false) {
        // The cast names the base class, so that both arms of the conditional bind as a
        // WorkExecutor reference.
        model = std::make_unique<TeamPresetListViewModel>(services(),
                                                          holdWork ? static_cast<WorkExecutor&>(held) : desk.executor);
        TeamPresetListView::Hooks hooks;
        // Records the request alone. The returned pointer is null, so a test can check the type
        // and id without a real history model behind them.
        hooks.changeHistoryViewModelFactory = [this](const std::string& type, const Uuid& id) {
            histories.emplace_back(type, id);
            return std::unique_ptr<ChangeHistoryViewModel>();
        };
        hooks.editor.openNew = [this](PresetEditorLauncher::Save save) {
            ++newEditorOpened;
            editorSave = std::move(save);
            return true;
        };
        hooks.editor.openEdit = [this](const ScriptPreset& stored, PresetEditorLauncher::Save save) {
            editorOpenedFor.push_back(stored);
            editorSave = std::move(save);
            return true;
        };
        hooks.contactEmail = "dev@example.com";
        view = std::make_unique<TeamPresetListView>(*model, std::move(hooks), desk.context);
        view->resize(1100, 700);
        testing::showAtDefaultSize(*view);
        // Lets posted events run, so rows and labels can be looked up right after build() returns.
        testing::processEvents();
    }
    template <class T = QWidget>
    T* find(const QString& name) const { return testing::findByName<T>(*view, name); }
    // The row of a preset, and one of its widgets by name.
    QWidget* row(const ScriptPreset& preset) const {
        // Rows are matched by the id in their presetId property, compared as text. The search runs
        // afresh on each call, and a preset without a row, for instance in a collapsed section,
        // gives nullptr.
        for (auto* r : view->findChildren<QWidget*>("presets.row"))
            if (r->property("presetId").toString().toStdString() == preset.id.toString()) return r;
        return nullptr;
    }
    template <class T = QToolButton>
    T* inRow(const ScriptPreset& preset, const char* name) const {
        // A missing row and a missing widget both give nullptr, so a test can check for absence
        // with one call.
        auto* r = row(preset);
        return r ? r->findChild<T*>(name) : nullptr;
    }
    std::vector<std::string> buttons(const ScriptPreset& preset) const {
        // The preset must have a row when this is called. Names come in the order of the child
        // widgets and are compared as exact lists, so a button added, dropped or moved makes a
        // test fail.
        std::vector<std::string> names;
        for (auto* b : row(preset)->findChildren<QToolButton*>()) names.push_back(b->objectName().toStdString());
        return names;
    }
    QString sectionCount(const char* section) const {
        // The count label has the same object name in the different sections, so the search starts
        // from the section widget. The text includes the parentheses.
        return view->findChild<QWidget*>(section)->findChild<QLabel*>("presets.section.count")->text();
    }
};

TEST(TeamPresetListViewSmokeTest, WithNothingSelectedTheHelpPanelCopiesTheAddressForOneAndAHalfSeconds) {
    PresetScreenBed bed;
    bed.build();
    // The cast doubles as the check of which panel is shown: it gives null when the detail area
    // holds another kind of widget.
    auto* help = dynamic_cast<PresetDetailEmptyState*>(bed.view->detailContent());
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(testing::layoutProblems(*bed.view).empty());
    QTest::mouseClick(bed.find<QPushButton>("presets.help.contact"), Qt::LeftButton);
    EXPECT_EQ(bed.desk.clipboard.copied, std::vector<std::string>{"dev@example.com"});
    EXPECT_TRUE(help->showsCopiedToast());
    // On the fake clock the click comes at 0 s, the second copy at 1 s and the check at 1.5 s. Had
    // the second copy restarted the wait, the toast would stay until 2.5 s.
    bed.desk.clock.advance(1s);
    help->copyContactAddress();
    bed.desk.clock.advance(500ms);
    testing::processEvents();
    // The first click's hide holds: a second click does not extend the toast.
    EXPECT_FALSE(help->showsCopiedToast());
}

TEST(TeamPresetListViewSmokeTest, SectionsCountWhatTheModelHoldsAndShowTheirEmptyStates) {
    PresetScreenBed bed;
    bed.build();
    EXPECT_EQ(bed.sectionCount("presets.section.builtIn"), "(5)");
    EXPECT_EQ(bed.sectionCount("presets.section.my"), "(0)");
    EXPECT_NE(bed.find("presets.my.hint"), nullptr);
    auto* empty = bed.find<TeamEmptyStateView>("presets.team.empty");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->titleLabel()->text(), "No Team Presets");
    EXPECT_TRUE(empty->messageLabel()->text().contains("Copy to team"));
    EXPECT_EQ(testing::wrappedLabelProblems(*bed.view), std::vector<std::string>{});

    // The row must exist before the toggle is clicked; otherwise its absence afterwards would
    // prove nothing.
    const auto builtIn = ScriptPreset::builtInPresets().front();
    ASSERT_NE(bed.row(builtIn), nullptr);
    QTest::mouseClick(bed.find<QToolButton>("presets.builtIn.toggle"), Qt::LeftButton);
    testing::processEvents();
    EXPECT_FALSE(bed.view->showBuiltInPresets());
    EXPECT_EQ(bed.row(builtIn), nullptr);
    // The count does not depend on the visible rows, so collapsing the section leaves it at five.
    EXPECT_EQ(bed.sectionCount("presets.section.builtIn"), "(5)");
}

TEST(TeamPresetListViewSmokeTest, RowsShowTheActionsTheirKindAndPermissionsAllow) {
    PresetScreenBed bed;
    // Archived and waiting to sync at once, so a single row has to carry both the badge and the
    // sync label.
    const auto archived = storedPreset("Old", [](ScriptPreset& p) {
        p.isArchived = true;
        p.syncState = EntitySyncState::pending;
    });
    // Shared by another owner. Under AUTHOR_ONLY a plain MEMBER gets its history button and no
    // edit, copy or archive button.
    const auto locked = storedPreset("Locked", [](ScriptPreset& p) {
        p.sharingScope = SharingScope::team;
        p.ownerID = "someone";
    });
    const auto own = storedPreset("Own team", [](ScriptPreset& p) {
        p.sharingScope = SharingScope::team;
        // Differs from the signed-in id "me" in case alone, so the edit button expected below
        // shows that owner ids are compared without regard to case.
        p.ownerID = "ME";
        p.isArchived = true;
    });
    bed.stored = {archived, locked, own};
    bed.auth = testing::signedIn("me", {testing::teamMembership("6A2F41A8-0D5C-4C3B-9C5E-3F0A9B1D2E4F", "MEMBER")});
    bed.policy = "AUTHOR_ONLY";
    bed.build();
    // Two of the three presets are archived and hidden by default, so the row lookups below depend
    // on this.
    bed.model->setShowArchived(true);
    testing::processEvents();

    EXPECT_EQ(bed.buttons(archived),
              (std::vector<std::string>{"presets.row.edit", "presets.row.copyToTeam", "presets.row.restore"}));
    // Edit and copy stay on this row but are disabled, whereas on the `locked` row the buttons are
    // absent altogether.
    EXPECT_FALSE(bed.inRow(archived, "presets.row.edit")->isEnabled());
    EXPECT_FALSE(bed.inRow(archived, "presets.row.copyToTeam")->isEnabled());
    EXPECT_NE(bed.inRow<QLabel>(archived, "presets.row.archivedBadge"), nullptr);
    EXPECT_NE(bed.inRow<QLabel>(archived, "presets.row.syncState"), nullptr);
    EXPECT_EQ(bed.inRow<QLabel>(archived, "presets.row.stepCount")->text(), "1 step");

    EXPECT_EQ(bed.buttons(locked), std::vector<std::string>{"presets.row.history"});
    EXPECT_EQ(bed.inRow<QLabel>(locked, "presets.row.version")->text(), "v4");
    // An archived team preset offers restore in place of archive, and history in place of copy to
    // team.
    EXPECT_EQ(bed.buttons(own),
              (std::vector<std::string>{"presets.row.edit", "presets.row.restore", "presets.row.history"}));

    bed.inRow(locked, "presets.row.history")->click();
    EXPECT_EQ(bed.histories, (std::vector<std::pair<std::string, Uuid>>{{"SCRIPT_PRESET", locked.id}}));
}

TEST(TeamPresetListViewSmokeTest, ArchivingTheSelectedPresetWithArchivedHiddenFallsBackToTheHelpPanel) {
    PresetScreenBed bed;
    const auto mine = storedPreset("Mine");
    bed.stored = {mine};
    bed.build();
    bed.view->selectPreset(mine.id);
    ASSERT_NE(dynamic_cast<PresetDetailView*>(bed.view->detailContent()), nullptr);
    EXPECT_TRUE(bed.row(mine)->property("selected").toBool());

    bed.inRow(mine, "presets.row.archive")->click();
    ASSERT_NE(bed.view->archiveConfirmation(), nullptr);
    // The row's button merely opens the question; nothing is archived until it is confirmed.
    EXPECT_TRUE(bed.archived.empty());
    bed.view->archiveConfirmation()->findChild<QPushButton*>("itemConfirmationAlert.confirm")->click();
    testing::processEvents();
    EXPECT_EQ(bed.archived, std::vector<Uuid>{mine.id});
    // The selection survives although the preset is no longer listed. That is what lets the next
    // step bring the detail back without selecting again.
    EXPECT_EQ(bed.view->selectedPresetID(), std::optional(mine.id));
    EXPECT_NE(dynamic_cast<PresetDetailEmptyState*>(bed.view->detailContent()), nullptr);

    // No events are processed before the next check: the detail content has to follow the model
    // before setShowArchived() returns.
    bed.model->setShowArchived(true);
    auto* shown = dynamic_cast<PresetDetailView*>(bed.view->detailContent());
    ASSERT_NE(shown, nullptr);
    // The detail shows the updated preset, not the state it had when it was selected.
    EXPECT_TRUE(shown->preset().isArchived);

    // Leaving the page and coming back starts its view state afresh.
    bed.view->hide();
    testing::showAtDefaultSize(*bed.view);
    EXPECT_EQ(bed.view->selectedPresetID(), std::nullopt);
    EXPECT_NE(dynamic_cast<PresetDetailEmptyState*>(bed.view->detailContent()), nullptr);
}

TEST(TeamPresetListViewSmokeTest, CopyToTeamPostsOnceWhileRunningAndAsksBeforeASecondCopy) {
    PresetScreenBed bed;
    const auto mine = storedPreset("Mine");
    bed.stored = {mine};
    bed.build(true);
    // The rows are there before any held work has run, so the click can come straight after
    // build().
    auto* copy = bed.inRow(mine, "presets.row.copyToTeam");
    copy->click();
    testing::processEvents();
    // Looked up again rather than through `copy`, since the events just processed may have rebuilt
    // the rows.
    EXPECT_FALSE(bed.inRow(mine, "presets.row.copyToTeam")->isEnabled());
    // click() on a disabled button does nothing, so the first click's work is all that waits for
    // runAll().
    bed.inRow(mine, "presets.row.copyToTeam")->click();
    bed.held.runAll();
    testing::processEvents();
    EXPECT_EQ(bed.copies, std::vector<Uuid>{mine.id});
    ASSERT_NE(bed.row(mine), nullptr);

    bed.inRow(mine, "presets.row.copyToTeam")->click();
    ASSERT_NE(bed.view->copyConfirmation(), nullptr);
    // Nothing may be queued while the question is open; the second copy starts with the confirm
    // click.
    EXPECT_TRUE(bed.held.held.empty());
    bed.view->copyConfirmation()->findChild<QPushButton*>("itemConfirmationAlert.confirm")->click();
    bed.held.runAll();
    testing::processEvents();
    EXPECT_EQ(bed.copies, (std::vector<Uuid>{mine.id, mine.id}));
}

TEST(TeamPresetListViewSmokeTest, EditOpensTheEditorForTheStoredPresetAndARefusalPresentsTheRescueSheet) {
    PresetScreenBed bed;
    const auto team = storedPreset("Login", [](ScriptPreset& p) { p.sharingScope = SharingScope::team; });
    bed.stored = {team};
    bed.build(true);
    bed.inRow(team, "presets.row.edit")->click();
    ASSERT_EQ(bed.editorOpenedFor, std::vector<ScriptPreset>{team});

    // Sets just id, name and steps. Version and creation time keep their defaults, so the checks
    // on the reply show that these two are taken from the stored preset.
    ScriptPreset edited;
    edited.id = team.id;
    edited.name = "Login v2";
    edited.steps = team.steps;
    std::vector<PresetSaveOutcome> replies;
    // Thrown when the held update runs, not when editorSave is called.
    bed.updateThrows = [] { throw TeamApiError::teamPresetEditForbidden(); };
    bed.editorSave(edited, [&](const PresetSaveOutcome& o) { replies.push_back(o); });
    bed.held.runAll();
    testing::processEvents();
    ASSERT_EQ(bed.updates.size(), 1u);
    EXPECT_EQ(bed.updates[0].id, team.id);
    ASSERT_EQ(replies.size(), 1u);
    // The editor hears of success even though the update was refused: the edit is kept as a
    // pending rescue, and the sheet takes over from the editor.
    EXPECT_TRUE(replies[0].succeeded());
    EXPECT_EQ(replies[0].preset->version, team.version);
    EXPECT_EQ(replies[0].preset->createdAt, team.createdAt);

    auto* sheet = bed.view->rescueSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(testing::findByName<QLabel>(*sheet, "presets.rescue.body")->text().contains("Login v2"));
    EXPECT_FALSE(sheet->errorBox()->isVisible());

    // While saving, the buttons, Escape and Return do nothing.
    sheet->saveButton()->click();
    EXPECT_TRUE(sheet->isSaving());
    EXPECT_FALSE(sheet->dismissButton()->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Escape);
    QTest::keyClick(sheet, Qt::Key_Return);
    // The one entry is the save from the first click. If Return started another save, there would
    // be two.
    EXPECT_EQ(bed.held.held.size(), 1u);
    EXPECT_TRUE(bed.model->pendingRescue());

    // Set while the save is already queued; it still takes effect because the work does not run
    // until runAll().
    bed.registerThrows = [] { throw std::runtime_error("disk full"); };
    bed.held.runAll();
    testing::processEvents();
    // The failure keeps the same sheet open, with the error shown and its buttons usable again, so
    // the edit is not lost.
    ASSERT_EQ(bed.view->rescueSheet(), sheet);
    EXPECT_TRUE(sheet->errorBox()->isVisible());
    EXPECT_TRUE(sheet->dismissButton()->isEnabled());
    QTest::keyClick(sheet, Qt::Key_Escape);
    testing::processEvents();
    // Escape now drops the pending rescue, and the view closes the sheet with it.
    EXPECT_FALSE(bed.model->pendingRescue());
    EXPECT_EQ(bed.view->rescueSheet(), nullptr);
}

TEST(TeamPresetListViewSmokeTest, NewPresetOpensTheEditorAndItsSaveCreatesAnOwnPreset) {
    PresetScreenBed bed;
    bed.build();
    bed.find<QToolButton>("presets.new.button")->click();
    ASSERT_EQ(bed.newEditorOpened, 1);
    auto edited = storedPreset("Fresh");
    std::vector<PresetSaveOutcome> replies;
    // Work runs inline in this test, so the reply needs no runAll().
    bed.editorSave(edited, [&](const PresetSaveOutcome& o) { replies.push_back(o); });
    testing::processEvents();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_TRUE(replies[0].succeeded());
    EXPECT_EQ(bed.sectionCount("presets.section.my"), "(1)");
}


TEST(TeamPresetListViewSmokeTest, PermissionsAreRefreshedOnEachVisitAndEachTeamSyncWhileShown) {
    PresetScreenBed bed;
    bed.auth = testing::signedIn("me", {testing::teamMembership("6A2F41A8-0D5C-4C3B-9C5E-3F0A9B1D2E4F", "MEMBER")});
    bed.build();
    // The requests add up like this: 1 for the first show, 2 after a sync while shown, still 2
    // after a sync while hidden, 3 on return. The missed sync is not replayed; the new visit's own
    // request covers it.
    EXPECT_EQ(bed.policyRequests.size(), 1u);
    bed.signals.teamSyncDidComplete.emit(2);
    testing::processEvents();
    EXPECT_EQ(bed.policyRequests.size(), 2u);
    bed.view->hide();
    bed.signals.teamSyncDidComplete.emit(2);
    // Gives a request queued by the hidden view the chance to run, so that the unchanged count
    // means something.
    testing::processEvents();
    EXPECT_EQ(bed.policyRequests.size(), 2u);
    testing::showAtDefaultSize(*bed.view);
    EXPECT_EQ(bed.policyRequests.size(), 3u);
}

} // namespace
} // namespace kelvora::ui
