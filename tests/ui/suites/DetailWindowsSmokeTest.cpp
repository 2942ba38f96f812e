/*
 * Drives the real suite and plan detail widgets, the two suite sheets and the plan windows with
 * key presses, clicks and signals, looking widgets up by object name. The fixture wires suite
 * models to completions, which gathers the callbacks of started actions so that a test can answer
 * them later, and to runs, which logs started suites. Events are processed after a suite window is
 * shown, and closed windows are flushed before they are counted again, because both take effect
 * through the event queue. Only the last test opens a plan from the stores instead of passing
 * objects in.
 */
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/DetailWindows.h"
#include "ui/main/MainWindowTestSupport.h"
#include "ui/plans/TestPlanDetailView.h"
#include "ui/suites/AttachTestCasesToSuiteSheet.h"
#include "ui/suites/EditTestSuiteSheet.h"
#include "ui/suites/TestSuiteDetailView.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

// processEvents() alone does not deliver a deleteLater() made outside a running event loop, so the
// deferred deletions are sent explicitly, to all receivers. Without this a closed window could
// still be counted.
void dropDeleted() {
    testing::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// isVisible() is true only when the whole chain of parents is shown, so the window has to be shown
// first. An absent widget gives false as well, which lets a view either hide an action or not
// build it.
bool shown(QWidget& root, const char* name) {
    auto* w = findByName(root, name);
    return w && w->isVisible();
}

struct Completions {
    std::vector<ActionCompletion> pending;
    template <class... Args>
    DetailAction<Args...> action() {
        // The arguments are dropped and the completions kept in call order, so nothing is answered
        // until the test calls an entry of pending. The closure captures this and must not outlive
        // the object.
        return [this](Args..., ActionCompletion done) { pending.push_back(std::move(done)); };
    }
};

TestSuite draftSuite(const std::vector<TestCase>& cases, bool archived = false) {
    TestSuite s;
    s.id = Uuid::generate();
    s.name = "Checkout";
    s.suiteDescription = "Pays with a card";
    s.ownerID = "u1";
    s.isArchived = archived;
    s.createdAt = TimePoint{} + std::chrono::hours(24 * 20000);
    for (const auto& c : cases) s.caseIds.push_back(c.id);
    return s;
}

// Each call generates new ids, so a test that matches cases against a suite's caseIds keeps one
// result and uses it for both.
std::vector<TestCase> someCases() {
    std::vector<TestCase> cases;
    for (const char* title : {"Login", "Add to cart", "Pay"})
        cases.emplace_back(Uuid::generate(), title, "", std::nullopt, std::nullopt, "Shop", TimePoint{});
    return cases;
}

class DetailWindowsSmokeTest : public ::testing::Test, protected testing::MainWindowFixture {
protected:
    Completions completions;
    std::vector<TestSuite> runs;

    // The closures refer to the fixture, so windows built with them are kept in locals of the
    // test, which are destroyed before it.
    TestSuiteDetailModel::Actions suiteActions() {
        TestSuiteDetailModel::Actions a;
        a.promoteToReady = completions.action<const TestSuite&>();
        a.reorderCases = completions.action<const Uuid&, const std::vector<Uuid>&>();
        a.editCases = completions.action<const Uuid&, const std::vector<Uuid>&>();
        a.allCasesResolver = [] { return std::vector<TestCase>{}; };
        a.updateSuite = completions.action<const Uuid&, const std::string&, const std::string&>();
        a.runSuite = [this](const TestSuite& s) { runs.push_back(s); };
        return a;
    }

    // The view in a top-level window of the detail windows' size.
    std::unique_ptr<QWidget> suiteWindow(const TestSuite& suite, const std::vector<TestCase>& cases,
                                         TestSuiteDetailView** view) {
        // The returned pointer owns the window, and through the layout the view becomes its child.
        // The pointer handed back through view is therefore only borrowed and is valid while the
        // window lives.
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        *view = new TestSuiteDetailView(
            std::make_unique<TestSuiteDetailModel>(suite, cases, std::nullopt, std::string("u1"), suiteActions()),
            [w = window.get()](const std::string& name) { w->setWindowTitle(QString::fromStdString(name)); });
        layout->addWidget(*view);
        window->resize(DetailWindows::suiteSize);
        window->show();
        testing::processEvents();
        return window;
    }
};

TEST_F(DetailWindowsSmokeTest, OwnedDraftSuiteOffersItsActionsAndEscapeCloses) {
    TestSuiteDetailView* view = nullptr;
    auto window = suiteWindow(draftSuite(someCases()), someCases(), &view);
    EXPECT_TRUE(shown(*window, "testSuiteDetail.promote"));
    EXPECT_TRUE(shown(*window, "testSuiteDetail.editCases"));
    EXPECT_TRUE(shown(*window, "testSuiteDetail.run"));
    EXPECT_TRUE(shown(*window, "testSuiteDetail.edit"));
    EXPECT_TRUE(shown(*window, "testSuiteDetail.cases.reorderHint"));
    EXPECT_FALSE(shown(*window, "testSuiteDetail.error"));
    EXPECT_EQ(findByName<QLabel>(*window, "testSuiteDetail.caseCount")->text(), "3");
    EXPECT_EQ(findByName<QLabel>(*window, "testSuiteDetail.name")->textFormat(), Qt::PlainText);
    EXPECT_TRUE(testing::layoutProblems(*window).empty());
    // The key goes to the view, yet it is the enclosing window that must close, and nothing may be
    // run on the way.
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(runs.empty());
}

TEST_F(DetailWindowsSmokeTest, ArchivedSuiteOffersOnlyDismiss) {
    TestSuiteDetailView* view = nullptr;
    auto window = suiteWindow(draftSuite({}, true), {}, &view);
    EXPECT_TRUE(shown(*window, "detail.archivedTag"));
    EXPECT_TRUE(shown(*window, "testSuiteDetail.dismiss"));
    EXPECT_TRUE(shown(*window, "testSuiteDetail.empty"));
    for (const char* name : {"testSuiteDetail.promote", "testSuiteDetail.editCases", "testSuiteDetail.run",
                             "testSuiteDetail.edit", "testSuiteDetail.cases.reorderHint"})
        EXPECT_FALSE(shown(*window, name)) << name;
}

TEST_F(DetailWindowsSmokeTest, AFailedReorderRevertsAndShowsTheBanner) {
    const auto cases = someCases();
    TestSuiteDetailView* view = nullptr;
    auto window = suiteWindow(draftSuite(cases), cases, &view);
    ASSERT_TRUE(view->model().moveCases({2}, 0));
    auto* list = findByName<QListWidget>(*window, "testSuiteDetail.cases.list");
    ASSERT_NE(list, nullptr);
    // Rows carry the case id under UserRole, so the order is checked by identity and not by title.
    // The third case must be on top while the reorder is still unanswered.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString().toStdString(), cases[2].id.toString());
    ASSERT_EQ(completions.pending.size(), 1u);
    completions.pending[0](std::string("The server refused the order."));
    // The list is looked up again because the refresh after the failure may have replaced the
    // widget, which would leave the old pointer dangling.
    list = findByName<QListWidget>(*window, "testSuiteDetail.cases.list");
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toString().toStdString(), cases[0].id.toString());
    EXPECT_TRUE(shown(*window, "testSuiteDetail.error"));
    bool found = false;
    for (auto* label : findByName(*window, "testSuiteDetail.error")->findChildren<QLabel*>())
        found = found || label->text() == "The server refused the order.";
    EXPECT_TRUE(found);
}

