/*
 * Checks the detail view of a test case in two layers. The first tests build a TestCaseDetailModel
 * directly and cover its decisions: which actions are offered, file names, arrangement by width
 * and unreadable scripts. The later ones open real windows through a DetailBed, which ties each
 * window to the bed's list model and records the actions it triggers. To change a case under an
 * open window, a test saves it to `cases` and calls load(); the window then shows the new record.
 * Time, clipboard, file panels and the file revealer are fakes of the bed's desk, so their effects
 * can be read back or moved along by hand.
 */
#include <chrono>

#include <gtest/gtest.h>

#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "catalog/TestCaseJSONExport.h"
#include "support/FileUtil.h"
#include "ui/UiTestSupport.h"
#include "ui/testcases/AddTestCaseViewModel.h"
#include "ui/testcases/AddTestCaseWindow.h"
#include "ui/testcases/TestCaseDetailWindow.h"
#include "ui/testcases/TestCasesTestSupport.h"

namespace kelvora::ui {
namespace {

// A case that passes the checks for promotion and archiving: owned by "me", not archived, with an
// application and one readable step. Tests change one property at a time from here. Each call
// makes a new id, so two calls are two different cases.
TestCase detailCase(const std::string& owner = "me") {
    TestCase c(Uuid::generate(), "Checkout", "Pays with a card", std::nullopt, Uuid::generate(), "Shop",
               Clock::system().now());
    c.ownerID = owner;
    ScriptStep step(BrickType::findLabel, 0);
    step.targetText = "Pay";
    c.testScript = ScriptStep::encodeSteps({step});
    return c;
}

// Fills in all the callbacks, because an action without one is not offered. With `calls` given,
// each use appends its name there, and the vector must outlive whatever holds the actions; with
// null the callbacks do nothing.
TestCaseDetailModel::Actions everyAction(std::vector<std::string>* calls = nullptr) {
    const auto record = [calls](const char* name) {
        return [calls, name](const TestCase&) {
            if (calls) calls->push_back(name);
        };
    };
    return {record("promote"), record("archive"), record("unarchive"), record("delete"), [](const Uuid&) {}};
}

TEST(TestCaseDetailTest, PromotionIsOfferedOnlyToTheOwnerOfAnActiveDraft) {
    struct Case {
        const char* name;
        std::function<void(TestCase&)> change;
        std::optional<std::string> user;
        bool withAction;
        bool offered;
    };
    // The first row is the case where promotion is offered, and each later row breaks one
    // condition. In "empty user" owner and user are equal, both being empty, yet the action must
    // stay hidden: an empty id does not count as ownership.
    const Case table[] = {
        {"own draft", [](TestCase&) {}, "me", true, true},
        {"ready", [](TestCase& c) { c.statusRaw = "ready"; }, "me", true, false},
        {"archived", [](TestCase& c) { c.isArchived = true; }, "me", true, false},
        {"another owner", [](TestCase& c) { c.ownerID = "you"; }, "me", true, false},
        {"no owner", [](TestCase& c) { c.ownerID.reset(); }, "me", true, false},
        {"empty user", [](TestCase& c) { c.ownerID = ""; }, "", true, false},
        {"no callback", [](TestCase&) {}, "me", false, false},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        auto testCase = detailCase();
        c.change(testCase);
        auto actions = everyAction();
        // Assigning {} leaves an empty callback, the state the model has to recognise as "not
        // available".
        if (!c.withAction) actions.onPromoteToReady = {};
        TestCaseDetailModel model(testCase, c.user, actions);
        EXPECT_EQ(model.canPromote(), c.offered);
    }
}

TEST(TestCaseDetailTest, TheLifecycleButtonFollowsArchiveAndApplication) {
    using L = TestCaseDetailModel::Lifecycle;
    auto active = detailCase();
    auto archived = detailCase();
    archived.isArchived = true;
    auto broken = detailCase();
    // A case without an application counts as broken, and deletion takes the place of archiving.
    broken.applicationId.reset();
    const std::pair<TestCase, L> table[] = {{active, L::archive}, {archived, L::unarchive}, {broken, L::deleteBroken}};
    for (const auto& [testCase, expected] : table) {
        EXPECT_EQ(TestCaseDetailModel(testCase, "me", everyAction()).lifecycle(), expected);
        EXPECT_EQ(TestCaseDetailModel(testCase, "me", {}).lifecycle(), L::none) << "no callback, no button";
    }
}

TEST(TestCaseDetailTest, ExportFileNamesAndTheArrangementsByWidth) {
    // The three rows cover replacing, trimming and falling back. "/" and ":" each become "-";
    // outer whitespace goes while the space inside "My case" stays; a title of blanks alone leaves
    // nothing, so a fixed name is used.
    const std::pair<const char*, const char*> names[] = {
        {"a/b:c", "a-b-c.json"}, {" My case \n", "My case.json"}, {" \t ", "test-case.json"}};
    for (const auto& [title, file] : names) EXPECT_EQ(TestCaseDetailModel::suggestedFileName(title), file) << title;
    using A = TestCaseDetailModel::Arrangement;
    // The arguments are the width, then the least width for wide and for medium. 700 reaches 600,
    // 599 misses it but reaches 400, and 399 misses both.
    EXPECT_EQ(TestCaseDetailModel::arrangementFor(700, 600, 400), A::wide);
    EXPECT_EQ(TestCaseDetailModel::arrangementFor(599, 600, 400), A::medium);
    EXPECT_EQ(TestCaseDetailModel::arrangementFor(399, 600, 400), A::narrow);
}

TEST(TestCaseDetailTest, AnUnreadableScriptShowsOnePreflightRowAndNoExport) {
    auto testCase = detailCase();
    // JSON that breaks off in the middle, so decoding fails as a whole.
    testCase.testScript = "[{";
    TestCaseDetailModel model(testCase, "me", {});
    ASSERT_EQ(model.stepCount(), 1);
    EXPECT_EQ(model.previewSteps()[0].brickType, BrickType::preflight);
    EXPECT_FALSE(model.canExport());
    EXPECT_TRUE(model.unreadableReason());

    TestCaseDetailModel readable(detailCase(), "me", {});
    EXPECT_EQ(readable.stepCount(), 2) << "a preflight step in front of the stored one";
    EXPECT_TRUE(readable.canExport());
    // detailCase() makes another case with a new id here. The documents can still be equal because
    // the export takes just title, description and steps.
    EXPECT_EQ(readable.exportDocument(), exportTestCaseJSON("Checkout", "Pays with a card",
                                                            ScriptStep::decodeSteps(detailCase().testScript).steps));
}

// A detail window over the list bed.
struct DetailBed : testing::TestCaseListBed {
    // Runs before `calls` and `editModels` are destroyed and before the base's members go. Open
    // windows hold a pointer to `calls` and a factory that captures the bed, so they have to be
    // closed first.
    ~DetailBed() {
        desk.context.windows().closeAll();
        testing::processEvents();
    }
    std::vector<std::string> calls;
    int editModels = 0;

