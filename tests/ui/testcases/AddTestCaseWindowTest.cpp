/*
 * Drives the window for adding and editing test cases through its real widgets, with fakes for the
 * desktop services and an executor that runs nothing until told to. A WindowBed supplies the model
 * factory and counts what comes out of it: models built, saves run, completions reported. A test
 * fills the bed's `applications` and `editing` first, opens the window, then calls finish() so
 * that held work runs and its effects reach the widgets. Between a click and finish() the window
 * is caught in mid-operation, which is how the disabled Save button and typing during an import
 * are checked. Widgets are looked up by object name, so those names are part of what is tested.
 */
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QPushButton>
#include <QTest>

#include "catalog/TestCaseJSONExport.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/testcases/AddTestCaseViewModel.h"
#include "ui/testcases/AddTestCaseWindow.h"
#include "ui/scripteditor/TestScriptEditorModel.h"
#include "ui/scripteditor/TestScriptEditorView.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// The window over the fake desktop; models from a counting factory whose saves wait on `held`.
struct WindowBed {
    testing::TestUiContext desk;
    testing::HeldExecutor held;
    std::vector<TestedApplication> applications;
    int factoryCalls = 0;
    int completions = 0;
    // Chooses the kind of model: with a value the factory builds an edit model, without one a
    // create model. The factory looks at it on each call, so it must be set before open().
    std::optional<TestCase> editing;
    // Read when a save runs, not when the model is built, so a test can make saves fail after the
    // window is already open.
    std::optional<std::string> saveError;
    // Goes up before `saveError` is thrown, so a failed save counts too.
    int saves = 0;

    // The body runs before the members are destroyed. Windows are closed here because their
    // models' callbacks capture `this` and read `applications`, `saves` and `saveError`; a window
    // left to `desk`, the last member to go, would outlive those fields.
    ~WindowBed() {
        desk.context.windows().closeAll();
        testing::processEvents();
    }

    // Returns a callable that builds a fresh model on each call and counts the calls. It captures
    // the bed by pointer, so the bed must stay in place and outlive the windows opened with it.
    AddTestCaseWindow::ModelFactory factory() {
        return [this] {
            ++factoryCalls;
            auto list = [this] { return applications; };
            auto track = [](const std::string&) {};
            if (editing)
                return AddTestCaseViewModel::forEdit(
                    *editing,
                    [this](const Uuid&, const std::string&, const std::string&, const std::optional<std::string>&) {
                        ++saves;
                        if (saveError) throw std::runtime_error(*saveError);
                    },
                    list, track, held);
            return AddTestCaseViewModel::forCreate(
                [this](const std::string&, const std::string&, const std::optional<std::string>&,
                       const TestedApplication&) {
                    ++saves;
                    if (saveError) throw std::runtime_error(*saveError);
                },
                list, track, held);
        };
    }
    // True when a new window was made, false when one was already open and was brought back
    // instead. In the second case the factory handed over here is not called.
    bool open() {
        return AddTestCaseWindow::open(desk.context, factory(), [this] { ++completions; }, nullptr);
    }
    // Null when no window is open, as qobject_cast passes null through, so tests check the result
    // before using it.
    AddTestCaseWindowContent* window() {
        return qobject_cast<AddTestCaseWindowContent*>(AddTestCaseWindow::current(desk.context));
    }
    // The held work runs first and the event loop second, so that whatever the work queued for the
    // window is delivered before the test looks at it.
    void finish() {
        held.runAll();
        testing::processEvents();
    }
};

// Each call makes a new id, so two calls with one name give two different applications. A test
// that needs a case to belong to a listed application must keep the value and reuse its id.
TestedApplication listedApplication(const std::string& name) {
    return TestedApplication(Uuid::generate(), name, "", "", Clock::system().now());
}

