/*
 * Checks the functions behind the test case list that need no widgets: counting, sorting, row
 * actions, copying as JSON, title search and the connector mark. Most tests walk a table of cases
 * built by listedCase and compare each result with values worked out by hand. The same few cases
 * feed the segment, chip and count line checks, so one row shows how these numbers relate. No
 * store is involved; the cases live only in memory.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "catalog/TestCaseJSONExport.h"
#include "support/GraphemeText.h"
#include "ui/testcases/TestCaseListCounts.h"

namespace kelvora::ui {
namespace {

// A fixed time n minutes after the clock's epoch, so orderings don't depend on when the test runs.
TimePoint minute(int n) { return std::chrono::system_clock::time_point(std::chrono::minutes(n)); }

// Each case gets a new id and the same creation time, minute 0. The status is set as raw text so
// that a value outside the known ones, such as "review", can be tried.
TestCase listedCase(const std::string& title, std::optional<Uuid> application, const std::string& status = "draft",
                    bool archived = false) {
    TestCase c(Uuid::generate(), title, "", std::nullopt, application, "", minute(0));
    c.statusRaw = status;
    c.isArchived = archived;
    return c;
}

TEST(TestCaseListCountsTest, CountsFollowTheSegmentChipsAndSearchAsTheScreenShowsThem) {
    const TestedApplication shop(Uuid::generate(), "Shop", "", "", minute(0));
    const TestedApplication bank(Uuid::generate(), "Bank", "", "", minute(0));
    // Four cases are live and one is archived. With nothing narrowed, all is 4, drafts is 3 (Login
    // twice, Refund and Loose, whose "review" counts as a draft), ready is 1 (Login) and archived
    // is 1 (Old login).
    const std::vector<TestCase> cases{
        listedCase("Login", shop.id, "ready"), listedCase("Login twice", bank.id),
        listedCase("Refund", shop.id),        listedCase("Loose", std::nullopt, "review"),
        listedCase("Old login", shop.id, "ready", true),
    };
    struct Case {
        const char* name;
        TestCaseFilter filter;
        std::set<Uuid> chips;
        std::string search;
        // In the order all, drafts, ready, archived. These follow the chips and the search but not
        // the chosen filter: under the archived filter they are still 4, 3, 1, 1.
        std::array<int, 4> segments;
        // These follow the filter and the search but not the chosen chips. With the Shop chip on,
        // Bank still shows 1, so a user can see what another chip would add.
        std::map<Uuid, int> chipCounts;
        int visible;
        // The size of the chosen segment before chips and search. Searching drafts for "zzz"
        // leaves 0 visible of 3, which gives "0 of 3 test cases".
        int segmentSize;
        QString line;
    };
    const Case table[] = {
        {"nothing narrowed", TestCaseFilter::all, {}, "", {4, 3, 1, 1}, {{shop.id, 2}, {bank.id, 1}}, 4, 4,
         "4 test cases"},
        {"blank search", TestCaseFilter::all, {}, " \n ", {4, 3, 1, 1}, {{shop.id, 2}, {bank.id, 1}}, 4, 4,
         "4 test cases"},
        {"search narrows the segments and chips", TestCaseFilter::all, {}, "LOGIN", {2, 1, 1, 1},
         {{shop.id, 1}, {bank.id, 1}}, 2, 4, "2 of 4 test cases"},
        {"a chip leaves the chip counts", TestCaseFilter::all, {shop.id}, "", {2, 1, 1, 1},
         {{shop.id, 2}, {bank.id, 1}}, 2, 4, "2 of 4 test cases"},
        {"only archived", TestCaseFilter::archived, {}, "", {4, 3, 1, 1}, {{shop.id, 1}, {bank.id, 0}}, 1, 1,
         "1 test case"},
        {"drafts empty under the search", TestCaseFilter::drafts, {}, "zzz", {0, 0, 0, 0},
         {{shop.id, 0}, {bank.id, 0}}, 0, 3, "0 of 3 test cases"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        const auto counts = countTestCases(cases, c.filter, c.chips, c.search, {shop, bank});
        EXPECT_EQ(counts.segments, c.segments);
        EXPECT_EQ(counts.chips, c.chipCounts);
        EXPECT_EQ(counts.visible, c.visible);
        EXPECT_EQ(counts.segmentSize, c.segmentSize);
        // The line has the "of" form only when the two numbers differ: 2 and 4 give "2 of 4 test
        // cases", 4 and 4 give "4 test cases", and 1 and 1 take the singular.
        EXPECT_EQ(testCaseCountLine(counts.visible, counts.segmentSize), c.line);
    }
    EXPECT_EQ(segmentTitle(TestCaseFilter::drafts, 3), "Drafts 3");
}

TEST(TestCaseListCountsTest, SortingReadsTitlesAsPeopleDoAndFallsBackToTheCreationDate) {
    auto ten = listedCase("Step 10", std::nullopt);
    auto two = listedCase("step 2", std::nullopt);
    // Digits compare as numbers and case is ignored. A plain character comparison would put "Step
    // 10" first, both for its capital S and because '1' sorts before '2'.
    EXPECT_TRUE(testCaseLess(two, ten, TestCaseSortKey::title));
    EXPECT_FALSE(testCaseLess(ten, two, TestCaseSortKey::title));

    auto edited = listedCase("A", std::nullopt);
    edited.createdAt = minute(1);
    edited.updatedAt = minute(50);
    auto untouched = listedCase("B", std::nullopt);
    untouched.createdAt = minute(10);
    // A case without an update counts as changed when it was created, here minute 10. That places
    // it before the edited one, which was created earlier, at minute 1, but changed at minute 50.
    EXPECT_EQ(lastChangedAt(untouched), minute(10));
    EXPECT_TRUE(testCaseLess(untouched, edited, TestCaseSortKey::lastChangedAt));
    // Neither case has an application, so both names are empty. A sort needs a strict order, and
    // returning true for equal values would break std::sort's precondition.
    EXPECT_TRUE(testCaseLess(untouched, edited, TestCaseSortKey::applicationName) ==
                false) << "equal (empty) names are not less";
}

TEST(TestCaseListCountsTest, RowActionsFollowStatusOwnerArchiveAndTheGivenCallbacks) {
    using K = TestCaseRowAction::Kind;
    const TestCaseRowCallbacks all{true, true, true, true};
    struct Case {
        const char* name;
        std::string status;
        std::optional<std::string> owner;
        bool archived;
        TestCaseRowCallbacks callbacks;
        std::vector<TestCaseRowAction> actions;
    };
    const std::vector<TestCaseRowAction> head{{K::run, true}, {K::open}, {K::separator}};
    // Copies the shared head, sets whether Run is enabled and appends the rest. Run stays in the
    // menu for an archived case but is disabled.
    const auto with = [&](std::vector<TestCaseRowAction> rest, bool runEnabled = true) {
        auto actions = head;
        actions[0].enabled = runEnabled;
        actions.insert(actions.end(), rest.begin(), rest.end());
        return actions;
    };
    // Publish needs the owner to be the current user and the case to be neither ready nor
    // archived; a missing owner doesn't count as the current user. Without callbacks, Copy as JSON
    // remains, and so does the separator after it, although nothing follows.
    const Case table[] = {
        {"own draft", "draft", "me", false, all,
         with({{K::publish}, {K::duplicate}, {K::copyJSON}, {K::separator}, {K::archive}})},
        {"own unknown status counts as draft", "review", "me", false, all,
         with({{K::publish}, {K::duplicate}, {K::copyJSON}, {K::separator}, {K::archive}})},
        {"ready", "ready", "me", false, all, with({{K::duplicate}, {K::copyJSON}, {K::separator}, {K::archive}})},
        {"another owner", "draft", "you", false, all,
         with({{K::duplicate}, {K::copyJSON}, {K::separator}, {K::archive}})},
        {"no owner", "draft", std::nullopt, false, all,
         with({{K::duplicate}, {K::copyJSON}, {K::separator}, {K::archive}})},
        {"archived", "draft", "me", true, all,
         with({{K::duplicate}, {K::copyJSON}, {K::separator}, {K::unarchive}}, false)},
        {"no callbacks", "draft", "me", false, {}, with({{K::copyJSON}, {K::separator}})},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        auto testCase = listedCase("Login", std::nullopt, c.status, c.archived);
        testCase.ownerID = c.owner;
        EXPECT_EQ(testCaseRowActions(testCase, std::string("me"), c.callbacks), c.actions);
    }
}

TEST(TestCaseListCountsTest, CopyAsJsonIsTheExportAndNothingForAnUnreadableScript) {
    auto testCase = listedCase("Login", std::nullopt);
    testCase.testDescription = "Signs in";
    ScriptStep step(BrickType::findLabel, 1);
    step.targetText = "Sign in";
    testCase.testScript = ScriptStep::encodeSteps({step});
    EXPECT_EQ(testCaseJSONForCopy(testCase), exportTestCaseJSON("Login", "Signs in", {step}));
    // A case with no script exports as one with no steps, unlike the broken script below, which
    // gives no text and a reason.
    testCase.testScript.reset();
    EXPECT_EQ(testCaseJSONForCopy(testCase), exportTestCaseJSON("Login", "Signs in", {}));

    testCase.testScript = "[{ broken";
    std::string reason;
    EXPECT_EQ(testCaseJSONForCopy(testCase, &reason), std::nullopt);
    EXPECT_FALSE(reason.empty());
}

TEST(TestCaseListCountsTest, TitlesMatchIgnoringCaseButNotAccentsOnEveryPath) {
    struct Case {
        const char* title;
        const char* term;
        bool matches;
    };
    // The "\r\n" row expects no match because the pair is one grapheme, so a lone "\n" is not
    // found inside it. U+212A, the Kelvin sign, folds to "k", so "k-9" finds it. An empty term
    // matches no title; a blank search that should show everything has to be handled before this
    // function is called.
    const Case table[] = {
        {"Login flow", "LOG", true},   {"Login flow", "flows", false}, {"Café order", "cafe", false},
        {"CAFÉ order", "café", true},  {"a\r\nb", "\n", false},         {"\u212A-9", "k-9", true},
        {"Step 2", "", false},
    };
    for (const auto& c : table) {
        EXPECT_EQ(titleMatches(c.title, c.term), c.matches) << c.title << " / " << c.term;
        // The empty term is left out here, so the agreement with containsIgnoringCase is only
        // required for terms that have text.
        if (*c.term) {
            EXPECT_EQ(titleMatches(c.title, c.term), text::containsIgnoringCase(c.title, c.term)) << c.title;
        }
    }
}

TEST(TestCaseListCountsTest, OnlyTheExactMarkerNamesTheConnector) {
    // The comparison is exact: neither case nor a leading space is forgiven, and a missing value
    // is not marked.
    const std::pair<std::optional<std::string>, bool> table[] = {
        {"MCP", true}, {"mcp", false}, {" MCP", false}, {std::nullopt, false}, {"app", false}};
    for (const auto& [via, marked] : table) {
        auto testCase = listedCase("Login", std::nullopt);
        testCase.createdVia = via;
        EXPECT_EQ(isConnectorAuthored(testCase), marked) << via.value_or("(none)");
    }
}

} // namespace
} // namespace kelvora::ui