    // Opens the window for a case as user "me", or gets back the one already open for it. Events
    // are processed before returning, so the widgets can be inspected at once.
    TestCaseDetailContent* open(const TestCase& testCase) {
        TestCaseDetailOptions options;
        options.currentUserID = "me";
        options.actions = everyAction(&calls);
        // Connects the window to the list model; through it a later load() reaches the open
        // window.
        options.list = &model;
        // The case is captured by value, since the factory may run long after the caller's
        // variable has changed or gone. The counter tells whether an editor was really built.
        options.editViewModelFactory = [this, testCase] {
            ++editModels;
            return AddTestCaseViewModel::forEdit(
                testCase, [](const Uuid&, const std::string&, const std::string&, const std::optional<std::string>&) {},
                [] { return std::vector<TestedApplication>{}; }, {}, desk.executor);
        };
        auto* window = TestCaseDetailWindow::open(desk.context, testCase, std::move(options));
        testing::processEvents();
        return qobject_cast<TestCaseDetailContent*>(window);
    }
};

TEST(TestCaseDetailTest, OneWindowPerCaseWithItsTitleFixedAtOpening) {
    DetailBed bed;
    // The generated id is the case's application. Without that argument the case is broken and
    // would offer deletion instead of archiving.
    const auto stored = bed.addCase("Checkout", 0, Uuid::generate());
    auto* window = bed.open(stored);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Test Case — Checkout");
    EXPECT_EQ(window->size(), TestCaseDetailWindow::size);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(testing::layoutProblems(*window).empty());
    for (const char* name : {"testCaseDetail.archive.button", "testCaseDetail.dismiss.button",
                             "testCaseDetail.edit.button", "testCaseDetail.runTest.button"})
        EXPECT_TRUE(testing::findByName<QToolButton>(*window, name)->isVisible()) << name;
    // The button exists but is hidden, so the lookup succeeds and visibility is what has to be
    // tested.
    EXPECT_FALSE(testing::findByName<QToolButton>(*window, "testCaseDetail.promote.button")->isVisible())
        << "a case without an owner";
    EXPECT_EQ(bed.open(stored), window) << "a second open raises the first";
    EXPECT_EQ(bed.desk.context.windows().count(TestCaseDetailWindow::windowKind), 1);

    // Records are values: the window reads its case again after a reload.
    auto renamed = stored;
    renamed.title = "Checkout v2";
    renamed.isArchived = true;
    bed.cases.save(renamed);
    // Saving alone changes only the store; load() is what makes the list, and with it the window,
    // take up the new record.
    bed.load();
    EXPECT_EQ(testing::findByName<QLabel>(*window, "testCaseDetail.title")->text(), "Checkout v2");
    EXPECT_EQ(window->windowTitle(), "Test Case — Checkout");
    EXPECT_TRUE(testing::findByName<QToolButton>(*window, "testCaseDetail.unarchive.button"));
    EXPECT_TRUE(testing::findByName(*window, "testCaseDetail.archived")->isVisible());
}

TEST(TestCaseDetailTest, ThePreviewListsTheStepsBehindAPreflightRow) {
    DetailBed bed;
    auto testCase = bed.addCase("Checkout", 0, Uuid::generate());
    ScriptStep pay(BrickType::findLabel, 0);
    pay.targetText = "Pay";
    ScriptStep tap(BrickType::tapButton, 1);
    tap.targetText = "Confirm";
    tap.failurePolicy = FailurePolicy::ignore;
    tap.retryCount = 3;
    testCase.testScript = ScriptStep::encodeSteps({pay, tap});
    bed.cases.save(testCase);
    auto* window = bed.open(testCase);
    auto* preview = window->preview();
    // The preflight row plus the two stored steps. Row 0 is the preflight, so the first stored
    // step is read at row 1 below.
    ASSERT_EQ(preview->model()->rowCount(), 3);
    EXPECT_EQ(preview->model()->index(1, 0).data(Qt::AccessibleTextRole).toString().toStdString(),
              displayName(BrickType::findLabel));
    EXPECT_EQ(testing::findByName<QLabel>(*window, "testCaseDetail.steps")->text(), "3");
    EXPECT_TRUE(testing::findByName<QToolButton>(*window, "testCaseDetail.export")->isEnabled());

    // An unreadable script: one preflight row, "Steps" 1, no export.
    testCase.testScript = "[{";
    bed.cases.save(testCase);
    bed.load();
    // `preview` was fetched before the reload and is still used: the window refreshes its widgets
    // in place and does not replace them. The same holds for `reason` further down.
    EXPECT_EQ(preview->model()->rowCount(), 1);
    EXPECT_EQ(testing::findByName<QLabel>(*window, "testCaseDetail.steps")->text(), "1");
    EXPECT_FALSE(testing::findByName<QToolButton>(*window, "testCaseDetail.export")->isEnabled());
    EXPECT_TRUE(preview->toolTip().contains("cannot be read"));
    // Said in the window, not only in the tooltip.
    auto* reason = testing::findByName<QLabel>(*window, "testCaseDetail.unreadable");
    ASSERT_NE(reason, nullptr);
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(reason->text().startsWith("The stored script cannot be read: "));

    // An empty list is a readable script with no steps, unlike the broken text before it, so the
    // message has to disappear.
    testCase.testScript = "[]";
    bed.cases.save(testCase);
    bed.load();
    EXPECT_FALSE(reason->isVisible());
}

TEST(TestCaseDetailTest, DeletingABrokenCaseAsksThenClosesTheWindow) {
    DetailBed bed;
    // No application id is passed, which makes the case broken and brings up the delete button.
    const auto broken = bed.addCase("Broken", 0);
    auto* window = bed.open(broken);
    auto* button = testing::findByName<QToolButton>(*window, "testCaseDetail.delete.button");
    ASSERT_TRUE(button);
    button->click();
    auto* alert = window->findChild<QMessageBox*>("testCaseDetail.alert");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), "Delete broken test case?");
    EXPECT_TRUE(bed.calls.empty()) << "nothing before the confirmation";
    testing::findByName<QPushButton>(*alert, "testCaseDetail.alert.confirm")->click();
    testing::processEvents();
    EXPECT_EQ(bed.calls, std::vector<std::string>{"delete"});
    // Windows are registered by kind and case id. The lookup avoids touching `window`, which may
    // be destroyed by now.
    EXPECT_EQ(bed.desk.context.windows().find(TestCaseDetailWindow::windowKind, broken.id.toString()), nullptr);
}

