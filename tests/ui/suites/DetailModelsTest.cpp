/*
 * Checks the rules behind suite and plan details without building a widget: list moves, offered
 * actions, optimistic edits and their undoing, case selection and save enabling. The detail models
 * get their actions as closures from SuiteCalls or PlanCalls, which log the calls and keep the
 * completion. A test therefore changes a model, looks at the state shown while the action is
 * pending, then calls complete with or without an error and looks again. The edit form and the
 * pure helpers have nothing pending, so they are checked by plain calls.
 */
#include <gtest/gtest.h>

#include "ui/plans/TestPlanDetailModel.h"
#include "ui/shared/CatalogDetailSupport.h"
#include "ui/shared/TeamOwnerNames.h"
#include "ui/suites/AttachCasesModel.h"
#include "ui/suites/EditTestSuiteForm.h"
#include "ui/suites/TestSuiteDetailModel.h"

namespace kelvora::ui {
namespace {

using Ids = std::vector<Uuid>;
using Error = std::optional<std::string>;

// A larger age gives an older timestamp, 1000 - age hours after the zero point, so age 1 comes
// before age 3 in a newest-first list.
TestCase makeCase(std::string title, int age = 0, std::optional<Uuid> app = std::nullopt, std::string appName = "") {
    TestCase c(Uuid::generate(), std::move(title), "", std::nullopt, app, std::move(appName),
               TimePoint{} + std::chrono::hours(1000 - age));
    return c;
}

Ids idsOf(const auto& items) {
    Ids ids;
    for (const auto& item : items) ids.push_back(item.id);
    return ids;
}

std::vector<std::string> titles(const std::vector<TestCase>& cases) {
    std::vector<std::string> out;
    for (const auto& c : cases) out.push_back(c.title);
    return out;
}

// Sources are row indices before the move, and the destination is a gap between rows, from 0 to
// the row count. With {0, 3} and 2, a and d are lifted out and put before c, giving b a d c e.
// Sources {4, 1} still land as b e, so the order of the indices does not matter.
TEST(CatalogDetailSupportTest, MovesKeepRelativeOrderAndLandBeforeTheDestination) {
    struct Row {
        std::vector<int> sources;
        int destination;
        std::vector<char> expected;
    };
    const std::vector<char> rows{'a', 'b', 'c', 'd', 'e'};
    for (const auto& row : std::vector<Row>{
             {{2}, 0, {'c', 'a', 'b', 'd', 'e'}},
             {{0}, 5, {'b', 'c', 'd', 'e', 'a'}},
             {{0, 3}, 2, {'b', 'a', 'd', 'c', 'e'}},
             {{1}, 2, {'a', 'b', 'c', 'd', 'e'}}, // dropped on its own place
             {{4, 1}, 0, {'b', 'e', 'a', 'c', 'd'}},
         }) {
        EXPECT_EQ(movedRows(rows, row.sources, row.destination), row.expected) << row.destination;
    }
}

// Positions whose ids appear in the shown order are refilled from it, left to right, and the rest
// stay put. In the first case slots 0, 2 and 3 take c, a and b while hidden stays in slot 1.
TEST(CatalogDetailSupportTest, MergingAShownOrderKeepsHiddenIdsInTheirSlots) {
    const auto a = Uuid::generate(), b = Uuid::generate(), hidden = Uuid::generate(), c = Uuid::generate();
    EXPECT_EQ(mergeShownOrder({a, hidden, b, c}, {c, a, b}), (Ids{c, hidden, a, b}));
    EXPECT_EQ(mergeShownOrder({hidden}, {}), (Ids{hidden}));
    EXPECT_EQ(mergeShownOrder({a, b}, {b, a}), (Ids{b, a}));
}

// Ownership is an exact, case-sensitive match of two present, non-empty ids, so two empty strings
// do not make an owner.
TEST(CatalogDetailSupportTest, OwnershipAndOwnerText) {
    struct Row {
        std::optional<std::string> owner, user;
        bool owned;
    };
    for (const auto& row : std::vector<Row>{{"u1", "u1", true},
                                            {"u1", "U1", false},
                                            {"u1", "", false},
                                            {"", "", false},
                                            {"u1", std::nullopt, false},
                                            {std::nullopt, "u1", false}})
        EXPECT_EQ(isOwnedBy(row.user, row.owner), row.owned) << row.owner.value_or("-") << "/" << row.user.value_or("-");
    // A present name wins even when it is empty, the id is used only when the name is absent, and
    // the dash stands for neither.
    EXPECT_EQ(ownerText(std::string("Ada"), std::string("u1")), "Ada");
    EXPECT_EQ(ownerText(std::string(""), std::string("u1")), "");
    EXPECT_EQ(ownerText(std::nullopt, std::string("u1")), "u1");
    EXPECT_EQ(ownerText(std::nullopt, std::nullopt), "—");
}

// A suite's actions that record their calls and complete when the test says.
struct SuiteCalls {
    std::vector<Ids> reorders, edits;
    std::vector<std::pair<std::string, std::string>> updates;
    int promotes = 0;
    std::vector<TestSuite> runs;
    // Holds one completion at a time: starting another action before complete() replaces the
    // earlier one, so tests finish actions one by one.
    ActionCompletion pending;

