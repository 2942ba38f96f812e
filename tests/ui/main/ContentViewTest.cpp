/*
 * Builds the real ContentView on a ViewModelFactory and the fixture's services, drives it with
 * clicks, keys and launcher requests, and reads the result from widgets found by object name.
 * Tests that depend on the workspace call appear() and wait until it is ready, since the detail
 * area stays hidden while the ownership check has failed. Page and sheet builders in
 * factory->screens() can be replaced to observe when the view builds a screen. Detail windows live
 * in the context's registry, outside the view, so tests that open them close them and flush their
 * deletion before the fixture goes.
 */
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include "backend/UpdateAvailabilityCoordinator.h"
#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/app/ViewModelFactory.h"
#include "ui/main/ContentView.h"
#include "ui/main/ContentViewModel.h"
#include "ui/main/MainMenuBar.h"
#include "ui/main/MainWindowTestSupport.h"
#include "ui/main/SidebarView.h"
#include "ui/main/TestCaseDetailHost.h"
#include "ui/suites/TeamListScreen.h"
#include "ui/suites/TestSuiteDetailModel.h"
#include "ui/suites/TestSuiteDetailView.h"

namespace kelvora::ui {
namespace {

using testing::findByName;
using testing::MainWindowFixture;

// An update feed that never answers by itself: the test tells the coordinator what it found.
class SilentUpdater final : public Updater {
public:
    // Returning noUpdate at once needs no use of the stop token. The type still matters: with
    // NullUpdater the factory has no update coordinator at all, and the smoke test needs one to
    // report an update to.
    UpdateCheckOutcome probe(std::stop_token) override { return {UpdateCheckOutcome::Kind::noUpdate, {}, {}}; }
};

class ContentViewTest : public ::testing::Test, protected MainWindowFixture {
protected:
    // Tests that do not care about updates pass nullptr. Each test declares the factory before the
    // view or window built on it, so the factory is destroyed after them.
    std::unique_ptr<ViewModelFactory> makeFactory(std::shared_ptr<Updater> updater) {
        return std::make_unique<ViewModelFactory>(*context, workspace, localRuntime(), std::move(updater));
    }
    // The values are matched by position, so their order must follow WindowLaunchers. They are the
    // fixture's own launchers, which is how a test's open() call reaches the view.
    WindowLaunchers launchers() { return {newTestSession, openSuite, openTestCase, openTestFile}; }
};

TEST_F(ContentViewTest, SmokeMainWindowAtItsDefaultSize) {
    auto factory = makeFactory(std::make_shared<SilentUpdater>());
    QMainWindow window;
    // The window takes ownership of its central widget and menu bar, so neither is deleted here.
    auto* content = new ContentView(*factory, session(), launchers());
    window.setCentralWidget(content);
    window.setMenuBar(new MainMenuBar(*factory, &window));
    window.resize(1361, 760);
    window.show();
    content->appear();
    ASSERT_TRUE(testing::waitFor([&] { return content->model().workspaceState() == WorkspaceState::ready; }));
    testing::processEvents();

    EXPECT_EQ(content->objectName(), "ContentView");
    for (const auto item : allCases<SidebarItem>()) {
        SCOPED_TRACE(std::string(toRaw(item)));
        // The row name is the prefix plus the item's raw name, such as "sidebar.row.testSuites".
        // Only data() is handed to fromUtf8, so the raw name has to be null-terminated.
        auto* row = findByName<QPushButton>(window, QStringLiteral("sidebar.row.") + QString::fromUtf8(toRaw(item).data()));
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->isVisible());
        row->click();
        EXPECT_EQ(content->model().selectedItem(), item);
        ASSERT_NE(content->page(item), nullptr);
        EXPECT_TRUE(content->page(item)->isVisible());
    }
    EXPECT_EQ(findByName<QLabel>(window, "app.mode.label")->text(), "Mode: Local");
    EXPECT_EQ(findByName<QLabel>(window, "app.configuration.label")->text(), "Config: shared.local");
    EXPECT_TRUE(findByName<QPushButton>(window, "sidebar.runTest.button")->isEnabled());
    EXPECT_TRUE(findByName<QPushButton>(window, "sidebar.feedback.button")->isEnabled());
    EXPECT_EQ(content->sidebar().width(), SidebarView::columnWidth);

