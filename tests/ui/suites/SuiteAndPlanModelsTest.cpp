/*
 * Drives the team suite and plan lists, the add-suite and add-plan forms and the confirmation
 * alert, with lambdas standing in for the store and the backend. The lambdas read the test's own
 * lists and flags when they are called, so a test changes a field and then calls the model again
 * to see the effect. Background work goes through an executor, and a test calls settle() before it
 * checks what that work left in the model. The recorded calls and fetch counts show which requests
 * went out, and the model's getters show what the user would see.
 */
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "config/AppSignals.h"
#include "testing/LogCapture.h"
#include "ui/HeldExecutor.h"
#include "ui/base/Texts.h"
#include "ui/UiTestSupport.h"
#include "ui/sessions/Settle.h"
#include "ui/base/Texts.h"
#include "ui/plans/AddTestPlanViewModel.h"
#include "ui/plans/TeamTestPlanListViewModel.h"
#include "ui/shared/ItemConfirmationAlert.h"
#include "ui/shared/TeamOwnerNames.h"
#include "ui/suites/AddTestSuiteViewModel.h"
#include "ui/suites/TeamTestSuiteListViewModel.h"

namespace kelvora::ui {
namespace {

using testing::settle;

// Makes a new id on each call, so two suites with equal names are still different rows. A suite
// has no owner unless one is passed.
TestSuite suiteOf(std::string name, TestEntityStatus status, std::optional<Uuid> app,
                  std::optional<std::string> owner = std::nullopt) {
    TestSuite suite;
    suite.id = Uuid::generate();
    suite.name = std::move(name);
    suite.status = status;
    suite.applicationId = app;
    suite.ownerID = std::move(owner);
    return suite;
}

// Hidden and archived are separate flags because the list treats them differently: a hidden
// application is left out of the filter choices, an archived one is still offered.
TestedApplication appOf(std::string name, bool hidden = false, bool archived = false) {
    TestedApplication app(Uuid::generate(), std::move(name), "", "", TimePoint{});
    app.isHidden = hidden;
    app.isArchived = archived;
    return app;
}

OrganizationMemberResponse member(const Uuid& userId, std::optional<std::string> name) {
    OrganizationMemberResponse m;
    m.userId = userId;
    m.displayName = std::move(name);
    return m;
}

// A suite list over lists the test fills, with archive and restore held until the test runs them.
struct SuiteListBed {
    AppSignals signals;
    testing::HeldExecutor held;
    // Copied out on each fetch, so a change here reaches the model only with its next load.
    std::vector<TestSuite> stored;
    std::vector<TestedApplication> apps;
    bool failFetch = false;
    int fetches = 0;
    std::vector<Uuid> archived;
    bool failArchive = false;
    std::vector<OrganizationMemberResponse> members;