    // The closures capture this, so the SuiteCalls object must stay where it is and outlive every
    // model that may call them. The candidates are copied into the resolver and do not depend on
    // the caller's vector.
    TestSuiteDetailModel::Actions actions(std::vector<TestCase> candidates = {}) {
        TestSuiteDetailModel::Actions a;
        a.promoteToReady = [this](const TestSuite&, ActionCompletion done) {
            ++promotes;
            pending = std::move(done);
        };
        a.reorderCases = [this](const Uuid&, const Ids& ids, ActionCompletion done) {
            reorders.push_back(ids);
            pending = std::move(done);
        };
        a.editCases = [this](const Uuid&, const Ids& ids, ActionCompletion done) {
            edits.push_back(ids);
            pending = std::move(done);
        };
        a.allCasesResolver = [candidates] { return candidates; };
        a.updateSuite = [this](const Uuid&, const std::string& n, const std::string& d, ActionCompletion done) {
            updates.emplace_back(n, d);
            pending = std::move(done);
        };
        a.runSuite = [this](const TestSuite& s) { runs.push_back(s); };
        return a;
    }
    // The stored completion is swapped out before it is called, so an action started from inside
    // it can store its own without being overwritten. Something must be pending when this is
    // called.
    void complete(Error error = std::nullopt) { std::exchange(pending, {})(error); }
};

// The defaults give an unarchived draft owned by u1, which a model for user u1 may promote.
// caseIds follows the order of cases.
TestSuite suiteOf(const std::vector<TestCase>& cases, TestEntityStatus status = TestEntityStatus::draft,
                  std::optional<std::string> owner = "u1", bool archived = false) {
    TestSuite s;
    s.id = Uuid::generate();
    s.name = "Checkout";
    s.status = status;
    s.ownerID = std::move(owner);
    s.isArchived = archived;
    s.caseIds = idsOf(cases);
    return s;
}

// Promotion needs an exact owner match and draft status; reordering, editing and running a suite
// depend on neither. Archiving the suite or leaving out the closures withdraws all of them.
TEST(TestSuiteDetailModelTest, PromoteAndReorderOffers) {
    struct Row {
        const char* name;
        std::optional<std::string> user;
        TestEntityStatus status;
        bool archived;
        bool withClosures;
        bool promote, reorder, edit, run;
    };
    const auto ready = TestEntityStatus::ready, draft = TestEntityStatus::draft;
    for (const auto& row : std::vector<Row>{
             {"owner, draft", "u1", draft, false, true, true, true, true, true},
             {"equal but for case", "U1", draft, false, true, false, true, true, true},
             {"empty user", "", draft, false, true, false, true, true, true},
             {"no user", std::nullopt, draft, false, true, false, true, true, true},
             {"ready", "u1", ready, false, true, false, true, true, true},
             {"archived", "u1", draft, true, true, false, false, false, false},
             {"closures absent", "u1", draft, false, false, false, false, false, false},
         }) {
        SCOPED_TRACE(row.name);
        SuiteCalls calls;
        TestSuiteDetailModel model(suiteOf({}, row.status, "u1", row.archived), {}, std::nullopt, row.user,
                                   row.withClosures ? calls.actions() : TestSuiteDetailModel::Actions{});
        EXPECT_EQ(model.canPromote(), row.promote);
        EXPECT_EQ(model.canReorder(), row.reorder);
        EXPECT_EQ(model.canEdit(), row.edit);
        EXPECT_EQ(model.canEditCases(), row.edit);
        EXPECT_EQ(model.canRun(), row.run);
    }
}

// The suite has six ids but only five cases are supplied, so the archived one is not shown.
// moveCases counts in the shown list: index 2 is c, although c sits at index 3 of caseIds. The
// list changes at once, before the action completes.
TEST(TestSuiteDetailModelTest, DraggingTheThirdOfFiveToTheTopKeepsHiddenCasesInTheirSlots) {
    std::vector<TestCase> cases{makeCase("a"), makeCase("b"), makeCase("c"), makeCase("d"), makeCase("e")};
    const auto archived = Uuid::generate();
    auto suite = suiteOf(cases);
    suite.caseIds.insert(suite.caseIds.begin() + 1, archived); // a, archived, b, c, d, e
    SuiteCalls calls;
    TestSuiteDetailModel model(suite, cases, std::nullopt, "u1", calls.actions());

    ASSERT_TRUE(model.moveCases({2}, 0));
    EXPECT_EQ(titles(model.localCases()), (std::vector<std::string>{"c", "a", "b", "d", "e"}));
    ASSERT_EQ(calls.reorders.size(), 1u);
    // The request carries all six ids: c, a, b, d, e fill slots 0 and 2 to 5, and the archived id
    // stays in slot 1.
    EXPECT_EQ(calls.reorders[0], (Ids{cases[2].id, archived, cases[0].id, cases[1].id, cases[3].id, cases[4].id}));
    calls.complete();
    EXPECT_EQ(model.shownSuite().caseIds, calls.reorders[0]);
    EXPECT_FALSE(model.errorText());

    // This model shares the recorder, so an unchanged count of one proves that the refused move
    // sent nothing.
    TestSuiteDetailModel archivedModel(suiteOf(cases, TestEntityStatus::draft, "u1", true), cases, std::nullopt, "u1",
                                       calls.actions());
    EXPECT_FALSE(archivedModel.moveCases({2}, 0));
    EXPECT_EQ(titles(archivedModel.localCases()), (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(calls.reorders.size(), 1u);
}

// Each failure must restore the last accepted state and leave its text in errorText(). The steps
// build on each other: one model goes through a failed reorder, a failed edit, a failed promotion
// and then a successful one.
TEST(TestSuiteDetailModelTest, FailedActionsRevertAndShowTheirText) {
    std::vector<TestCase> cases{makeCase("a"), makeCase("b"), makeCase("c")};
    SuiteCalls calls;
    TestSuiteDetailModel model(suiteOf(cases), cases, std::nullopt, "u1", calls.actions(cases));
    std::vector<QString> names;
    QObject::connect(&model, &TestSuiteDetailModel::nameChanged, [&](const QString& n) { names.push_back(n); });

    model.moveCases({0}, 3);
    calls.complete("The server is unreachable.");
    EXPECT_EQ(titles(model.localCases()), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(model.shownSuite().caseIds, idsOf(cases));
    EXPECT_EQ(model.errorText(), "The server is unreachable.");

    model.saveEdit("Checkout v2", "Pay");
    EXPECT_FALSE(model.errorText()); // a new action clears the old text
    EXPECT_EQ(model.shownSuite().name, "Checkout v2");
    calls.complete("Name taken.");
    EXPECT_EQ(model.shownSuite().name, "Checkout");
    EXPECT_EQ(model.shownSuite().suiteDescription, "");
    // The failed save announces the old name again; without that, a window title set from the
    // signal would keep Checkout v2.
    EXPECT_EQ(names, (std::vector<QString>{"Checkout v2", "Checkout"}));
    EXPECT_EQ(model.errorText(), "Name taken.");
    model.dismissError();
    EXPECT_FALSE(model.errorText());

    model.confirmPromote();
    EXPECT_FALSE(model.canPromote()); // no second promote while one runs
    calls.complete("Only the owner can promote.");
    EXPECT_TRUE(model.canPromote());
    EXPECT_EQ(model.shownSuite().status, TestEntityStatus::draft);
    model.confirmPromote();
    calls.complete();
    // On success the status itself becomes ready, and that now keeps canPromote() false rather
    // than a pending action.
    EXPECT_EQ(model.shownSuite().status, TestEntityStatus::ready);
    EXPECT_FALSE(model.canPromote());
    EXPECT_EQ(calls.promotes, 2);
}

// Guards the hand-over between the two models: the sheet must be built from shownSuite(), which
// holds the accepted reorder, not from the suite the window was opened with. Otherwise saving
// would undo the order c a b.
TEST(TestSuiteDetailModelTest, AttachSheetStartsFromTheLiveOrderAfterAReorder) {
    std::vector<TestCase> cases{makeCase("a"), makeCase("b"), makeCase("c")};
    const auto extra = makeCase("x", 5);
    auto candidates = cases;
    candidates.push_back(extra);
    SuiteCalls calls;
    TestSuiteDetailModel model(suiteOf(cases), cases, std::nullopt, "u1", calls.actions(candidates));
    model.moveCases({2}, 0);
    calls.complete();

    AttachCasesModel sheet(model.shownSuite(), model.attachCandidates());
    EXPECT_FALSE(sheet.canSave());
    sheet.add(extra.id);
    // allCases() goes along with the ids so that the model can resolve x, which was not among the
    // cases it was constructed with.
    model.saveCases(sheet.selectedIds(), sheet.allCases());
    ASSERT_EQ(calls.edits.size(), 1u);
    EXPECT_EQ(calls.edits[0], (Ids{cases[2].id, cases[0].id, cases[1].id, extra.id}));
    EXPECT_EQ(titles(model.localCases()), (std::vector<std::string>{"c", "a", "b", "x"}));
    calls.complete();

    AttachCasesModel again(model.shownSuite(), model.attachCandidates());
    EXPECT_FALSE(again.canSave());
    again.remove(extra.id);
    model.saveCases(again.selectedIds(), again.allCases());
    // The failed removal falls back to the last accepted selection, c a b x, and not to the one
    // the model started with.
    calls.complete("Offline.");
    EXPECT_EQ(titles(model.localCases()), (std::vector<std::string>{"c", "a", "b", "x"}));
    EXPECT_EQ(model.shownSuite().caseIds, calls.edits[0]);
}

// The suite handed to the run is the shown one, with the saved rename. No user is given, as
// running a suite does not need ownership.
TEST(TestSuiteDetailModelTest, RunOpensTheWizardForTheShownSuiteAndCloses) {
    SuiteCalls calls;
    TestSuiteDetailModel model(suiteOf({}), {}, std::nullopt, std::nullopt, calls.actions());
    int closes = 0;
    QObject::connect(&model, &TestSuiteDetailModel::closeRequested, [&] { ++closes; });
    model.saveEdit("Renamed", "");
    calls.complete();
    model.run();
    ASSERT_EQ(calls.runs.size(), 1u);
    EXPECT_EQ(calls.runs[0].name, "Renamed");
    EXPECT_EQ(closes, 1);
}

// The suite's ids are of three kinds: one with no case, one whose case belongs to another
// application, and an ordinary one. All three count and are kept for saving, though only the two
// resolved ones are listed.
TEST(AttachCasesModelTest, UnresolvedIdsStayHiddenCountedAndSaved) {
    const auto app = Uuid::generate(), other = Uuid::generate();
    const auto a = makeCase("a", 1, app), b = makeCase("b", 2, app), foreign = makeCase("f", 3, other);
    const auto noApp = makeCase("n", 4);
    const auto missing = Uuid::generate();
    TestSuite suite = suiteOf({});
    suite.applicationId = app;
    suite.caseIds = {missing, foreign.id, a.id};
    AttachCasesModel model(suite, {a, b, foreign, noApp});

    EXPECT_EQ(titles(model.selectedCases()), (std::vector<std::string>{"f", "a"}));
    EXPECT_EQ(model.totalSelected(), 3);
    // Only b is left: a and f are already selected, and n has no application while the suite has
    // one.
    EXPECT_EQ(titles(model.availableCases()), (std::vector<std::string>{"b"}));
    EXPECT_FALSE(model.canSave());

    model.add(b.id);
    model.add(b.id);
    model.remove(foreign.id);
    EXPECT_EQ(model.selectedIds(), (Ids{missing, a.id, b.id}));
    EXPECT_EQ(titles(model.availableCases()), (std::vector<std::string>{})); // another application's case is not offered
    model.moveSelected({1}, 0); // b above a; the unresolved id keeps its slot
    EXPECT_EQ(model.selectedIds(), (Ids{missing, b.id, a.id}));
    EXPECT_TRUE(model.canSave());
    // This restores a before b, yet the selection missing a b still differs from the stored
    // missing f a.
    model.moveSelected({1}, 0);
    EXPECT_TRUE(model.canSave()); // still without f
    model.add(foreign.id);
    model.remove(foreign.id);
    model.remove(b.id);
    EXPECT_EQ(model.selectedIds(), (Ids{missing, a.id}));
}

// canSave() compares the present ids with the stored ones, order included, so undoing a move or an
// add turns it off again. An emptied selection is a valid change and can be saved.
TEST(AttachCasesModelTest, SaveEnablingFollowsTheSelection) {
    const auto a = makeCase("a"), b = makeCase("b"), c = makeCase("c");
    AttachCasesModel model(suiteOf({a, b}), {a, b, c});
    model.moveSelected({1}, 0);
    EXPECT_TRUE(model.canSave());
    model.moveSelected({1}, 0);
    EXPECT_FALSE(model.canSave());
    model.add(c.id);
    EXPECT_TRUE(model.canSave());
    model.remove(c.id);
    EXPECT_FALSE(model.canSave());
    model.remove(a.id);
    model.remove(b.id);
    EXPECT_TRUE(model.selectedIds().empty());
    EXPECT_TRUE(model.canSave());
}

// The ages put Pay first, the two of age 2 next and Login flow last, although Login flow is
// supplied first. A blank search filters nothing.
TEST(AttachCasesModelTest, SearchIsTrimmedCaseInsensitiveOverTitleAndApplicationNewestFirst) {
    auto login = makeCase("Login flow", 3, std::nullopt, "Shop");
    login.testDescription = "checkout";
    const auto pay = makeCase("Pay", 1, std::nullopt, "Wallet");
    const auto same1 = makeCase("Same one", 2), same2 = makeCase("Same two", 2);
    AttachCasesModel model(suiteOf({}), {login, same1, pay, same2});
    struct Row {
        QString search;
        std::vector<std::string> expected;
    };
    for (const auto& row : std::vector<Row>{
             {"", {"Pay", "Same one", "Same two", "Login flow"}},
             {"   ", {"Pay", "Same one", "Same two", "Login flow"}},
             {"  LOGIN ", {"Login flow"}},
             {"wallet", {"Pay"}},
             {"checkout", {}}, // the description never matches
         }) {
        model.setSearchText(row.search);
        EXPECT_EQ(titles(model.availableCases()), row.expected) << row.search.toStdString();
    }
}

// The typed text is trimmed before it is compared, but the stored text is taken as it is. A stored
// "Smoke " retyped unchanged becomes "Smoke", differs, and can be saved. A blank name blocks
// saving even when the description changed, while an empty description is accepted.
TEST(EditTestSuiteFormTest, SaveNeedsANonBlankTrimmedChange) {
    struct Row {
        QString storedName, storedDescription, name, description;
        bool enabled;
    };
    for (const auto& row : std::vector<Row>{
             {"Smoke", "Quick", "Smoke", "Quick", false},
             {"Smoke", "Quick", "  Smoke\n", "Quick ", false},
             {"Smoke ", "Quick", "Smoke ", "Quick", true}, // stored with a trailing space
             {"Smoke", "Quick", "Smoke", "Other", true},
             {"Smoke", "Quick", "Smoke", "", true},
             {"Smoke", "Quick", "   ", "Other", false},
             {"Smoke", "Quick", "smoke", "Quick", true},
         }) {
        const EditTestSuiteForm form{row.storedName, row.storedDescription, row.name, row.description};
        EXPECT_EQ(form.saveEnabled(), row.enabled) << row.name.toStdString() << "|" << row.description.toStdString();
    }
}

// The plan's actions, recorded, completing when the test says.
struct PlanCalls {
    std::vector<Ids> reorders;
    int promotes = 0, runs = 0;
    // Room for one completion, as in SuiteCalls; a plan run uses it too, because a run can be
    // refused.
    ActionCompletion pending;
    TestPlanDetailModel::Actions actions() {
        TestPlanDetailModel::Actions a;
        a.promoteToReady = [this](const TestPlan&, ActionCompletion done) {
            ++promotes;
            pending = std::move(done);
        };
        a.reorderSuites = [this](const Uuid&, const Ids& ids, ActionCompletion done) {
            reorders.push_back(ids);
            pending = std::move(done);
        };
        a.runPlan = [this](const TestPlan&, ActionCompletion done) {
            ++runs;
            pending = std::move(done);
        };
        return a;
    }
    void complete(Error error = std::nullopt) { std::exchange(pending, {})(error); }
};

TestSuite namedSuite(std::string name) {
    TestSuite s;
    s.id = Uuid::generate();
    s.name = std::move(name);
    return s;
}

// Takes ids rather than suites, so a test can list one that no suite answers to.
TestPlan planOf(Ids suiteIds, TestEntityStatus status = TestEntityStatus::draft, std::optional<std::string> owner = "u1",
                bool archived = false) {
    TestPlan p;
    p.id = Uuid::generate();
    p.name = "Release";
    p.suiteIds = std::move(suiteIds);
    p.status = status;
    p.ownerID = std::move(owner);
    p.isArchived = archived;
    return p;
}

// Unlike a suite, a plan can be reordered only by its exact owner and only as a draft, the same
// condition as promoting it. Running needs neither, but it is not offered for an archived plan or
// without closures.
TEST(TestPlanDetailModelTest, OffersFollowOwnershipStatusArchiveAndClosures) {
    struct Row {
        const char* name;
        std::optional<std::string> owner, user;
        TestEntityStatus status;
        bool archived, withClosures;
        bool promote, reorder, run;
    };
    const auto ready = TestEntityStatus::ready, draft = TestEntityStatus::draft;
    for (const auto& row : std::vector<Row>{
             {"owner, draft", "u1", "u1", draft, false, true, true, true, true},
             {"equal but for case", "u1", "U1", draft, false, true, false, false, true},
             {"empty user", "u1", "", draft, false, true, false, false, true},
             {"no owner", std::nullopt, "u1", draft, false, true, false, false, true},
             {"ready", "u1", "u1", ready, false, true, false, false, true},
             {"archived", "u1", "u1", draft, true, true, false, false, false},
             {"closures absent", "u1", "u1", draft, false, false, false, false, false},
         }) {
        SCOPED_TRACE(row.name);
        PlanCalls calls;
        TestPlanDetailModel model(planOf({}, row.status, row.owner, row.archived), {}, std::nullopt, row.user,
                                  row.withClosures ? calls.actions() : TestPlanDetailModel::Actions{});
        EXPECT_EQ(model.canPromote(), row.promote);
        EXPECT_EQ(model.canReorder(), row.reorder);
        EXPECT_EQ(model.canRun(), row.run);
        // A move that is not offered must be refused. Where it is offered either result passes,
        // because this plan has no suite at index 0.
        EXPECT_FALSE(model.moveSuites({0}, 1) && !row.reorder);
    }
}

// The plan's ids decide order and membership: b, missing, a yields b a, and extra is dropped
// because the plan does not list it. A repeated id yields its suite twice.
TEST(TestPlanDetailModelTest, OrderedSuitesFollowThePlan) {
    const auto a = namedSuite("a"), b = namedSuite("b"), extra = namedSuite("extra");
    // Copying keeps the id, so a and its twin compete for the same lookup; the expected names show
    // that the first in the list wins.
    auto twin = a;
    twin.name = "a twin";
    const auto missing = Uuid::generate();
    const auto names = [](const std::vector<TestSuite>& suites) {
        std::vector<std::string> out;
        for (const auto& s : suites) out.push_back(s.name);
        return out;
    };
    EXPECT_EQ(names(TestPlanDetailModel::orderedSuites({b.id, missing, a.id}, {a, b, extra})),
              (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(names(TestPlanDetailModel::orderedSuites({a.id, a.id}, {a, twin})), (std::vector<std::string>{"a", "a"}));
    EXPECT_TRUE(TestPlanDetailModel::orderedSuites({}, {a}).empty());
}

// Index 2 among the shown suites is c, and c a b fill plan slots 0, 2 and 3 around the archived
// id. The failure must undo the order in both localSuites() and shownPlan().
TEST(TestPlanDetailModelTest, ReorderKeepsHiddenSuitesAndRevertsOnFailure) {
    const auto a = namedSuite("a"), b = namedSuite("b"), c = namedSuite("c");
    const auto archived = Uuid::generate();
    PlanCalls calls;
    TestPlanDetailModel model(planOf({a.id, archived, b.id, c.id}), {a, b, c}, std::nullopt, "u1", calls.actions());
    ASSERT_TRUE(model.moveSuites({2}, 0));
    EXPECT_EQ(calls.reorders.at(0), (Ids{c.id, archived, a.id, b.id}));
    EXPECT_EQ(idsOf(model.localSuites()), (Ids{c.id, a.id, b.id}));
    calls.complete("Offline.");
    EXPECT_EQ(idsOf(model.localSuites()), (Ids{a.id, b.id, c.id}));
    EXPECT_EQ(model.shownPlan().suiteIds, (Ids{a.id, archived, b.id, c.id}));
    EXPECT_EQ(model.errorText(), "Offline.");

    // Starting the run clears the reorder's error at once, so the text checked after completion
    // can only come from the run.
    model.run();
    EXPECT_FALSE(model.errorText());
    calls.complete("This test plan has no suites attached.");
    EXPECT_EQ(model.errorText(), "This test plan has no suites attached.");

    model.confirmPromote();
    calls.complete();
    EXPECT_EQ(model.shownPlan().status, TestEntityStatus::ready);
    EXPECT_FALSE(model.canPromote());
    EXPECT_EQ(calls.promotes, 1);
}

} // namespace
} // namespace kelvora::ui