    // Banner and offline row follow the monitors.
    auto* banner = findByName(window, "backendAvailabilityBanner.retry");
    // The retry button stands in for the whole banner: a child widget counts as visible only while
    // its ancestors are shown too.
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->isVisible());
    // A 503 from the server is enough to bring the banner up, and one successful contact takes it
    // down. Both changes are waited for, as they need not reach the widget within the call.
    availability->noteServerStatus(503, std::nullopt);
    ASSERT_TRUE(testing::waitFor([&] { return banner->isVisible(); }));
    availability->noteBackendReachable();
    ASSERT_TRUE(testing::waitFor([&] { return !banner->isVisible(); }));

    auto* offline = findByName(window, "sidebar.offline");
    ASSERT_NE(offline, nullptr);
    EXPECT_FALSE(offline->isVisible());
    // The monitor is started before any path is fed in. A path built with false shows the offline
    // row, and one built with true hides it again.
    network->start();
    (*reportPath)(NetworkPath{false});
    ASSERT_TRUE(testing::waitFor([&] { return offline->isVisible(); }));
    (*reportPath)(NetworkPath{true});
    ASSERT_TRUE(testing::waitFor([&] { return !offline->isVisible(); }));

    // The update card shows while an update is offered.
    auto* card = findByName<QPushButton>(window, "sidebar.updateCard");
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->isVisible());
    // The coordinator is told directly that version 2.4 was found, bypassing the updater. The card
    // must then name the version in its text and, in brackets, in its tooltip.
    factory->updateCoordinator()->didFindValidUpdate({"2.4", std::nullopt});
    ASSERT_TRUE(testing::waitFor([&] { return card->isVisible(); }));
    EXPECT_TRUE(card->text().contains("2.4"));
    EXPECT_TRUE(card->toolTip().contains("(2.4)"));

    EXPECT_TRUE(testing::layoutProblems(window).empty());
    // The window cannot shrink below its content's minimum.
    EXPECT_EQ(content->minimumSize(), QSize(1024, 560));
    // Together with the upper limits below, this pins the width at exactly 1024, while the height
    // may lie between 560 and 640. The 80 pixels of slack leave room for the menu bar, which the
    // window adds to the content's own minimum.
    EXPECT_GE(window.minimumSizeHint().width(), 1024);
    EXPECT_GE(window.minimumSizeHint().height(), 560);
    EXPECT_LE(window.minimumSizeHint().width(), 1024);
    EXPECT_LE(window.minimumSizeHint().height(), 640);

    // At its smallest every page still fits: nothing outside the window, no button text cut.
    window.resize(window.minimumSizeHint());
    testing::processEvents();
    for (const auto item : allCases<SidebarItem>()) {
        auto* row = findByName<QPushButton>(window, QStringLiteral("sidebar.row.") + QString::fromUtf8(toRaw(item).data()));
        // The first loop already failed the test for a missing row, so this one just avoids a null
        // click.
        if (!row) continue;
        SCOPED_TRACE(std::string(toRaw(item)));
        row->click();
        testing::processEvents();
        // Each problem is added as its own failure, so one run lists them all, labelled with the
        // page by the trace above.
        for (const auto& problem : testing::layoutProblems(window)) ADD_FAILURE() << problem;
    }

    // Destroying the model does not stop sync or the network monitor, so the teardown is requested
    // explicitly while the window still exists.
    content->disappear();
}

// A Test Cases page that records the detail windows asked of it.
class RecordingCasesPage final : public QWidget, public TestCaseDetailHost {
public:
    // The page keeps a reference to the caller's vector, so the vector must outlive it. The test
    // below declares `opened` before the view that owns the page.
    explicit RecordingCasesPage(std::vector<std::string>& opened, QWidget* parent) : QWidget(parent), opened_(opened) {}
    void openTestCaseDetail(const TestCase& testCase) override { opened_.push_back(testCase.title); }

private:
    std::vector<std::string>& opened_;
};