    // The lambdas capture this bed, so it must outlive the model. The tests declare the bed first,
    // which makes the model go first at the end of the scope.
    std::unique_ptr<TeamTestSuiteListViewModel> make() {
        return std::make_unique<TeamTestSuiteListViewModel>(
            TeamTestSuiteListViewModel::Dependencies{
                [this](bool) {
                    // Counted before the throw, so a failed load counts as a fetch too.
                    ++fetches;
                    if (failFetch) throw std::runtime_error("The store is locked.");
                    return stored;
                },
                [this](const Uuid& id, std::stop_token) {
                    // Recorded before the throw, so this holds the attempts and not just the
                    // archives that worked.
                    archived.push_back(id);
                    if (failArchive) throw std::runtime_error("Offline.");
                },
                [](const Uuid&, std::stop_token) {},
                [this](const Uuid&, std::stop_token) { return members; }, signals, held},
            [this] { return apps; });
    }
};

// The application choice is kept as ids, apart from the list of applications on offer. That is why
// it can survive an application that is gone after a reload.
TEST(TeamSuiteListTest, StatusAndApplicationFiltersNarrowTheListAndAVanishedApplicationStaysChosen) {
    SuiteListBed bed;
    const auto shop = appOf("shop");
    const auto bank = appOf("Bank");
    const auto hidden = appOf("Attic", true);
    const auto archivedApp = appOf("archive", false, true);
    bed.apps = {shop, hidden, bank, archivedApp};
    const auto readyShop = suiteOf("a", TestEntityStatus::ready, shop.id);
    const auto readyBank = suiteOf("b", TestEntityStatus::ready, bank.id);
    const auto readyNone = suiteOf("c", TestEntityStatus::ready, std::nullopt);
    const auto draftShop = suiteOf("d", TestEntityStatus::draft, shop.id);
    // The rows are expected in this stored order in each case below; filtering drops rows but does
    // not sort them.
    bed.stored = {readyShop, readyBank, readyNone, draftShop};
    auto model = bed.make();
    model->loadItems();
    std::vector<std::string> names;
    for (const auto& app : model->applications()) names.push_back(app.appName);
    // A plain byte comparison would give "Bank" before "archive", since 'B' is 66 and 'a' is 97.
    EXPECT_EQ(names, (std::vector<std::string>{"archive", "Bank", "shop"})); // hidden never, case-insensitive order

    struct Case {
        TeamListFilter filter;
        std::set<Uuid> apps;
        std::vector<Uuid> shown;
        bool active;
    };
    // Status and application must both match, and several chosen applications widen the choice.
    // Ready gives a, b, c, and with shop chosen only a is left. Shop and bank under "all" give a,
    // b, d: suite c has no application, so it drops out as soon as one is chosen.
    for (const auto& c : std::vector<Case>{
             {TeamListFilter::all, {}, {readyShop.id, readyBank.id, readyNone.id, draftShop.id}, false},
             {TeamListFilter::ready, {}, {readyShop.id, readyBank.id, readyNone.id}, true},
             {TeamListFilter::drafts, {}, {draftShop.id}, true},
             {TeamListFilter::ready, {shop.id}, {readyShop.id}, true},
             {TeamListFilter::all, {shop.id, bank.id}, {readyShop.id, readyBank.id, draftShop.id}, true}}) {
        // One model serves the whole table, so both filters are set in each round to replace those
        // of the round before.
        model->setFilter(c.filter);
        model->setSelectedApplicationIds(c.apps);
        std::vector<Uuid> shown;
        for (const auto& suite : model->filteredSuites()) shown.push_back(suite.id);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(model->hasActiveFilters(), c.active);
    }

    model->setFilter(TeamListFilter::all);
    model->setSelectedApplicationIds({shop.id});
    // Shop is now missing from the choices. The filter must still count as active, because it goes
    // on narrowing the list while the status filter is "all".
    bed.apps = {bank};
    model->loadItems();
    EXPECT_EQ(model->selectedApplicationIds(), std::set<Uuid>{shop.id});
    EXPECT_TRUE(model->hasActiveFilters());
}

TEST(TeamSuiteListTest, LoadsReloadOnEveryArchivedSwitchAndSyncAndAFailureKeepsTheRows) {
    SuiteListBed bed;
    bed.stored = {suiteOf("a", TestEntityStatus::draft, std::nullopt)};
    auto model = bed.make();
    model->loadItems();
    EXPECT_EQ(bed.fetches, 1);
    model->setShowArchived(false); // its own value
    // Setting the value it already has still reloads, so the count goes from 1 to 2.
    EXPECT_EQ(bed.fetches, 2);
    // The number sent with the signal does not matter: zero, negative and positive each cause one
    // reload, and 2 + 3 gives 5.
    for (const int count : {0, -1, 7}) bed.signals.teamSyncDidComplete.emit(count);
    settle();
    EXPECT_EQ(bed.fetches, 5);

    bed.failFetch = true;
    // The source is emptied as well, so the one row that remains can only come from the earlier
    // load.
    bed.stored.clear();
    testing::LogCapture log;
    model->loadItems();
    EXPECT_EQ(model->suites().size(), 1u);
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("The store is locked."));
    // The loading flag has to drop on the failure path too, or the list would look busy for good.
    EXPECT_FALSE(model->isLoading());
    EXPECT_TRUE(log.contains("ERROR", "TeamTestSuiteListViewModel",
                             "❌ loadItems() failed, keeping previous 1 suite(s): The store is locked."))
        << log.dump();
}

TEST(TeamSuiteListTest, OwnersAreLookedUpByLowerCasedIdButOwnIsCaseSensitive) {
    SuiteListBed bed;
    const auto named = Uuid::generate();
    const auto blank = Uuid::generate();
    // Two members are listed but only one has a usable name. The blank one gets no entry in
    // memberNames(), so its owner falls back to the id.
    bed.members = {member(named, "Ada"), member(blank, "")};
    auto model = bed.make();
    model->setCurrentOrgID(Uuid::generate());
    model->setCurrentUserID(named.toLowerString());
    model->loadMembersIfPossible();
    // The lookup waits in the held executor, so the names are there only after runAll() and
    // settle().
    bed.held.runAll();
    settle();
    EXPECT_EQ(model->memberNames().size(), 1u);
    struct Case {
        std::optional<std::string> owner;
        std::string shown;
        bool own;
    };
    const auto unknown = localized("testCases.unknown_author").toStdString();
    // The name lookup ignores the case of the id, while ownership compares the text exactly: the
    // toString() form finds "Ada" but is not the user's own. An id without a name is cut to its
    // first 8 characters, "ab" is shorter and stays whole, and a missing or empty owner gives the
    // unknown author text.
    for (const auto& c : std::vector<Case>{{named.toString(), "Ada", false},
                                           {named.toLowerString(), "Ada", true},
                                           {blank.toString(), blank.toString().substr(0, 8), false},
                                           {"ab", "ab", false},
                                           {std::nullopt, unknown, false},
                                           {"", unknown, false}}) {
        const auto suite = suiteOf("s", TestEntityStatus::ready, std::nullopt, c.owner);
        EXPECT_EQ(model->ownerDisplayName(suite), c.shown);
        EXPECT_EQ(model->isOwnedByCurrentUser(suite), c.own);
    }

    // A failed listing keeps the names.
    auto failing = std::make_unique<TeamTestSuiteListViewModel>(
        TeamTestSuiteListViewModel::Dependencies{[](bool) { return std::vector<TestSuite>{}; }, {}, {},
                                                 [](const Uuid&, std::stop_token) -> std::vector<OrganizationMemberResponse> {
                                                     throw std::runtime_error("403");
                                                 },
                                                 bed.signals, bed.held});
    failing->setCurrentOrgID(Uuid::generate());
    testing::LogCapture log;
    failing->loadMembersIfPossible();
    bed.held.runAll();
    settle();
    // A failed member lookup is only a warning in the log. It leaves errorMessage() unset, unlike
    // a failed loadItems() or archive(), because the list is still usable without names.
    EXPECT_TRUE(log.contains("WARN", "TeamTestSuiteListViewModel", "⚠️ loadMembersIfPossible() failed (non-fatal): 403"));
    EXPECT_FALSE(failing->errorMessage());
}

TEST(TeamSuiteListTest, AFailedArchiveSetsTheErrorWithoutAReloadAndTwoArchivesOfOneIdBothRun) {
    SuiteListBed bed;
    const auto suite = suiteOf("a", TestEntityStatus::ready, std::nullopt);
    bed.stored = {suite};
    auto model = bed.make();
    model->loadItems();
    model->archive(suite.id);
    // Asked again while the first request is still held. The two are not merged, so the backend
    // function sees the same id twice.
    model->archive(suite.id);
    bed.held.runAll();
    settle();
    EXPECT_EQ(bed.archived, (std::vector<Uuid>{suite.id, suite.id}));
    // One fetch from loadItems() and one reload after each of the two archives that worked.
    EXPECT_EQ(bed.fetches, 3);

    bed.failArchive = true;
    model->archive(suite.id);
    bed.held.runAll();
    settle();
    EXPECT_EQ(model->errorMessage(), std::optional<std::string>("Offline."));
    // A reload follows only a successful archive, so the count stays at 3.
    EXPECT_EQ(bed.fetches, 3);
}

TEST(TeamPlanListTest, TheListStateFollowsLoadingRowsAndTheFilter) {
    AppSignals signals;
    InlineExecutor executor;
    std::vector<TestPlan> stored;
    int fetches = 0;
    // The three empty slots stay unset, as this test only loads and filters.
    TeamTestPlanListViewModel model({[&](bool) {
                                         ++fetches;
                                         return stored;
                                     },
                                     {}, {}, {}, signals, executor});
    model.loadItems();
    EXPECT_EQ(model.listState(), TestPlanListState::empty);
    TestPlan ready;
    ready.id = Uuid::generate();
    ready.status = TestEntityStatus::ready;
    stored = {ready};
    model.loadItems();
    EXPECT_EQ(model.listState(), TestPlanListState::content);
    model.setFilter(TeamListFilter::drafts);
    // One row is loaded but it is ready, not a draft. That is a different state from "empty",
    // where nothing is stored at all.
    EXPECT_EQ(model.listState(), TestPlanListState::filteredEmpty);
    EXPECT_EQ(fetches, 2) << "a filter is applied without reading the store";
    bool sawLoadingContent = false;
    auto c = model.changed.connect([&] {
        // The drafts filter still hides the only row, yet the state must read as content while the
        // reload runs, so the view does not flip to an empty message or a spinner. The flag keeps
        // the last state seen during loading.
        if (model.isLoading()) sawLoadingContent = model.listState() == TestPlanListState::content;
    });
    model.loadItems();
    EXPECT_TRUE(sawLoadingContent);
    EXPECT_EQ(teamListFilterFromRaw("ready"), TeamListFilter::ready);
    // The raw value is matched exactly; another case gives no filter instead of a guess.
    EXPECT_EQ(teamListFilterFromRaw("Ready"), std::nullopt);
}

// The add-suite sheet's use cases over lists the test fills.
struct AddSuiteBed {
    AppSignals signals;
    InlineExecutor executor;
    std::vector<TestedApplication> apps;
    std::vector<TestCase> cases;
    std::vector<std::string> calls;
    bool failSetCases = false;