TEST_F(DetailWindowsSmokeTest, EditSheetSavesOnlyATrimmedChange) {
    TestSuite suite = draftSuite({});
    std::vector<std::pair<std::string, std::string>> saved;
    EditTestSuiteSheet sheet(suite, [&](const std::string& n, const std::string& d) { saved.emplace_back(n, d); });
    sheet.resize(520, 360);
    sheet.show();
    auto* name = findByName<QLineEdit>(sheet, "editTestSuiteSheet.name");
    auto* description = findByName<QPlainTextEdit>(sheet, "editTestSuiteSheet.description");
    auto* save = findByName<QPushButton>(sheet, "editTestSuiteSheet.save");
    EXPECT_EQ(name->text(), "Checkout");
    EXPECT_FALSE(save->isEnabled());
    name->setText("  Checkout ");
    EXPECT_FALSE(save->isEnabled());
    // Return has to obey the same condition as the button, or it would save an unchanged suite.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(saved.empty());
    name->setText("  Checkout v2  ");
    description->setPlainText("Pays with a card\n");
    EXPECT_TRUE(save->isEnabled());
    QTest::keyClick(name, Qt::Key_Return);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0], (std::pair<std::string, std::string>{"Checkout v2", "Pays with a card"}));
    EXPECT_FALSE(sheet.isVisible());
}