TEST(TestCaseDetailTest, EditClosesTheWindowOnlyWhenTheEditorOpensForIt) {
    DetailBed bed;
    const auto stored = bed.addCase("Checkout", 0, Uuid::generate());
    // Another editor is open: the detail window stays.
    ASSERT_TRUE(AddTestCaseWindow::open(bed.desk.context,
                                        [&] {
                                            return AddTestCaseViewModel::forCreate(
                                                {}, [] { return std::vector<TestedApplication>{}; }, {},
                                                bed.desk.executor);
                                        },
                                        {}, nullptr));
    auto* window = bed.open(stored);
    // The create editor already occupies the single editor window, so the request only raises that
    // one. The edit factory is not called, and the detail window must not close for an editor that
    // is not its own.
    window->openEditor();
    testing::processEvents();
    EXPECT_EQ(bed.editModels, 0);
    EXPECT_TRUE(bed.desk.context.windows().find(TestCaseDetailWindow::windowKind, stored.id.toString()));

    // Nothing was typed into this editor, so it closes without the question about unsaved input
    // and makes room for the next one.
    AddTestCaseWindow::current(bed.desk.context)->close();
    QPointer<QWidget> detail(window);
    window->openEditor();
    testing::processEvents();
    EXPECT_EQ(bed.editModels, 1);
    // A null QPointer means the widget was destroyed, which is more than being hidden.
    EXPECT_TRUE(detail.isNull()) << "closed for the editor that opened";
}

