/*
 * Tests the preset editor window from opening to saving, including its link to the script editor.
 * The window is opened through static functions and registered with the context's windows, where
 * at most one of its kind may be open. Saving hands the preset and a reply to the opener's save
 * function, and the window closes only after a reply reports success. The fixture records those
 * hand-overs, so each test decides when and how to answer. The last tests replace the recorder
 * with the real preset store and check closing on sign-out.
 */
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "ScriptEditorTestSupport.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/app/AccountScopedWindows.h"
#include "ui/scripteditor/BrickPaletteModel.h"
#include "ui/scripteditor/PresetEditorViewModel.h"
#include "ui/scripteditor/PresetEditorWindow.h"
#include "ui/scripteditor/TestScriptEditorView.h"

namespace kelvora::ui {
namespace {

ScriptStep labelStep(const std::string& text) {
    ScriptStep step(BrickType::findLabel, 0);
    step.targetText = text;
    return step;
}

// Each call makes a new id, so two results are different presets even though their content is
// equal.
ScriptPreset storedPreset() {
    ScriptPreset preset;
    preset.id = Uuid::generate();
    preset.name = "Teardown";
    preset.presetDescription = "Stops everything";
    preset.steps = {PresetStep(labelStep("Done")), PresetStep(ScriptStep(BrickType::stopEmulator, 1))};
    return preset;
}

class PresetEditorWindowTest : public ScriptEditorTest {
public:
    // A window left open would outlive the store and the context it uses.
    ~PresetEditorWindowTest() override {
        // This body runs before the members are destroyed. closeAll() may only post the deletion,
        // so the deferred deletes are delivered here, while ui, the repository and the base
        // class's store still exist.
        ui.context.windows().closeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Every save the window hands over, with the reply to answer it.
    struct Saved {
        ScriptPreset preset;
        PresetSaveReply reply;
    };
    // The returned function keeps a reference to the vector, so the vector must live as long as a
    // window that holds the function. Nothing is answered here: the save stays pending until the
    // test calls the stored reply.
    PresetEditorWindow::SaveFunction recorder(std::vector<Saved>& into) {
        return [&into](const ScriptPreset& preset, PresetSaveReply reply) { into.push_back({preset, std::move(reply)}); };
    }

    // Looks the window up on every call instead of keeping a pointer, so it gives null once the
    // window is gone.
    PresetEditorWindow* window() {
        return qobject_cast<PresetEditorWindow*>(ui.context.windows().find(PresetEditorWindow::windowKind, {}));
    }
    template <typename W = QWidget>
    W* part(const char* name) {
        // Null when the window or the part is missing; callers that dereference the result rely on
        // an open window.
        return window() ? window()->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    QString footer() {
        // A hidden label counts as an empty footer, which is how a preset without steps is
        // expected to look.
        auto* count = part<QLabel>("presetEditor.stepCount");
        return count && count->isVisibleTo(window()) ? count->text() : QString();
    }
    // Delivers what the window's closing posted; true when it is gone.
    bool gone() {
        // processEvents() does not deliver deferred deletes that were posted at the same event
        // loop level, so they are sent explicitly. It runs first, because a pending event may be
        // what closes the window.
        kelvora::testing::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window() == nullptr;
    }
    // Gives the window valid input: a name typed through real key events and one step added
    // through the editor's model. The keys add to text already in the field, so an empty name
    // field is assumed.
    void fillIn(const QString& name) {
        QTest::keyClicks(part<QLineEdit>("presetEditor.name"), name);
        window()->editor().model().appendStep(labelStep("OK"));
    }

    kelvora::testing::TestUiContext ui;
    MemoryPresetRepository repository;
    std::vector<Saved> saves;
};

TEST_F(PresetEditorWindowTest, SmokeInEachMode) {
    // open is a function so that the window is created inside the loop, after the previous one has
    // closed. title is the window's title and header the label within it; they differ when the
    // preset comes from a selection.
    struct Case {
        const char* what;
        std::function<bool()> open;
        QString title;
        QString header;
        QString footer;
        QString name;
    };
    const std::vector<Case> cases = {
        {"new", [&] { return PresetEditorWindow::openNew(ui.context, &presetStore, recorder(saves)); }, "New Preset",
         "New Preset", "", ""},
        {"edit",
         [&] { return PresetEditorWindow::openEditing(ui.context, &presetStore, storedPreset(), recorder(saves)); },
         "Edit Preset", "Edit Preset", "2 step(s)", "Teardown"},
        {"from a selection",
         [&] {
             return PresetEditorWindow::openFromSteps(ui.context, &presetStore,
                                                      {labelStep("A"), labelStep("B"), labelStep("C")}, recorder(saves));
         },
         "New Preset from Selection", "New Preset", "3 step(s)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.open());
        ASSERT_NE(window(), nullptr);
        // Visibility is waited for, since size, focus and layout mean little before the window is
        // shown.
        ASSERT_TRUE(kelvora::testing::waitFor([&] { return window()->isVisible(); }));
        kelvora::testing::processEvents();
        EXPECT_EQ(window()->size(), QSize(860, 600));
        EXPECT_EQ(window()->minimumSize(), QSize(640, 420));
        EXPECT_EQ(window()->windowTitle(), c.title);
        EXPECT_EQ(part<QLabel>("presetEditor.title")->text(), c.header);
        EXPECT_EQ(footer(), c.footer);
        EXPECT_EQ(part<QLineEdit>("presetEditor.name")->text(), c.name);
        EXPECT_EQ(part<QLineEdit>("presetEditor.name")->placeholderText(), "e.g. Clean Launch");
        EXPECT_EQ(part<QLineEdit>("presetEditor.description")->placeholderText(), "What this preset does");
        EXPECT_EQ(window()->focusWidget(), part<QLineEdit>("presetEditor.name"));
        EXPECT_EQ(part<QPushButton>("presetEditor.save")->text(), "Save Preset");
        EXPECT_NE(window()->findChild<TestScriptEditorView*>(), nullptr);
        EXPECT_TRUE(kelvora::testing::layoutProblems(*window()).empty());

        // Escape is sent to the name field, which has the focus, so this also shows that the field
        // does not swallow the key. The window must be gone before the next case, because an open
        // function returns false while one is still open.
        QTest::keyClick(part<QLineEdit>("presetEditor.name"), Qt::Key_Escape);
        EXPECT_TRUE(gone());
    }
    EXPECT_TRUE(saves.empty());
}

// While a window is open, each further open call returns false, brings the existing window back
// and drops its own steps, preset and save function.
TEST_F(PresetEditorWindowTest, AnOpenWindowIsRaisedNeverDoubledAndKeepsItsOpener) {
    std::vector<Saved> later;
    ASSERT_TRUE(PresetEditorWindow::openNew(ui.context, &presetStore, recorder(saves)));
    PresetEditorWindow* first = window();
    ASSERT_TRUE(kelvora::testing::waitFor([&] { return first->isVisible(); }));

    first->showMinimized();
    EXPECT_FALSE(PresetEditorWindow::openEditing(ui.context, &presetStore, storedPreset(), recorder(later)));
    EXPECT_EQ(window(), first);
    EXPECT_FALSE(first->isMinimized());
    // A hidden window still counts as open: it is shown again and no second one is made.
    first->hide();
    EXPECT_FALSE(PresetEditorWindow::openFromSteps(ui.context, &presetStore, {labelStep("A")}, recorder(later)));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(ui.context.windows().count(PresetEditorWindow::windowKind), 1);
    EXPECT_EQ(first->windowTitle(), "New Preset");
    EXPECT_EQ(footer(), "");

    // The save reaches the first opener's recorder. The later ones were turned away, so their
    // vector stays empty.
    fillIn("Login");
    part<QPushButton>("presetEditor.save")->click();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].preset.name, "Login");
    EXPECT_TRUE(later.empty());
}

TEST_F(PresetEditorWindowTest, CancelEscapeAndTheCloseButtonCallNothing) {
    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        {"Cancel", [&] { part<QPushButton>("presetEditor.cancel")->click(); }},
        {"Escape", [&] { QTest::keyClick(window(), Qt::Key_Escape); }},
        {"close button", [&] { window()->close(); }},
    };
    for (const auto& [what, closeIt] : closers) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(PresetEditorWindow::openNew(ui.context, &presetStore, recorder(saves)));
        // The input is valid and unsaved on purpose: closing must discard it without a question
        // and without calling the save function.
        fillIn("Login");
        closeIt();
        EXPECT_TRUE(gone());
    }
    EXPECT_TRUE(saves.empty());
}

TEST_F(PresetEditorWindowTest, SaveClosesOnlyOnceTheOpenerStoredThePreset) {
    ASSERT_TRUE(PresetEditorWindow::openNew(ui.context, &presetStore, recorder(saves)));
    auto* save = part<QPushButton>("presetEditor.save");

    // Invalid input: the alert lists the issues and the opener hears nothing.
    save->click();
    EXPECT_TRUE(saves.empty());
    // The alert does not block: click() returns while it is open, so the test can find it as a
    // child of the window and press its button.
    auto* alert = window()->findChild<QMessageBox*>("presetEditor.alert");
    ASSERT_NE(alert, nullptr);
    // A new window has neither a name nor steps, which makes two issues.
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Cannot Save \u2014 2 Issues"));
    alert->button(QMessageBox::Ok)->click();
    EXPECT_FALSE(window()->model().showValidationAlert());

    // Return saves; a failed store keeps the window, the input and the reason.
    fillIn("  Login ");
    QTest::keyClick(part<QLineEdit>("presetEditor.name"), Qt::Key_Return);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].preset.name, "Login");
    EXPECT_FALSE(save->isEnabled()); // one save at a time
    // Until this reply arrives the button stays disabled, so a second click cannot hand over the
    // same preset twice.
    saves[0].reply(PresetSaveOutcome::failed("The disk is full."));
    EXPECT_FALSE(gone());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(part<QLabel>("presetEditor.saveError")->isVisibleTo(window()));
    EXPECT_EQ(part<QLabel>("presetEditor.saveError")->text(), "The disk is full.");
    // The field keeps its blanks although the preset was handed over as "Login"; trimming affects
    // the result alone.
    EXPECT_EQ(part<QLineEdit>("presetEditor.name")->text(), "  Login ");
    EXPECT_EQ(footer(), "1 step(s)");

    save->click();
    ASSERT_EQ(saves.size(), 2u);
    // A new attempt hides the earlier error at once, before its own reply is known.
    EXPECT_FALSE(part<QLabel>("presetEditor.saveError")->isVisibleTo(window()));
    // Success is reported with the stored preset, and this reply is what closes the window.
    saves[1].reply(PresetSaveOutcome::saved(saves[1].preset));
    EXPECT_TRUE(gone());
    // A reply that comes after the window is gone changes nothing.
    saves[0].reply(PresetSaveOutcome::failed("late"));
}