TEST_F(ContentViewTest, ACaseOpenedByIdGetsTheTestCasesPagesWindowEvenBeforeThePageWasShown) {
    TestCase testCase;
    testCase.id = Uuid::generate();
    testCase.title = "Checkout";
    testCases.insert(testCase);
    auto factory = makeFactory(nullptr);
    std::vector<std::string> opened;
    int built = 0;
    // The builder is replaced before the view is created and counts its runs, which shows when the
    // page is built and that it is built once.
    factory->screens().pages[SidebarItem::testCases] = [&](ContentViewModel&, QWidget* parent) -> QWidget* {
        ++built;
        return new RecordingCasesPage(opened, parent);
    };
    ContentView content(*factory, session(), launchers());
    testing::showAtDefaultSize(content);
    content.appear();
    ASSERT_TRUE(testing::waitFor([&] { return content.model().workspaceState() == WorkspaceState::ready; }));
    // Remembered so the test can show that opening a case leaves the sidebar selection alone,
    // although the request goes through another page.
    const auto shownItem = content.model().selectedItem();

    openTestCase.open(testCase.id);
    // The same id is opened twice on purpose. Both requests must arrive, giving two titles, while
    // the second reuses the page built for the first and leaves `built` at 1.
    openTestCase.open(testCase.id);
    EXPECT_EQ(opened, (std::vector<std::string>{"Checkout", "Checkout"}));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(content.model().selectedItem(), shownItem); // the page opened the window, not itself
    content.disappear();
}

TEST_F(ContentViewTest, APageWhoseFactoryBuiltNothingIsBuiltOnTheNextVisit) {
    auto factory = makeFactory(nullptr);
    bool ready = false;
    factory->screens().pages[SidebarItem::presets] = [&](ContentViewModel&, QWidget* parent) -> QWidget* {
        // A builder may answer null. The view then shows a page of its own, so page() is still
        // non-null, but it must not treat that page as final.
        if (!ready) return nullptr;
        auto* page = new QWidget(parent);
        page->setObjectName("presets.real");
        return page;
    };
    ContentView content(*factory, session(), launchers());
    testing::showAtDefaultSize(content);
    content.sidebar().row(SidebarItem::presets)->click();
    ASSERT_NE(content.page(SidebarItem::presets), nullptr);
    EXPECT_NE(content.page(SidebarItem::presets)->objectName(), "presets.real");

    ready = true;
    // Going to bricks and back makes a new visit to presets, and that visit asks the builder
    // again. Now it returns the real page, which must replace the earlier one and be the visible
    // one.
    content.sidebar().row(SidebarItem::bricks)->click();
    content.sidebar().row(SidebarItem::presets)->click();
    ASSERT_NE(content.page(SidebarItem::presets), nullptr);
    EXPECT_EQ(content.page(SidebarItem::presets)->objectName(), "presets.real");
    EXPECT_TRUE(content.page(SidebarItem::presets)->isVisible());
}

TEST_F(ContentViewTest, NoUpdateCardWithoutAnUpdateFeed) {
    auto factory = makeFactory(std::make_shared<NullUpdater>());
    EXPECT_EQ(factory->updateCoordinator(), nullptr);
    ContentView content(*factory, session(), launchers());
    testing::showAtDefaultSize(content);
    // The card widget exists even without a coordinator and is merely hidden, so the lookup result
    // can be used directly.
    EXPECT_FALSE(findByName<QPushButton>(content, "sidebar.updateCard")->isVisible());
}

TEST_F(ContentViewTest, SidebarRowsFollowTheKeyboard) {
    auto factory = makeFactory(nullptr);
    ContentView content(*factory, session(), launchers());
    testing::showAtDefaultSize(content);
    auto* first = content.sidebar().row(SidebarItem::testSessions);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Down);
    // Each key is sent to whichever widget has focus, because the key before it moved the focus.
    // The path is testSessions, testCases, testSuites, then back up to testCases, where Return
    // selects.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), content.sidebar().row(SidebarItem::testSuites));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(content.model().selectedItem(), SidebarItem::testCases);
    EXPECT_TRUE(content.sidebar().row(SidebarItem::testCases)->isChecked());
    // Selecting a row must also uncheck the one that was checked before, so that a single row is
    // marked.
    EXPECT_FALSE(first->isChecked());

    // The plans row follows the suites row.
    auto* suites = content.sidebar().row(SidebarItem::testSuites);
    suites->setFocus();
    QTest::keyClick(suites, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), content.sidebar().row(SidebarItem::testPlans));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(content.model().selectedItem(), SidebarItem::testPlans);
}