TEST(TestCaseDetailTest, EachCopyRestartsTheCapsule) {
    DetailBed bed;
    auto* window = bed.open(bed.addCase("Checkout", 0, Uuid::generate()));
    auto* capsule = testing::findByName<QLabel>(*window, "testCaseDetail.copied");
    window->copyToPasteboard("Checkout");
    EXPECT_TRUE(capsule->isVisible());
    // The clock moves only by advance(). The copies happen at 0 s and 1 s, and the next check is
    // at 2 s: past 1.5 s, when the first copy's time would end, but before 2.5 s, when the
    // second's does. The last 500 ms reach exactly 2.5 s.
    bed.desk.clock.advance(std::chrono::seconds(1));
    window->copyToPasteboard("Pays with a card");
    bed.desk.clock.advance(std::chrono::seconds(1));
    testing::processEvents();
    EXPECT_TRUE(capsule->isVisible()) << "1.5 s after the last copy, not the first";
    bed.desk.clock.advance(std::chrono::milliseconds(500));
    testing::processEvents();
    EXPECT_FALSE(capsule->isVisible());
    EXPECT_EQ(bed.desk.clipboard.copied, (std::vector<std::string>{"Checkout", "Pays with a card"}));
}

TEST(TestCaseDetailTest, NarrowingSwitchesTheActionBar) {
    DetailBed bed;
    auto testCase = bed.addCase("Checkout", 0, Uuid::generate());
    // With "me" as owner the promote action is offered as well, so the bar is measured with that
    // button in it.
    testCase.ownerID = "me";
    bed.cases.save(testCase);
    auto* window = bed.open(testCase);
    // Lifts the window's own minimum size, which could otherwise stop resize() short of the narrow
    // widths.
    window->setMinimumSize(0, 0);
    using A = TestCaseDetailModel::Arrangement;
    std::vector<A> seen;
    window->resize(1400, 600);
    testing::processEvents();
    // The limits are asked of the window instead of being written down as numbers, and are read
    // after it has been laid out at a generous width.
    const int wide = window->wideWidth();
    const int medium = window->mediumWidth();
    ASSERT_GT(wide, medium);
    // Tests both edges: exactly `wide` is still wide, one pixel less is medium, and one below
    // `medium` is narrow. The assertion above guarantees that wide - 1 does not fall under the
    // medium limit.
    for (const int width : {wide, wide - 1, medium - 1}) {
        window->resize(width, 600);
        testing::processEvents();
        ASSERT_EQ(window->width(), width) << "the window may be made this narrow";
        seen.push_back(window->arrangement());
    }
    EXPECT_EQ(seen, (std::vector<A>{A::wide, A::medium, A::narrow}));
    EXPECT_EQ(testing::findByName<QToolButton>(*window, "testCaseDetail.edit.button")->toolButtonStyle(),
              Qt::ToolButtonIconOnly);
}