TEST(AddTestCaseWindowTest, OneWindowAtATimeAndANewModelAfterClosing) {
    WindowBed bed;
    EXPECT_TRUE(bed.open());
    auto* first = bed.window();
    ASSERT_TRUE(first);
    first->model().setTitle("Typed");
    EXPECT_FALSE(bed.open()) << "a second request only raises the open window";
    EXPECT_EQ(bed.factoryCalls, 1);
    EXPECT_EQ(bed.window(), first);
    EXPECT_EQ(first->model().title(), "Typed");

    first->showMinimized();
    testing::processEvents();
    EXPECT_FALSE(bed.open());
    EXPECT_FALSE(first->isMinimized()) << "a minimised window is restored";

    first->hide();
    EXPECT_FALSE(bed.open()) << "a hidden window is restored, not replaced";
    EXPECT_EQ(bed.window(), first);
    EXPECT_TRUE(first->isVisible());

    // The typed title is unsaved: closing asks, and Discard closes.
    first->close();
    // close() on unsaved input leaves the window visible and brings up the question, which is
    // looked up as a child of the window once events have run.
    testing::processEvents();
    auto* question = first->findChild<QMessageBox*>("addTestCase.discardQuestion");
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(first->isVisible());
    question->button(QMessageBox::Discard)->click();
    testing::processEvents();
    // `first` is not used from here on, since a closed window may already be destroyed. Two
    // factory calls and an empty title show that the new window has its own model.
    EXPECT_TRUE(bed.open()) << "right after closing, a new window opens";
    EXPECT_EQ(bed.factoryCalls, 2);
    ASSERT_TRUE(bed.window());
    EXPECT_EQ(bed.window()->model().title(), "");
}

TEST(AddTestCaseWindowTest, EscapeInExtractionLeavesTheModeAndKeepsTheWindow) {
    WindowBed bed;
    ASSERT_TRUE(bed.open());
    auto* window = bed.window();
    ASSERT_NE(window, nullptr);
    TestScriptEditorModel& editor = window->editor().model();
    editor.appendStep(ScriptStep(BrickType::wait, 1));
    editor.appendStep(ScriptStep(BrickType::wait, 2));
    editor.enterExtractionMode();
    testing::processEvents();
    ASSERT_TRUE(editor.isExtractionMode());

    // Escape from the title field, as from anywhere in the window.
    auto* title = findByName<QLineEdit>(*window, "addTestCase.title");
    title->setFocus();
    // The key goes to the title field, not to the script editor, so this passes only if the window
    // handles Escape for its children too.
    QTest::keyClick(title, Qt::Key_Escape);
    testing::processEvents();
    EXPECT_FALSE(editor.isExtractionMode());
    EXPECT_TRUE(window->isVisible());
    // Two steps were appended and three are expected: a new model already holds one step.
    EXPECT_EQ(window->model().scriptSteps().size(), 3u);

    // Outside extraction Escape closes, but asks first about the unsaved steps; Cancel keeps all.
    QTest::keyClick(title, Qt::Key_Escape);
    testing::processEvents();
    auto* question = window->findChild<QMessageBox*>("addTestCase.discardQuestion");
    ASSERT_NE(question, nullptr);
    question->button(QMessageBox::Cancel)->click();
    testing::processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->model().scriptSteps().size(), 3u);
}

TEST(AddTestCaseWindowTest, CreateModeShowsThePickerAndSavesThenCloses) {
    WindowBed bed;
    bed.applications = {listedApplication("Shop"), listedApplication("Bank")};
    ASSERT_TRUE(bed.open());
    auto* window = bed.window();
    testing::showAtDefaultSize(*window);
    // Emptying the executor here matters for the later count: the single entry in `held` after two
    // presses of Save is then the save itself.
    bed.finish();
    EXPECT_EQ(window->windowTitle(), "New Test Case");
    EXPECT_EQ(findByName<QLabel>(*window, "addTestCase.heading")->text(), "New Test Case");
    EXPECT_EQ(window->minimumSize(), AddTestCaseWindow::minimumSize);
    EXPECT_EQ(window->size(), AddTestCaseWindow::defaultSize);
    EXPECT_TRUE(testing::layoutProblems(*window).empty());
    auto* picker = findByName<QComboBox>(*window, "addTestCase.applicationPicker");
    ASSERT_TRUE(picker);
    // The placeholder plus two applications. Index 2 being "Bank" also fixes the order: the picker
    // keeps that of the list, where sorting by name would put "Bank" at 1.
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), "— Select —");
    EXPECT_EQ(picker->itemText(2), "Bank");
    EXPECT_FALSE(findByName<QLabel>(*window, "addTestCase.noApplications")->isVisible());
    EXPECT_FALSE(findByName<QLabel>(*window, "addTestCase.scriptUnreadable")->isVisible());

    auto* title = findByName<QLineEdit>(*window, "addTestCase.title");
    title->setFocus();
    title->setText("Login");
    // setText() does not emit textEdited, and `activated` is likewise sent only for a user's
    // choice, so both signals are emitted by hand to reach the window's handlers.
    Q_EMIT title->textEdited("Login");
    Q_EMIT picker->activated(2);
    EXPECT_EQ(window->model().selectedApplication()->appName, "Bank");
    auto* save = findByName<QPushButton>(*window, "addTestCase.save");
    save->click();
    EXPECT_FALSE(save->isEnabled()) << "disabled while the save runs";
    // Qt ignores click() on a disabled button, so this press adds nothing to the queue.
    save->click();
    EXPECT_EQ(bed.held.held.size(), 1u) << "a second press sends nothing";
    // The window may delete itself on closing. The QPointer turns null in that case, where the raw
    // pointer would dangle, and the check below accepts either a destroyed or a hidden window.
    QPointer<QWidget> watched(window);
    bed.finish();
    EXPECT_EQ(bed.saves, 1);
    EXPECT_EQ(bed.completions, 1);
    EXPECT_TRUE(watched.isNull() || !watched->isVisible()) << "closes after the save";
}