TEST_F(ContentViewTest, TheTestPlansRowOpensThePlansListAndAPlansDetail) {
    TestPlan plan;
    plan.id = Uuid::generate();
    plan.name = "Release";
    testPlans.insert(plan);
    auto factory = makeFactory(nullptr);
    ContentView content(*factory, session(), launchers());
    testing::showAtDefaultSize(content);
    content.appear();
    ASSERT_TRUE(testing::waitFor([&] { return content.model().workspaceState() == WorkspaceState::ready; }));

    content.sidebar().row(SidebarItem::testPlans)->click();
    auto* screen = dynamic_cast<TeamListScreen*>(content.page(SidebarItem::testPlans));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isVisible());
    // The rows may load after the page is shown. The test waits for exactly one, as index(0, 0)
    // below is valid only once that row exists.
    ASSERT_TRUE(testing::waitFor([&] { return screen->rows().items().size() == 1; }));
    // The table's signal is emitted directly instead of simulating a mouse click, so the test does
    // not depend on where the row is drawn.
    Q_EMIT screen->table()->clicked(screen->table()->model()->index(0, 0));
    QWidget* window = context->windows().find(DetailWindows::planKind, plan.id.toString());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Test Plan — Release");
    context->windows().closeAll(DetailWindows::planKind);
    // Closed windows are deleted through a deferred event, and this call forces it to run now.
    // Otherwise the old window could still be around when the same plan id is opened and looked up
    // again below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The window names the owner as the list does.
    content.model().openPlanDetail(plan.id, std::string("Ada Lovelace"));
    window = context->windows().find(DetailWindows::planKind, plan.id.toString());
    ASSERT_NE(window, nullptr);
    auto* owner = window->findChild<QLabel*>("testPlanDetail.owner");
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->text(), "Ada Lovelace");
    context->windows().closeAll(DetailWindows::planKind);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // before the registry goes
    content.disappear();
}

TEST_F(ContentViewTest, ASuitePromotedInItsWindowIsListedAsReady) {
    TestSuite suite;
    suite.id = Uuid::generate();
    suite.name = "Checkout";
    suite.ownerID = session().user.id;
    testSuites.insert(suite);
    // The promotion announces nothing: the list learns of it from its window.
    workspace.catalog.promoteTestSuite = [&](const TestSuite& promoted) {
        // The stored copy differs from the promoted suite in its status alone. The hook is set
        // before the workspace is handed to the factory.
        auto ready = promoted;
        ready.status = TestEntityStatus::ready;
        testSuites.update(ready);
    };
    auto factory = makeFactory(nullptr);
    ContentView content(*factory, session(), launchers());
    testing::showAtDefaultSize(content);
    content.appear();
    ASSERT_TRUE(testing::waitFor([&] { return content.model().workspaceState() == WorkspaceState::ready; }));
    content.sidebar().row(SidebarItem::testSuites)->click();
    auto* screen = dynamic_cast<TeamListScreen*>(content.page(SidebarItem::testSuites));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(testing::waitFor([&] { return screen->rows().items().size() == 1; }));
    // Opens the suite's window from the list, so that the list has a link to the window and can
    // hear about the promotion.
    Q_EMIT screen->table()->clicked(screen->table()->model()->index(0, 0));
    QWidget* window = context->windows().find(DetailWindows::suiteKind, suite.id.toString());
    ASSERT_NE(window, nullptr);
    auto* detail = window->findChild<TestSuiteDetailView*>();
    ASSERT_NE(detail, nullptr);
    // The later wait proves something only if the suite is not ready yet, so the test first makes
    // sure that promotion is still possible.
    ASSERT_TRUE(detail->model().canPromote());
    detail->model().confirmPromote();
    EXPECT_TRUE(testing::waitFor(
        [&] { return screen->rows().items().front().status == TestEntityStatus::ready; }));
    context->windows().closeAll(DetailWindows::suiteKind);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // before the registry goes
    content.disappear();
}

