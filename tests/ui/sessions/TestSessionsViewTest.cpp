/*
 * Drives the sessions screen through its view and view model over a test store and fake desk
 * services, and checks what the user ends up with: the rows, the empty state, the sheet, the log
 * line. A typical test fills the store, calls show() to build a fresh model and view, acts through
 * a widget, a row callback or a handler's flag, and then lets settle() run pending work before it
 * reads the result. The ownership choice lives in desk.defaults and so survives from one show() to
 * the next, which is why tests that need a stored choice write it before show(). What leaves the
 * screen is recorded as text in vectors and compared in order.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "runqueue/SessionRerunHandler.h"
#include "sessions/SessionArtifactLoading.h"
#include "sessions/SessionReviewHandler.h"
#include "testing/CoordinatorFakes.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/UiTestSupport.h"
#include "ui/sessions/SessionsModelBed.h"
#include "ui/sessions/TestSessionsEmptyState.h"
#include "ui/sessions/TestSessionsTable.h"
#include "ui/sessions/TestSessionsToolbar.h"
#include "ui/sessions/TestSessionsView.h"
#include "ui/upload/UploadDecisionPopover.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;
using testing::findByName;
using testing::settle;

// Serves both as the current user and, through toString(), as the owner text of that user's
// sessions, so the two forms have to match for the "mine" filter to keep a row.
const Uuid signedInUser = Uuid::fromString("6F1C1E1A-3B4D-4E5F-8A9B-0C1D2E3F4A5B");

// Keeps the order of the list and gives an unnamed session an empty string, so a comparison checks
// the order and number of rows as well as their names.
std::vector<std::string> caseNames(const std::vector<TestSession>& sessions) {
    std::vector<std::string> out;
    for (const auto& s : sessions) out.push_back(s.testCaseName.value_or(""));
    return out;
}

// Cancelling does nothing here and nothing is counted. The review test needs only an object whose
// pointer it can recognise when the request hands it over.
struct CountingLoader final : SessionArtifactLoading {
    void cancelLoadTask() override {}
};

// Each test gets its own store, desk and recorded actions from the fixture. The model and view do
// not exist until show() is called, so anything they should find at start-up has to be in place by
// then.
class TestSessionsViewTest : public ::testing::Test, protected testing::SessionsModelBed {
public:
    // The session is saved a second time because the owner is set on the copy that addSession()
    // returned. The caller gets that copy too, and can change it and save it again, as the archive
    // test does.
    TestSession addOwned(const char* name, std::optional<std::string> owner, std::chrono::seconds age = 60s) {
        auto session = addSession(TestSessionStatus::completed, age, name);
        session.ownerID = std::move(owner);
        sessions.save(session);
        return session;
    }

    // The screen as the main window shows it, over a model made now.
    TestSessionsView& show(std::optional<Uuid> user, const std::function<void(TestSessionsView::Hooks&)>& customize = {},
                           const std::function<void(TestSessionsViewModel::Dependencies&)>& model = {}) {
        // The model is made here and not in the fixture's set-up, so a test can swap the executor
        // or replace dependencies first.
        viewModel = make(model);
        TestSessionsView::Hooks hooks;
        hooks.currentUserId = user;
        hooks.defaults = &desk.defaults;
        hooks.contactEmail = "dev@example.com";
        // Run and review requests become lines such as "run <id>", so one vector shows both which
        // hook was called and in what order.
        hooks.runSession = [this](const Uuid& id) { actions.push_back("run " + id.toString()); };
        hooks.reviewSession = [this](const Uuid& id) { actions.push_back("review " + id.toString()); };
        // Runs after the defaults are filled in, so a test can replace any of them, and before the
        // hooks are moved into the view.
        if (customize) customize(hooks);
        view = std::make_unique<TestSessionsView>(*viewModel, std::move(hooks), desk.context);
        view->resize(1000, 700);
        view->show();
        settle();
        return *view;
    }
    // Dereferences view->hint(), so a test should first establish that an empty state with a hint
    // is showing.
    QAbstractButton* hintButton() const { return findByName<QAbstractButton>(*view->hint(), "listFilterEmptyHint.reset"); }
    QString hintKind() const { return view->hint()->property("hint").toString(); }

    // Declared before the view, which is built over *viewModel: members are destroyed in reverse
    // order, so the view goes first and never outlives its model at the end of a test.
    std::unique_ptr<TestSessionsViewModel> viewModel;
    std::unique_ptr<TestSessionsView> view;
    std::vector<std::string> actions;
};

// "Mine" has no meaning without a user. The stored choice is therefore passed over, and the
// session of some other owner is still listed.
TEST_F(TestSessionsViewTest, WithoutAUserThePickerIsHiddenAndTheStoredChoiceIgnored) {
    desk.defaults.setString(TestSessionsView::filterKey, "mine");
    addOwned("someone's", "11111111-2222-4333-8444-555555555555");
    show(std::nullopt);
    EXPECT_EQ(viewModel->filter(), SessionsFilter::all);
    EXPECT_TRUE(findByName(*view, "testSessions.filterRow")->isHidden());
    EXPECT_EQ(caseNames(view->visibleSessions()), (std::vector<std::string>{"someone's"}));

    SessionListFilters blank;
    blank.searchText = "   ";
    viewModel->setListFilters(blank);
    EXPECT_TRUE(findByName(*view, "testSessions.filterRow")->isHidden()) << "a blank search is no filter";

    // Sets every one of the five filters, so that the comparison with a default SessionListFilters
    // after the reset would reveal any that was left behind.
    SessionListFilters busy;
    busy.applicationIds = {Uuid::generate()};
    busy.platform = SessionListFilters::PlatformChoice::iOS;
    busy.date.kind = SessionListFilters::DateChoice::Kind::lastHour;
    busy.outcome = SessionListFilters::OutcomeChoice::failed;
    busy.searchText = "checkout";
    viewModel->setListFilters(busy);
    EXPECT_FALSE(findByName(*view, "testSessions.filterRow")->isHidden());
    // The row is now visible for the sake of the reset button, but the ownership picker inside it
    // stays hidden because there is still no user.
    EXPECT_TRUE(findByName(*view, "testSessions.ownership")->isHidden());
    auto* reset = findByName<QToolButton>(*view, "testSessions.reset");
    ASSERT_FALSE(reset->isHidden());
    reset->click();
    EXPECT_EQ(viewModel->listFilters(), SessionListFilters{}) << "all five filters cleared at once";
    EXPECT_TRUE(reset->isHidden());
}

// Covers both directions: the stored text selects the filter when the view is built, and a click
// on the picker writes the text back and widens the list.
TEST_F(TestSessionsViewTest, AStoredMineChoiceListsOnlyTheUsersOwnSessions) {
    desk.defaults.setString(TestSessionsView::filterKey, "mine");
    addOwned("mine", signedInUser.toString(), 30s);
    addOwned("theirs", "11111111-2222-4333-8444-555555555555");
    // An owner text that is not a UUID has to count as someone else's: the row is left out under
    // "mine" and is back among the three under "all".
    addOwned("garbled owner", "user-42");
    show(signedInUser);
    EXPECT_EQ(viewModel->filter(), SessionsFilter::mine);
    EXPECT_TRUE(findByName<QToolButton>(*view, "testSessions.ownership.mine")->isChecked());
    EXPECT_EQ(caseNames(view->visibleSessions()), (std::vector<std::string>{"mine"}));
    EXPECT_EQ(view->content(), TestSessionsContent::table);

    findByName<QToolButton>(*view, "testSessions.ownership.all")->click();
    EXPECT_EQ(desk.defaults.string(TestSessionsView::filterKey), "all");
    EXPECT_EQ(viewModel->filter(), SessionsFilter::all);
    EXPECT_EQ(view->visibleSessions().size(), 3u);
}

// Walks through three different reasons for an empty list and checks that the button offered by
// each hint leads back to the table. The steps build on each other, since the session stored for
// the second one is the row that reappears in the third.
TEST_F(TestSessionsViewTest, EachEmptyStateLeadsOutOfItself) {
    // No session at all: the explanatory page.
    show(signedInUser);
    EXPECT_EQ(view->content(), TestSessionsContent::explanatoryPage);

    // Nothing of the user's: the ownership hint, whose button stores "all".
    addOwned("theirs", "11111111-2222-4333-8444-555555555555");
    desk.defaults.setString(TestSessionsView::filterKey, "mine");
    // A new view is needed for the stored "mine" to take effect, since the default was written
    // behind the back of the first one.
    show(signedInUser);
    ASSERT_EQ(view->shownEmptyKind(), TestSessionsEmptyKind::filterEmpty);
    EXPECT_EQ(hintKind(), "TestSessionsFilterEmptyHint");
    EXPECT_EQ(findByName<QLabel>(*view->hint(), "listFilterEmptyHint.title")->text(), "You have no sessions yet");
    hintButton()->click();
    settle();
    EXPECT_EQ(desk.defaults.string(TestSessionsView::filterKey), "all");
    EXPECT_EQ(view->content(), TestSessionsContent::table);

    // A search that removes everything: the filters hint, whose button resets them.
    SessionListFilters search;
    search.searchText = "zzz";
    // The ownership filter is "all" by now, so the search alone empties the list and the kind is
    // filtersEmpty, not filterEmpty.
    viewModel->setListFilters(search);
    EXPECT_EQ(view->shownEmptyKind(), TestSessionsEmptyKind::filtersEmpty);
    hintButton()->click();
    EXPECT_EQ(viewModel->listFilters(), SessionListFilters{});
    EXPECT_EQ(view->content(), TestSessionsContent::table);
}

TEST_F(TestSessionsViewTest, ArchivedHintsSwitchBetweenTheActiveAndTheArchivedList) {
    // Archiving is recorded per user: the session carries the ids of those who archived it, and
    // this one names the signed-in user.
    auto archivedByMe = addOwned("archived by me", signedInUser.toString());
    archivedByMe.setArchivedByUserIds({signedInUser});
    sessions.save(archivedByMe);
    show(signedInUser);
    ASSERT_EQ(view->shownEmptyKind(), TestSessionsEmptyKind::allArchived) << "archived for me although not hidden";
    EXPECT_EQ(hintKind(), "TestSessionsAllArchivedHint");
    hintButton()->click();
    settle();
    EXPECT_TRUE(coordinator->hidden);
    EXPECT_EQ(caseNames(view->visibleSessions()), (std::vector<std::string>{"archived by me"}));

    // Takes the user off the list again while the archived list is on screen, which leaves that
    // list empty and the active one with a row. The save goes straight to the store, so the model
    // is told to load again.
    archivedByMe.setArchivedByUserIds({});
    sessions.save(archivedByMe);
    viewModel->loadSessions();
    settle();
    ASSERT_EQ(view->shownEmptyKind(), TestSessionsEmptyKind::archivedEmpty);
    hintButton()->click();
    settle();
    EXPECT_FALSE(coordinator->hidden);
    EXPECT_EQ(view->content(), TestSessionsContent::table);
}

// While the first load is unfinished, an empty list does not yet prove that there are no sessions.
// The explanatory page must wait for the load to end, or it would flash up at every start.
TEST_F(TestSessionsViewTest, ALoadWithNothingYetShowsTheEmptyTableUntilItEnds) {
    testing::HeldExecutor held;
    // Has to be set before show(), which makes the model. The load then stays queued until
    // runAll(), and the state in between can be examined.
    executor = &held;
    show(signedInUser);
    ASSERT_TRUE(viewModel->isLoading());
    EXPECT_EQ(view->content(), TestSessionsContent::table);
    held.runAll();
    settle();
    EXPECT_EQ(view->content(), TestSessionsContent::explanatoryPage);
}

// No session changes and nobody reloads; the clock alone moves a row out of the list.
TEST_F(TestSessionsViewTest, ALastHourListLetsSessionsGoAsTheyAge) {
    addSession(TestSessionStatus::completed, 50min, "fifty minutes ago");
    show(signedInUser);
    SessionListFilters lastHour;
    lastHour.date.kind = SessionListFilters::DateChoice::Kind::lastHour;
    viewModel->setListFilters(lastHour);
    EXPECT_EQ(caseNames(view->visibleSessions()), (std::vector<std::string>{"fifty minutes ago"}));
    // Eleven steps of one minute take the session from 50 to 61 minutes old, just past the hour.
    // Settling after each step gives the view a chance to react at every minute, as it would in
    // real use.
    for (int minute = 0; minute < 11; ++minute) {
        desk.clock.advance(60s);
        settle();
    }
    EXPECT_TRUE(view->visibleSessions().empty());
    EXPECT_EQ(view->shownEmptyKind(), TestSessionsEmptyKind::filtersEmpty);
}

TEST_F(TestSessionsViewTest, TheToolbarTogglesTheArchiveAndLogsTheValueBeforeTheTap) {
    addOwned("active", std::nullopt);
    show(std::nullopt);
    testing::LogCapture log;
    auto* toggle = view->toolbar().archiveToggle();
    EXPECT_EQ(toggle->text(), "Show Archived");
    EXPECT_EQ(toggle->property("symbol").toString(), "archivebox");
    toggle->click();
    settle();
    // The logged value is the state the tap found: it says false although the list is switched to
    // the archived one by the same click, as the new caption shows.
    EXPECT_TRUE(log.contains("INFO", "TestSessionsToolbar", "🖱️ User tapped 'Toggle Show Hidden' — current=false"));
    EXPECT_EQ(toggle->text(), "Hide Archived");
    EXPECT_EQ(toggle->property("symbol").toString(), "archivebox.fill");
    view->toolbar().refreshButton()->click();
    EXPECT_TRUE(log.contains("INFO", "TestSessionsToolbar", "🖱️ User tapped 'Refresh'"));
}

// The row callbacks are called directly, so no mouse position or row geometry is involved. A
// created session goes to the run hook and a completed one to the review hook, and either way an
// old error message is cleared.
TEST_F(TestSessionsViewTest, RowsStartOrReviewAfterClearingTheError) {
    const auto created = addSession(TestSessionStatus::created, 10s, "created");
    const auto done = addSession(TestSessionStatus::completed, 20s, "done");
    show(signedInUser);
    viewModel->setErrorMessage("Old trouble");
    ASSERT_TRUE(findByName(*view, "testSessions.error"));
    view->table().callbacks().onSelectCreated(created.id);
    EXPECT_FALSE(viewModel->errorMessage());
    // The message is put back because the first callback has already cleared it; without this the
    // second check would pass whatever the callback did.
    viewModel->setErrorMessage("Old trouble");
    view->table().callbacks().onSelectCompleted(done.id);
    EXPECT_FALSE(viewModel->errorMessage());
    settle();
    EXPECT_EQ(actions, (std::vector<std::string>{"run " + created.id.toString(), "review " + done.id.toString()}));
    EXPECT_FALSE(findByName(*view, "testSessions.error"));
}

// The handler publishes a request as separate values plus a flag. The view answers the raised flag
// by collecting the values into one ReviewRequest, lowering the flag and taking the loader out of
// the handler.
TEST_F(TestSessionsViewTest, AReviewRequestOpensTheWindowWithTheBundleAndItsLoaderTakenOnce) {
    const auto session = addSession(TestSessionStatus::stopped, 10s, "stopped");
    ScreenshotAnalysisRepository analyses{store};
    testing::HeldTasks tasks;
    SessionReviewHandler handler({sessions, analyses, tasks, {}, {}});
    std::vector<TestSessionsView::ReviewRequest> opened;
    show(signedInUser, [&](TestSessionsView::Hooks& hooks) {
        hooks.reviewHandler = &handler;
        hooks.openReview = [&](const TestSessionsView::ReviewRequest& request) { opened.push_back(request); };
    });

    // Artifacts not resolved: no paths and no loader.
    handler.reviewSession.set(session);
    handler.showReviewSheet.set(true);
    settle();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_FALSE(opened[0].logPath);
    EXPECT_FALSE(opened[0].loader);
    EXPECT_FALSE(opened[0].availability);
    EXPECT_FALSE(handler.showReviewSheet.get()) << "lowered so that the next request is a change";

    SessionArtifactBundle bundle;
    bundle.session = session;
    bundle.resolvedLogPath = "/sessions/run.log";
    bundle.resolvedLogcatPath = "/sessions/avd_logcat.log";
    bundle.availability = SessionArtifactBundle::Availability::partial({"logcat"});
    // For the second request the bundle supplies the paths and the availability, and the loader
    // travels beside it. Again both are in place before the flag goes up.
    handler.reviewBundle.set(bundle);
    const auto loader = std::make_shared<CountingLoader>();
    handler.reviewLoader.set(loader);
    handler.showReviewSheet.set(true);
    settle();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].logPath, std::filesystem::path("/sessions/run.log"));
    EXPECT_EQ(opened[1].logcatPath, std::filesystem::path("/sessions/avd_logcat.log"));
    EXPECT_EQ(opened[1].availability, SessionArtifactBundle::Availability::partial({"logcat"}));
    EXPECT_EQ(opened[1].loader, loader);
    EXPECT_FALSE(handler.reviewLoader.get()) << "the window owns the loader now";

    handler.isReviewLoading.set(true);
    settle();
    EXPECT_FALSE(findByName(*view, "testSessions.reviewLoading")->isHidden());
}

// Goes through the decisions one after another on the same session. Each must close the sheet by
// clearing activeSyncAction, and only the calls expected of it may be added to the list.
TEST_F(TestSessionsViewTest, TheDecisionSheetSkipsTrimsAndExportsThenCloses) {
    const auto session = addSession(TestSessionStatus::completed, 10s, "big");
    std::vector<std::string> calls;
    show(signedInUser, {}, [&](TestSessionsViewModel::Dependencies& d) {
        // Reports every session as awaiting a decision, which is the state in which a click on the
        // sync icon opens the decision sheet.
        d.computeIconState = [](const Uuid&) { return SessionUploadIconState::of(SessionUploadIconState::Case::awaitingDecision); };
        d.enqueue = [&](const Uuid&, bool, std::vector<BrickTraceEntry>, const UploadDecision& decision) {
            calls.push_back(decision.description());
        };
        d.exportArchive = [&](const Uuid& id, const std::string& path) {
            calls.push_back("export " + id.toString() + " " + path);
        };
    });
    // Opens the sheet, picks an action and applies it. A failed ASSERT in here returns from the
    // lambda and not from the test, so the checks after the call still run.
    const auto decide = [&](UploadDecisionPopover::Action action) {
        viewModel->handleSyncIconClick(session.id);
        settle();
        ASSERT_TRUE(view->syncActionSheet());
        // No meta-object of its own: found by name.
        auto* popover = static_cast<UploadDecisionPopover*>(findByName(*view->syncActionSheet(), "uploadDecision"));
        ASSERT_TRUE(popover);
        popover->setSelectedAction(action);
        popover->apply();
        settle();
    };

    decide(UploadDecisionPopover::Action::skip);
    EXPECT_FALSE(viewModel->activeSyncAction());
    EXPECT_FALSE(view->syncActionSheet());
    decide(UploadDecisionPopover::Action::trim);
    EXPECT_FALSE(viewModel->activeSyncAction());
    // Skip and trim both arrive through enqueue and differ only in the decision they carry. The
    // trim keeps the last 25,000,000 bytes.
    EXPECT_EQ(calls, (std::vector<std::string>{"skipLogcat", "trimLogcat(keepLast(bytes: 25000000))"}));

    // The export asks where; a cancelled panel writes nothing and closes the sheet.
    decide(UploadDecisionPopover::Action::exportArchive);
    ASSERT_EQ(desk.filePanels.requests.size(), 1u);
    const auto& request = desk.filePanels.requests[0];
    EXPECT_EQ(request.title, "Export Session Archive");
    EXPECT_EQ(request.suggestedName.toStdString(), "TestSession_" + session.id.toString() + ".zip");
    desk.filePanels.answer(std::nullopt);
    settle();
    EXPECT_FALSE(viewModel->activeSyncAction());
    // Still the two entries from skip and trim, so the cancelled export called neither enqueue nor
    // exportArchive.
    EXPECT_EQ(calls.size(), 2u);

    decide(UploadDecisionPopover::Action::exportArchive);
    const auto chosen = desk.home.path() / "exports" / "big.zip";
    std::filesystem::create_directories(chosen.parent_path());
    desk.filePanels.answer(chosen);
    settle();
    EXPECT_EQ(calls.back(), "export " + session.id.toString() + " " + chosen.string());
    EXPECT_FALSE(viewModel->activeSyncAction());
    EXPECT_FALSE(view->syncActionSheet());

    // The first folder is remembered for the application's archives; a later one does not replace it.
    decide(UploadDecisionPopover::Action::exportArchive);
    // The next panel opens in the "exports" folder, the parent of the big.zip chosen before.
    EXPECT_EQ(desk.filePanels.requests.back().startFolder, chosen.parent_path());
    const auto elsewhere = desk.home.path() / "elsewhere" / "big.zip";
    std::filesystem::create_directories(elsewhere.parent_path());
    desk.filePanels.answer(elsewhere);
    settle();
    EXPECT_EQ(desk.panelDirectories.directory(PanelPurpose::archiveExport, session.applicationId), chosen.parent_path());
}

TEST_F(TestSessionsViewTest, TheRunAgainSheetFollowsTheRerunHandlersFlag) {
    const auto session = addSession(TestSessionStatus::completed, 10s, "again");
    AppSettings settings{desk.defaults};
    testing::HeldTasks tasks;
    // The last callable supplies the list of AVDs, here an empty one, so the test does not depend
    // on what is installed on the machine.
    SessionRerunHandler rerun{{settings, desk.defaults, tasks, {}, [](std::stop_token) { return std::vector<AvdInfo>(); }}};
    show(signedInUser, [&](TestSessionsView::Hooks& hooks) {
        hooks.rerunHandler = &rerun;
        hooks.settings = &settings;
    });
    EXPECT_FALSE(view->rerunSheet());
    rerun.presentRerunSheet(session);
    settle();
    ASSERT_TRUE(view->rerunSheet());
    EXPECT_TRUE(view->rerunSheet()->isVisible());

    // A refused run keeps the sheet and shows the handler's text in it, as on the banner behind.
    rerun.onError = [this](const std::string& text) { viewModel->setErrorMessage(text); };
    view->rerunSheet()->run();
    settle();
    ASSERT_TRUE(view->rerunSheet()->isVisible());
    auto* error = findByName<QLabel>(*view->rerunSheet(), "rerunSheet.error");
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), "Cannot re-run: the original test case no longer exists.");
    view->rerunSheet()->cancel();
    settle();
    EXPECT_FALSE(rerun.showRerunSheet.get());
    // Accepts either outcome of closing: the sheet may be gone, or may still exist without being
    // visible.
    EXPECT_FALSE(view->rerunSheet() && view->rerunSheet()->isVisible());
}

// Counting from the first copy, the clicks come at 0, 1.0 and 1.6 s. A copy does not cancel the
// hide planned by an earlier one, so the toast goes at 1.5 s for the first copy and at 2.5 s for
// the second, even though the third brought it back at 1.6 s.
TEST_F(TestSessionsViewTest, SmokeTheInfoSheetCopiesTheAddressAndTheToastGoesAfterTheFirstCopy) {
    addSession(TestSessionStatus::running, 10s, "live");
    show(signedInUser);
    testing::showAtDefaultSize(*view);
    EXPECT_TRUE(testing::layoutProblems(*view).empty());
    view->toolbar().infoButton()->click();
    settle();
    ASSERT_TRUE(view->infoSheet());
    // The cast is unchecked and rests on the object name alone, so that name must stay with a
    // TestSessionsEmptyState.
    auto* content = static_cast<TestSessionsEmptyState*>(findByName(*view->infoSheet(), "testSessions.info"));
    ASSERT_TRUE(content);
    auto* contact = findByName<QPushButton>(*content, "testSessions.info.contact");
    EXPECT_EQ(contact->text(), "dev@example.com");
    contact->click();
    EXPECT_EQ(desk.clipboard.copied, std::vector<std::string>{"dev@example.com"});
    EXPECT_TRUE(content->showsCopiedToast());
    desk.clock.advance(1s);
    contact->click();
    desk.clock.advance(500ms);
    testing::processEvents();
    EXPECT_FALSE(content->showsCopiedToast()) << "gone 1.5 s after the first copy";
    EXPECT_EQ(desk.clipboard.copied.size(), 2u);

    // The second copy's own hide still comes, 1.5 s after it.
    desk.clock.advance(100ms);
    contact->click();
    EXPECT_TRUE(content->showsCopiedToast());
    // Brings the clock to 2.5 s, only 0.9 s after the third click, so the hide seen here cannot be
    // the third copy's own.
    desk.clock.advance(900ms);
    testing::processEvents();
    EXPECT_FALSE(content->showsCopiedToast());
}

} // namespace
} // namespace kelvora::ui