// An empty save function must not be called. The window reports the reason in its error label and
// keeps the input.
TEST_F(PresetEditorWindowTest, WithoutASaveFunctionSaveKeepsThePreset) {
    ASSERT_TRUE(PresetEditorWindow::openNew(ui.context, &presetStore, {}));
    fillIn("Login");
    part<QPushButton>("presetEditor.save")->click();
    EXPECT_FALSE(gone());
    EXPECT_EQ(part<QLabel>("presetEditor.saveError")->text(), "Presets cannot be saved here.");
}

TEST_F(PresetEditorWindowTest, TheScriptEditorOpensItFromASelectionAndStoresWhatItSaves) {
    // Seven steps with indexes 0 to 6; the extraction below takes 2 to 5, which is four steps.
    build({"P", "A", "B", "C", "D", "E", "F"});
    TestScriptEditorView view(*model, ui.context, &presetStore);
    kelvora::testing::showAtDefaultSize(view);

    // Steps 3 to 6.
    model->enterExtractionMode();
    // The ends are picked in reverse order on purpose, so the later step comes first.
    model->selectExtractionIndex(5);
    model->selectExtractionIndex(2);
    ASSERT_TRUE(model->extractToPreset(2, 5));
    ASSERT_NE(window(), nullptr);
    // Extraction mode ends once the window has opened; compare the second attempt below, where it
    // stays on.
    EXPECT_FALSE(model->isExtractionMode());
    EXPECT_EQ(window()->windowTitle(), "New Preset from Selection");
    EXPECT_EQ(part<QLabel>("presetEditor.title")->text(), "New Preset");
    EXPECT_EQ(part<QLineEdit>("presetEditor.name")->text(), "");
    const auto& copies = window()->model().scriptSteps();
    ASSERT_EQ(copies.size(), 4u);
    // The copies get their own ids, so editing the preset cannot be confused with editing the
    // script. Copy k belongs to script step k + 2, the start of the range.
    for (std::size_t k = 0; k < copies.size(); ++k) EXPECT_NE(copies[k].id, script[k + 2].id);
    EXPECT_EQ(footer(), "4 step(s)");

    // A second extraction finds the window open: the range and the notice stay.
    model->enterExtractionMode();
    model->selectExtractionIndex(1);
    model->selectExtractionIndex(2);
    // The result is true even though no new window opens. The refusal shows in the notice and in
    // the range that stays selected, so the user can try again later.
    ASSERT_TRUE(model->extractToPreset(1, 2));
    EXPECT_TRUE(model->isExtractionMode());
    EXPECT_EQ(model->extractionRange(), std::pair(1, 2));
    EXPECT_EQ(model->notice(), "Finish the open preset editor first.");
    EXPECT_EQ(window()->model().scriptSteps().size(), 4u);
    model->exitExtractionMode();

    // The window's own editor finds it open too and opens nothing.
    window()->editor().model().openNewPresetEditor();
    EXPECT_EQ(ui.context.windows().count(PresetEditorWindow::windowKind), 1);

    // Unwired, the store cannot save: the window stays with the store's reason.
    QTest::keyClicks(part<QLineEdit>("presetEditor.name"), "Checkout");
    part<QPushButton>("presetEditor.save")->click();
    // The store's answer may arrive after click() returns, so the label is waited for rather than
    // checked at once.
    ASSERT_TRUE(kelvora::testing::waitFor([&] { return part<QLabel>("presetEditor.saveError")->isVisibleTo(window()); }));
    EXPECT_EQ(part<QLabel>("presetEditor.saveError")->text(), "Presets cannot be saved yet. Please try again in a moment.");

    // The creation function has to put the preset into the repository itself and return the stored
    // record. The window is left as it was, so the next save succeeds with the name and steps
    // already entered.
    presetStore.wire(repository, [this](const std::string& name, const std::string& description,
                                        const std::vector<PresetStep>& steps) {
        ScriptPreset stored;
        stored.id = Uuid::generate();
        stored.name = name;
        stored.presetDescription = description;
        stored.steps = steps;
        repository.insert(stored);
        return stored;
    });
    kelvora::testing::processEvents();
    part<QPushButton>("presetEditor.save")->click();
    // gone() also delivers the deferred deletes, so each poll gives the window a chance to
    // disappear.
    ASSERT_TRUE(kelvora::testing::waitFor([&] { return gone(); }));
    ASSERT_EQ(repository.presets.size(), 1u);
    EXPECT_EQ(repository.presets[0].name, "Checkout");
    EXPECT_EQ(repository.presets[0].steps.size(), 4u);
    // The script editor's model learns of the new preset through the store, and its palette then
    // shows the custom section without being reopened.
    ASSERT_TRUE(kelvora::testing::waitFor([&] { return model->customPresets().size() == 1; }));
    EXPECT_NE(view.findChild<QWidget*>("palette.custom"), nullptr);
}

// closeAll() reports how many windows it closed by kind, and the preset editor is counted under
// presets. Closing this way saves nothing.
TEST_F(PresetEditorWindowTest, SignOutClosesItAndCountsItAsAPreset) {
    ASSERT_TRUE(PresetEditorWindow::openNew(ui.context, &presetStore, recorder(saves)));
    AccountScopedWindows windows(ui.context.windows());
    EXPECT_EQ(windows.closeAll().presets, 1);
    EXPECT_TRUE(gone());
    EXPECT_TRUE(saves.empty());
}

} // namespace
} // namespace kelvora::ui