TEST_F(ContentViewTest, FailedWipeShowsABlockingStripWithRetryAndSignOut) {
    ownership = WorkspaceOwnership::wipeFailed;
    auto factory = makeFactory(nullptr);
    ContentView content(*factory, session(), launchers());
    testing::showAtDefaultSize(content);
    content.appear();
    // The strip is looked up and used straight away in each poll, so it has to exist before the
    // check fails and may only be hidden until then.
    ASSERT_TRUE(testing::waitFor([&] { return findByName(content, "workspace.wipeFailed")->isVisible(); }));
    EXPECT_FALSE(findByName(content, "ContentView.detail")->isVisible());
    EXPECT_FALSE(findByName<QPushButton>(content, "sidebar.runTest.button")->isEnabled());

    findByName<QPushButton>(content, "workspace.wipeFailed.signOut")->click();
    // Asking to sign out does not lift the block by itself. The test goes on to retry from the
    // same strip.
    EXPECT_EQ(count("requestSignOut"), 1);
    ownership = WorkspaceOwnership::wiped;
    findByName<QPushButton>(content, "workspace.wipeFailed.retry")->click();
    ASSERT_TRUE(testing::waitFor([&] { return findByName(content, "ContentView.detail")->isVisible(); }));
    // The count includes the time before the retry, so 1 shows that sync did not start while the
    // strip was up.
    EXPECT_EQ(count("startPeriodicSync 20"), 1);
    content.disappear();
}

TEST_F(ContentViewTest, RegisteredWizardOpensAtItsSizeAndClosingClearsTheItem) {
    registerSheet(SheetSlot::newTestSession);
    auto factory = makeFactory(nullptr);
    // The factory keeps its own copy of the screens.
    factory->screens().sheets[SheetSlot::newTestSession] = screens.sheets[SheetSlot::newTestSession];
    ContentView content(*factory, session(), launchers());
    testing::showAtDefaultSize(content);
    content.appear();
    findByName<QPushButton>(content, "sidebar.runTest.button")->click();
    // The wizard is found as a descendant of the view, so the view must be among the dialog's
    // parents. One dialog is open at this point.
    auto* dialog = content.findChild<QDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->size(), ContentView::wizardSize);
    dialog->reject();
    testing::processEvents();
    // The item has to go when the dialog is dismissed. While it is set, another trigger keeps the
    // existing item and opens nothing new, so a leftover would block the next wizard.
    EXPECT_EQ(content.model().sheet(SheetSlot::newTestSession), nullptr);
    content.disappear();
}

TEST_F(ContentViewTest, MenuBarHasItsFourMenusAndSignOutPostsTheRequest) {
    auto factory = makeFactory(nullptr);
    QMainWindow window;
    auto* bar = new MainMenuBar(*factory, &window);
    window.setMenuBar(bar);
    EXPECT_EQ(bar->applicationMenu()->title(), "Kelvora");
    EXPECT_EQ(bar->fileMenu()->title(), "File");
    EXPECT_EQ(bar->windowMenu()->title(), "Window");
    EXPECT_EQ(bar->helpMenu()->title(), "Help");
    int requests = 0;
    auto connection = signals.signOutRequested.connect([&] { ++requests; });
    // No ContentView exists in this test, so the counter shows that the menu action merely emits
    // the shared signal and leaves the rest to its listeners.
    bar->signOutAction()->trigger();
    EXPECT_EQ(requests, 1);

    auto* utilities = bar->addMenuBeforeHelp("Utilities");
    const auto actions = bar->actions();
    const auto at = actions.indexOf(utilities->menuAction());
    // indexOf gives -1 for a missing action, and the next line would then compare the first menu
    // instead, so the test stops here in that case.
    ASSERT_GE(at, 0);
    EXPECT_EQ(actions.at(at + 1), bar->helpMenu()->menuAction());

    int opened = 0;
    // The File menu uses the shared launcher, not the fixture's own, so the test listens there.
    auto launched = NewTestSessionLauncher::shared().openTriggerChanged.connect([&](int) { ++opened; });
    bar->fileMenu()->actions().front()->trigger();
    EXPECT_EQ(opened, 1);
    // The shared launcher outlives this test, so the pending request is taken out to keep it from
    // reaching a later one.
    NewTestSessionLauncher::shared().take();
}

} // namespace
} // namespace kelvora::ui