    // As with the suite list bed, the lambdas capture this object, so it has to outlive the model.
    std::unique_ptr<AddTestSuiteViewModel> make() {
        return std::make_unique<AddTestSuiteViewModel>(AddTestSuiteViewModel::Dependencies{
            [this](const Uuid&, const std::string& name, const std::string& description, std::stop_token) {
                // The bar separates name from description, which shows exactly what was sent after
                // trimming. An empty description leaves the entry ending in the bar.
                calls.push_back("register " + name + "|" + description);
                TestSuite suite;
                // A new id for each registration lets a test tell a second suite from the first.
                suite.id = Uuid::generate();
                return suite;
            },
            [this](const Uuid& suiteId, const std::vector<Uuid>& ids, std::stop_token) {
                calls.push_back("setCases " + suiteId.toString() + " " + std::to_string(ids.size()));
                // Thrown after the call is recorded, so a failed attempt still shows up in calls.
                if (failSetCases) throw std::runtime_error("Conflict.");
            },
            [this] { return apps; }, [this] { return cases; }, signals, executor});
    }
};

// The age is taken away from the epoch, so a larger number means an older case: age 10 is newer
// than age 20.
TestCase caseOf(const std::optional<Uuid>& app, const char* status, int ageSeconds) {
    TestCase c(Uuid::generate(), "case", "", std::nullopt, app, "Shop", TimePoint{} - std::chrono::seconds(ageSeconds));
    c.statusRaw = status;
    return c;
}

TEST(AddTestSuiteModelTest, TicksKeepTheirOrderAndOnlyAnotherApplicationClearsThem) {
    AddSuiteBed bed;
    const auto shop = appOf("Shop");
    const auto other = appOf("Other");
    bed.apps = {shop, other};
    const auto older = caseOf(shop.id, "ready", 20);
    const auto newer = caseOf(shop.id, "ready", 10);
    const auto third = caseOf(shop.id, "ready", 30);
    // The draft and the other application's case have age 1, so they would lead the pool if they
    // were not filtered out.
    bed.cases = {older, caseOf(shop.id, "draft", 1), caseOf(other.id, "ready", 1), newer, third};
    auto model = bed.make();
    model->loadApplications();
    EXPECT_FALSE(model->selectedApplication()); // nothing preselected
    model->setSelectedApplication(shop);
    std::vector<Uuid> pool;
    for (const auto& c : model->casesPool()) pool.push_back(c.id);
    // Newest first: ages 10, 20, 30, whatever the order in the source.
    EXPECT_EQ(pool, (std::vector<Uuid>{newer.id, older.id, third.id}));

    model->toggleCase(older.id);
    model->toggleCase(newer.id);
    model->toggleCase(third.id);
    // The second toggle takes the case out and closes the gap: older, newer, third becomes older,
    // third. Ticking it again below appends it at the end instead of restoring its old place.
    model->toggleCase(newer.id);
    EXPECT_EQ(model->selectedCaseIds(), (std::vector<Uuid>{older.id, third.id}));
    model->toggleCase(newer.id);
    EXPECT_EQ(model->selectedCaseIds(), (std::vector<Uuid>{older.id, third.id, newer.id}));

    // Applications are compared by id, so a renamed copy of the chosen one, as a reload may bring,
    // must not lose the ticks.
    auto sameIdNewObject = shop;
    sameIdNewObject.appName = "Shop 2";
    model->setSelectedApplication(sameIdNewObject);
    EXPECT_EQ(model->selectedCaseIds().size(), 3u);
    bed.signals.teamSyncDidComplete.emit(0);
    settle();
    EXPECT_EQ(model->selectedCaseIds().size(), 3u);
    model->setSelectedApplication(other);
    // The ticked cases belong to the old application and would not fit the new one, so they go and
    // the pool is built anew.
    EXPECT_TRUE(model->selectedCaseIds().empty());
    EXPECT_EQ(model->casesPool().size(), 1u);
}

TEST(AddTestSuiteModelTest, ARetryAfterFailedCasesOnlySetsTheCasesOfTheSuiteAlreadyCreated) {
    AddSuiteBed bed;
    const auto shop = appOf("Shop");
    bed.apps = {shop};
    const auto ready = caseOf(shop.id, "ready", 1);
    bed.cases = {ready};
    auto model = bed.make();
    model->setName("   ");
    model->setSelectedApplication(shop);
    model->toggleCase(ready.id);
    // The application and the case are already chosen, so the name is all that blocks the form.
    EXPECT_FALSE(model->canSubmit()) << "a blank name";
    model->setName("  Smoke \n");
    model->setSuiteDescription(" quick ");
    ASSERT_TRUE(model->canSubmit());

    // Saving takes two steps, registering the suite and then setting its cases. Here the first
    // works and the second throws, which leaves a suite that exists without its cases.
    bed.failSetCases = true;
    model->submit();
    settle();
    ASSERT_EQ(bed.calls.size(), 2u);
    EXPECT_EQ(bed.calls[0], "register Smoke|quick");
    ASSERT_TRUE(model->createdSuiteId());
    EXPECT_FALSE(model->saveSucceeded());
    EXPECT_FALSE(model->isSubmitting());
    ASSERT_TRUE(model->errorMessage());
    EXPECT_NE(model->errorMessage()->find("Conflict."), std::string::npos);
    // The message must give the cause and also say that the suite was created, since the user
    // could otherwise take it for a total failure.
    EXPECT_NE(model->errorMessage()->find("created"), std::string::npos);

    const auto created = *model->createdSuiteId();
    EXPECT_EQ(bed.calls[1], "setCases " + created.toString() + " 1");
    bed.failSetCases = false;
    // The form is unchanged, so the retry goes on with the stored id. Registering again would
    // leave a duplicate suite.
    model->submit();
    settle();
    ASSERT_EQ(bed.calls.size(), 3u);
    EXPECT_EQ(bed.calls[2], "setCases " + created.toString() + " 1")
        << "no second registration";
    EXPECT_TRUE(model->saveSucceeded());
    EXPECT_FALSE(model->errorMessage());
}

TEST(AddTestSuiteModelTest, ARetryAfterTheFormChangedRegistersTheSuiteAsTheFormNowSays) {
    const auto shop = appOf("Shop");
    const auto other = appOf("Other");
    const auto shopCase = caseOf(shop.id, "ready", 1);
    const auto otherCase = caseOf(other.id, "ready", 2);
    // A change of the name, then of the application, after the partial failure.
    for (const bool changeApplication : {false, true}) {
        SCOPED_TRACE(changeApplication ? "application" : "name");
        // A fresh bed and model in each round, so the call counts below start from zero.
        AddSuiteBed bed;
        bed.apps = {shop, other};
        bed.cases = {shopCase, otherCase};
        auto model = bed.make();
        model->setName("Smoke");
        model->setSelectedApplication(shop);
        model->toggleCase(shopCase.id);
        bed.failSetCases = true;
        model->submit();
        settle();
        ASSERT_TRUE(model->createdSuiteId());
        // Copied now, because the second submit registers another suite and the old id is needed
        // for the comparison.
        const auto first = *model->createdSuiteId();

        if (changeApplication) {
            model->setSelectedApplication(other);
            // Switching the application cleared the ticks, so a case of the new one has to be
            // ticked.
            model->toggleCase(otherCase.id);
        } else {
            model->setName("Smoke 2");
        }
        bed.failSetCases = false;
        model->submit();
        settle();
        // Register and the failed setCases from the first submit, then register and setCases from
        // the second.
        ASSERT_EQ(bed.calls.size(), 4u);
        EXPECT_EQ(bed.calls[2], changeApplication ? "register Smoke|" : "register Smoke 2|");
        // rfind() with position 0 can match only at the start, so this is a prefix check.
        EXPECT_EQ(bed.calls[3].rfind("setCases ", 0), 0u);
        EXPECT_EQ(bed.calls[3].find(first.toString()), std::string::npos) << "not the suite of the old form";
        EXPECT_TRUE(model->saveSucceeded());
    }
}

TEST(AddTestPlanModelTest, NamesAreTrimmedBlankOnesRefusedAndARetryClearsTheError) {
    InlineExecutor executor;
    std::vector<std::string> sent;
    bool fail = true;
    AddTestPlanViewModel model(
        [&](const std::string& name, const std::string& description, std::stop_token) {
            sent.push_back(name + "|" + description);
            if (fail) throw std::runtime_error("Server error.");
        },
        executor);
    for (const auto* blank : {"", "  ", "\n\t "}) {
        model.setName(blank);
        EXPECT_FALSE(model.canSubmit());
        // Called although canSubmit() is false: submit() must refuse by itself and not rely on a
        // disabled button.
        model.submit();
    }
    EXPECT_TRUE(sent.empty());
    model.setName("  Nightly  run ");
    model.setPlanDescription("   ");
    model.submit();
    settle();
    // Only the ends are trimmed, so the two inner spaces stay, and a description of spaces is sent
    // as empty.
    EXPECT_EQ(sent, std::vector<std::string>{"Nightly  run|"});
    EXPECT_EQ(model.errorMessage(), std::optional<std::string>("Server error."));
    // Trimming applies to what is sent; the field keeps the text as it was typed.
    EXPECT_EQ(model.name(), "  Nightly  run ");
    fail = false;
    model.submit();
    // Checked before settle(), so it is submit() itself that clears the old message, not the
    // result.
    EXPECT_FALSE(model.errorMessage()) << "cleared when the retry starts";
    settle();
    EXPECT_TRUE(model.saveSucceeded());
}

TEST(ItemConfirmationAlertTest, CancelRunsNothingConfirmRunsOnceWithThePresentedItem) {
    // The item's name may itself contain placeholders. They must come out as plain text, so the
    // name is put in once and not scanned again.
    EXPECT_EQ(confirmationMessage("Archive “%@”? It can be restored.", "50%@ %1 off"),
              "Archive “50%@ %1 off”? It can be restored.");
    EXPECT_EQ(confirmationMessage("Archive %1?", "a"), "Archive a?");
    QWidget host;
    host.show();
    std::vector<Uuid> confirmed;
    ItemConfirmationAlert<Uuid> alert(&host, "Archive", "Archive", "Archive %@?",
                                      [](const Uuid& id) { return QString::fromStdString(id.toString()); },
                                      [&](const Uuid& id) { confirmed.push_back(id); });
    const auto first = Uuid::generate();
    alert.setCandidate(first);
    ASSERT_TRUE(alert.box());
    EXPECT_EQ(alert.box()->windowModality(), Qt::WindowModal);
    // The buttons are found by object name, so renaming one makes findChild() return null here.
    alert.box()->findChild<QPushButton*>("itemConfirmationAlert.cancel")->click();
    settle();
    EXPECT_TRUE(confirmed.empty());
    // Cancel also resets the candidate, so that the next one set opens a new alert.
    EXPECT_FALSE(alert.candidate());

    const auto second = Uuid::generate();
    alert.setCandidate(second);
    alert.box()->findChild<QPushButton*>("itemConfirmationAlert.confirm")->click();
    settle();
    EXPECT_EQ(confirmed, std::vector<Uuid>{second});
    EXPECT_FALSE(alert.candidate());

    alert.setCandidate(first);
    alert.setCandidate(std::nullopt); // cleared from outside: the alert goes, nothing runs
    settle();
    EXPECT_FALSE(alert.box());
    // Still 1, from the confirm above; taking the candidate away must not count as a confirmation.
    EXPECT_EQ(confirmed.size(), 1u);
}

} // namespace
} // namespace kelvora::ui