TEST_F(DetailWindowsSmokeTest, AttachSheetAddsByClickAndSavesEveryId) {
    const auto cases = someCases();
    TestSuite suite = draftSuite({cases[0]});
    const auto hidden = Uuid::generate();
    // No case is supplied for this id. It is counted in the total of 2 but has no row, and must
    // still be in the saved list.
    suite.caseIds.push_back(hidden);
    std::vector<std::vector<Uuid>> saved;
    AttachTestCasesToSuiteSheet sheet(suite, cases, [&](const Uuid&, const std::vector<Uuid>& ids) { saved.push_back(ids); });
    sheet.show();
    auto* save = findByName<QPushButton>(sheet, "attachCases.save");
    EXPECT_FALSE(save->isEnabled());
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(findByName<QLabel>(sheet, "attachCases.total")->text(), "Selected: 2");
    auto* available = findByName<QListWidget>(sheet, "attachCases.available");
    ASSERT_EQ(available->count(), 2);
    Q_EMIT available->itemClicked(available->item(0));
    EXPECT_TRUE(save->isEnabled());
    save->click();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].size(), 3u);
    // The saved order is the first case, the hidden id, then the added case: new ids go to the end
    // and the hidden one keeps index 1.
    EXPECT_EQ(saved[0][1], hidden);
}

TEST_F(DetailWindowsSmokeTest, PlanWindowsAreOnePerPlanAndShowARunRefusal) {
    DetailWindows windows(context->windows());
    windows.setPlanContent([](const TestPlan& plan, const std::vector<TestSuite>& suites, PlanWindowHooks hooks) {
        // Aggregate fields are filled by position, so the hooks must follow the order promote,
        // reorder, run.
        TestPlanDetailModel::Actions actions{hooks.onPromoteToReady, hooks.onReorderSuites, hooks.onRunPlan};
        return new TestPlanDetailView(
            std::make_unique<TestPlanDetailModel>(plan, suites, std::nullopt, hooks.currentUserID, std::move(actions)));
    });
    TestPlan plan;
    plan.id = Uuid::generate();
    plan.name = "Release";
    TestPlan other = plan;
    other.id = Uuid::generate();
    PlanWindowHooks hooks;
    // The refusal arrives inside the click itself, so the banner can be checked without waiting.
    hooks.onRunPlan = [](const TestPlan&, ActionCompletion done) {
        done(std::string("This test plan has no suites attached."));
    };
    QWidget* first = windows.openPlan(plan, {}, hooks);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), "Test Plan — Release");
    EXPECT_EQ(first->size(), QSize(520, 600));
    EXPECT_EQ(first->minimumSize(), QSize(420, 480));
    // A second open returns the existing window, and the empty hooks passed here do not replace
    // its own: the run below still reaches the first hook.
    EXPECT_EQ(windows.openPlan(plan, {}, {}), first);
    QWidget* second = windows.openPlan(other, {}, hooks);
    EXPECT_NE(second, first);
    EXPECT_EQ(context->windows().count(DetailWindows::planKind), 2);

    EXPECT_TRUE(shown(*first, "testPlanDetail.empty"));
    findByName<QPushButton>(*first, "testPlanDetail.run")->click();
    EXPECT_TRUE(shown(*first, "testPlanDetail.error"));
    EXPECT_FALSE(shown(*second, "testPlanDetail.error"));

    first->close();
    dropDeleted();
    EXPECT_EQ(context->windows().count(DetailWindows::planKind), 1);
    EXPECT_NE(context->windows().find(DetailWindows::planKind, other.id.toString()), nullptr);
    context->windows().closeAll(DetailWindows::planKind);
    dropDeleted();
}

TEST_F(DetailWindowsSmokeTest, APlanIsOpenedFromTheStoreWithItsLiveSuites) {
    TestSuite live = draftSuite({});
    TestSuite archived = draftSuite({}, true);
    testSuites.insert(live);
    testSuites.insert(archived);
    TestPlan plan;
    plan.id = Uuid::generate();
    plan.name = "Release";
    // The archived suite comes first in the plan and is stored as well, so its absence from the
    // result is due to its archive flag alone.
    plan.suiteIds = {archived.id, live.id};
    testPlans.insert(plan);
    auto model = makeModel();
    std::vector<std::vector<TestSuite>> opened;
    QObject::connect(model.get(), &ContentViewModel::planDetailRequested,
                     [&](const TestPlan&, const std::vector<TestSuite>& suites) { opened.push_back(suites); });
    model->openPlanDetail(Uuid::generate()); // not stored: nothing opens
    model->openPlanDetail(plan.id);
    ASSERT_EQ(opened.size(), 1u);
    ASSERT_EQ(opened[0].size(), 1u);
    EXPECT_EQ(opened[0][0].id, live.id);
}

} // namespace
} // namespace kelvora::ui