TEST(AddTestCaseWindowTest, WithoutApplicationsTheSaveReportsTheMissingApplication) {
    WindowBed bed;
    ASSERT_TRUE(bed.open());
    auto* window = bed.window();
    testing::showAtDefaultSize(*window);
    bed.finish();
    EXPECT_TRUE(findByName<QLabel>(*window, "addTestCase.noApplications")->isVisible());
    EXPECT_FALSE(findByName<QComboBox>(*window, "addTestCase.applicationPicker")->isVisible());
    // With a title given, the application is the only thing missing, hence "1 Issue" in the alert.
    window->model().setTitle("Login");
    findByName<QPushButton>(*window, "addTestCase.save")->click();
    // The alert is there without finish(): validation happens at the click and does not wait for
    // the executor. No save starts, so the button stays enabled.
    auto* alert = window->findChild<QMessageBox*>("addTestCase.alert");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), "Cannot Save — 1 Issue");
    EXPECT_EQ(alert->text(), "• Application is not selected — choose an app from the dropdown.");
    EXPECT_TRUE(findByName<QPushButton>(*window, "addTestCase.save")->isEnabled());
    alert->done(QMessageBox::Ok);
    testing::processEvents();
    // Dismissing the box must also reset the model's flag, not just hide the widget.
    EXPECT_FALSE(window->model().showValidationAlert());
}

TEST(AddTestCaseWindowTest, EditModeTitlesTheWindowAfterTheCaseAndKeepsItOnFailure) {
    WindowBed bed;
    const auto shop = listedApplication("Shop");
    bed.applications = {shop};
    // The script is text that does not parse, which makes the unreadable notice appear. The
    // application id is that of the listed `shop`.
    TestCase stored(Uuid::generate(), "Checkout", "", std::string("not json"), shop.id, "Shop",
                    Clock::system().now());
    bed.editing = stored;
    ASSERT_TRUE(bed.open());
    auto* window = bed.window();
    testing::showAtDefaultSize(*window);
    bed.finish();
    EXPECT_EQ(window->windowTitle(), "Edit Test Case — Checkout");
    EXPECT_EQ(findByName<QLabel>(*window, "addTestCase.heading")->text(), "Edit Test Case");
    EXPECT_EQ(findByName<QLabel>(*window, "addTestCase.applicationName")->text(), "Shop");
    EXPECT_EQ(findByName<QLineEdit>(*window, "addTestCase.title")->text(), "Checkout");
    EXPECT_TRUE(findByName<QLabel>(*window, "addTestCase.scriptUnreadable")->isVisible());
    EXPECT_TRUE(testing::layoutProblems(*window).empty());

    window->model().setTitle("Renamed");
    EXPECT_EQ(window->windowTitle(), "Edit Test Case — Checkout") << "fixed at opening";

    // Steps edited: the save goes through and fails on the server.
    auto steps = window->model().scriptSteps();
    ScriptStep step(BrickType::findLabel, 1);
    step.targetText = "Sign in";
    steps.push_back(step);
    // The whole list is set anew, with the added step at its end. Once the model has steps of its
    // own the unreadable notice goes away.
    window->model().setScriptSteps(steps);
    EXPECT_FALSE(findByName<QLabel>(*window, "addTestCase.scriptUnreadable")->isVisible());
    bed.saveError = "Conflict";
    window->requestSave();
    bed.finish();
    // The save was attempted, so it counts, but the completion callback runs only on success and
    // the window stays open with the edits.
    EXPECT_EQ(bed.saves, 1);
    EXPECT_EQ(bed.completions, 0);
    EXPECT_TRUE(window->isVisible());
    auto* alert = window->findChild<QMessageBox*>("addTestCase.alert");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->windowTitle(), "Save Failed");
}