TEST(TestCaseDetailTest, ExportWritesTheDocumentUnderTheSuggestedNameAndRevealsIt) {
    DetailBed bed;
    auto testCase = bed.addCase("a/b:c", 0, Uuid::generate());
    ScriptStep step(BrickType::findLabel, 0);
    step.targetText = "Pay";
    testCase.testScript = ScriptStep::encodeSteps({step});
    bed.cases.save(testCase);
    auto* window = bed.open(testCase);
    window->exportTestCase();
    ASSERT_EQ(bed.desk.filePanels.open.size(), 1u);
    EXPECT_EQ(bed.desk.filePanels.open.front().request.suggestedName, "a-b-c.json");
    const auto folder = bed.desk.home.path() / "exports";
    // The folder has to exist before the panel is answered, because writing a file does not create
    // its parent directories.
    std::filesystem::create_directories(folder);
    bed.desk.filePanels.answer(folder / "a-b-c.json");
    // The file is read straight after the answer with no events processed, so it must be written
    // by the time answer() returns.
    EXPECT_EQ(readFile(folder / "a-b-c.json"), exportTestCaseJSON("a/b:c", "", {step}));
    EXPECT_EQ(bed.desk.fileRevealer.revealed.size(), 1u);
    // The export folder is remembered per application, so it is looked up with the id of the
    // case's application.
    EXPECT_EQ(bed.desk.panelDirectories.directory(PanelPurpose::scriptExport, testCase.applicationId), folder);
}

} // namespace
} // namespace kelvora::ui