TEST(AddTestCaseWindowTest, ImportReadsTheChosenJsonFileAndRemembersItsFolder) {
    WindowBed bed;
    ASSERT_TRUE(bed.open());
    auto* window = bed.window();
    testing::showAtDefaultSize(*window);
    bed.finish();

    findByName<QPushButton>(*window, "addTestCase.import")->click();
    ASSERT_EQ(bed.desk.filePanels.open.size(), 1u);
    const auto& request = bed.desk.filePanels.open.front().request;
    EXPECT_EQ(request.kind, FilePanelKind::openFile);
    EXPECT_EQ(request.nameFilters, QStringList{"JSON (*.json)"});
    EXPECT_EQ(request.startFolder, bed.desk.downloads);
    // nullopt stands for a cancelled panel.
    bed.desk.filePanels.answer(std::nullopt);
    const auto folder = bed.desk.home.path() / "scripts";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(bed.desk.panelDirectories.directory(PanelPurpose::scriptImport, std::nullopt), bed.desk.downloads)
        << "a cancelled panel records no folder";
    EXPECT_EQ(window->model().title(), "");

    ScriptStep step(BrickType::findLabel, 0);
    step.targetText = "Sign in";
    const auto file = folder / "login.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the import reads it.
    std::ofstream(file) << exportTestCaseJSON("Login", "From a file", {step});
    findByName<QPushButton>(*window, "addTestCase.import")->click();
    bed.desk.filePanels.answer(file);
    bed.finish();
    EXPECT_EQ(findByName<QLineEdit>(*window, "addTestCase.title")->text(), "Login");
    EXPECT_EQ(findByName<QLineEdit>(*window, "addTestCase.description")->text(), "From a file");
    // One step was exported and the model ends with two, the same one extra as for steps appended
    // by hand.
    EXPECT_EQ(window->model().scriptSteps().size(), 2u);
    EXPECT_EQ(bed.desk.panelDirectories.directory(PanelPurpose::scriptImport, std::nullopt), folder);
}

TEST(AddTestCaseWindowTest, APipeOrAHugeFileIsRefusedWhileTheWindowGoesOnAnswering) {
    WindowBed bed;
    ASSERT_TRUE(bed.open());
    auto* window = bed.window();
    testing::showAtDefaultSize(*window);
    bed.finish();
    const auto pipe = bed.desk.home.path() / "pipe.json";
    // Opening a pipe for reading blocks until a writer comes, and none does here. An import that
    // opened the file before checking its kind would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const auto huge = bed.desk.home.path() / "huge.json";
    std::ofstream(huge).close();
    // 50 << 20 is 52,428,800 bytes, 50 MiB, well over the 4 MiB limit. resize_file needs an
    // existing file, so an empty one is created first.
    std::filesystem::resize_file(huge, 50 << 20);
    const std::pair<std::filesystem::path, QString> cases[] = {
        {pipe, "The file \"pipe.json\" is not a regular file."},
        {huge, "The file \"huge.json\" is larger than 4 MiB."},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file.filename().string());
        findByName<QPushButton>(*window, "addTestCase.import")->click();
        bed.desk.filePanels.answer(file);
        testing::processEvents();
        // Still the user's while the file is looked at: typing goes on.
        auto* title = findByName<QLineEdit>(*window, "addTestCase.title");
        QTest::keyClicks(title, "x");
        EXPECT_TRUE(title->text().endsWith("x"));
        bed.finish();
        // Nothing dismisses the box between the two rounds, so the second passes only if the box
        // found by name carries the newest message.
        auto* alert = window->findChild<QMessageBox*>("addTestCase.alert");
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->windowTitle(), "Import Failed");
        EXPECT_EQ(alert->text(), message);
    }
    // One "x" per round: a refused import leaves the typed title alone.
    EXPECT_EQ(findByName<QLineEdit>(*window, "addTestCase.title")->text(), "xx");
}

} // namespace
} // namespace kelvora::ui
