/*
 * Holds the rules behind the test case list as functions without state: counting, count texts,
 * sort order, row actions and the JSON for copying. The counting makes one pass over the cases,
 * and the segment and chip numbers each leave out the choice they stand for: segments ignore the
 * current filter, chips ignore the selected applications.
 */
#include "ui/testcases/TestCaseListCounts.h"

#include "catalog/TestCaseJSONExport.h"
#include "domain/script/ScriptStep.h"
#include "support/GraphemeText.h"
#include "support/Text.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

// Example with application A selected and no search: a case of B that the filter keeps adds to
// segmentSize and to B's chip, but not to visible or the segments. A case of A that the filter
// drops adds only to the segments that keep it.
TestCaseListCounts countTestCases(const std::vector<TestCase>& cases, TestCaseFilter filter,
                                  const std::set<Uuid>& selectedApplicationIds, const std::string& searchText,
                                  const std::vector<TestedApplication>& applications) {
    TestCaseListCounts counts;
    // Starting at zero gives applications without a match an entry too; ids not in this list never
    // get one.
    for (const auto& a : applications) counts.chips[a.id] = 0;
    const auto term = text::trimWhitespaceAndNewlines(searchText);
    // The position here is the index into counts.segments, so reordering changes which number
    // belongs to which filter.
    constexpr std::array filters{TestCaseFilter::all, TestCaseFilter::drafts, TestCaseFilter::ready,
                                 TestCaseFilter::archived};
    for (const auto& c : cases) {
        const bool inSegment = keeps(filter, c);
        // Counted before the search and the application choice, as the total that visible is
        // compared with.
        if (inSegment) ++counts.segmentSize;
        // The costly test last, and only when some count still depends on it.
        const bool chipped = selectedApplicationIds.empty() ||
                             (c.applicationId && selectedApplicationIds.contains(*c.applicationId));
        if (!chipped && !inSegment) continue;
        if (!term.empty() && !titleMatches(c.title, term)) continue;
        // Must come before the chipped test, or the chips of unselected applications would stay at
        // zero.
        if (inSegment && c.applicationId)
            if (const auto it = counts.chips.find(*c.applicationId); it != counts.chips.end()) ++it->second;
        if (!chipped) continue;
        if (inSegment) ++counts.visible;
        for (std::size_t f = 0; f < filters.size(); ++f)
            if (keeps(filters[f], c)) ++counts.segments[f];
    }
    return counts;
}

// With 12 and 12 this reads "12 test cases", with 3 and 12 "3 of 12 test cases".
QString testCaseCountLine(int visible, int segmentSize) {
    if (visible == segmentSize) return localizedCount("%lld test cases", visible);
    return localized("%lld of %lld test cases", {visible, segmentSize});
}

QString segmentTitle(TestCaseFilter filter, int count) { return title(filter) + QStringLiteral(" %1").arg(count); }

TimePoint lastChangedAt(const TestCase& testCase) { return testCase.updatedAt.value_or(testCase.createdAt); }

// Strictly less, so equal keys give false both ways. For descending order swap the arguments;
// negating the result would break the ordering std::sort needs.
bool testCaseLess(const TestCase& a, const TestCase& b, TestCaseSortKey key) {
    switch (key) {
    case TestCaseSortKey::title: return text::localizedStandardCompare(a.title, b.title) < 0;
    case TestCaseSortKey::applicationName:
        return text::localizedStandardCompare(a.applicationName, b.applicationName) < 0;
    case TestCaseSortKey::lastChangedAt: return lastChangedAt(a) < lastChangedAt(b);
    }
    return false;
}

// Actions whose callback is not set are left out, while run stays in the list for archived cases
// with its flag false.
std::vector<TestCaseRowAction> testCaseRowActions(const TestCase& testCase,
                                                  const std::optional<std::string>& currentUserID,
                                                  const TestCaseRowCallbacks& callbacks) {
    using Kind = TestCaseRowAction::Kind;
    std::vector<TestCaseRowAction> actions{{Kind::run, !testCase.isArchived}, {Kind::open}, {Kind::separator}};
    // Two empty optionals compare equal, so without the first checks a case with no owner would
    // count as owned when there is no current user.
    const bool owned = testCase.ownerID && !testCase.ownerID->empty() && testCase.ownerID == currentUserID;
    if (testCase.status() != TestEntityStatus::ready && !testCase.isArchived && owned && callbacks.promote)
        actions.push_back({Kind::publish});
    if (callbacks.duplicate) actions.push_back({Kind::duplicate});
    actions.push_back({Kind::copyJSON});
    actions.push_back({Kind::separator});
    if (testCase.isArchived && callbacks.unarchive) actions.push_back({Kind::unarchive});
    if (!testCase.isArchived && callbacks.archive) actions.push_back({Kind::archive});
    return actions;
}

// The reason is written only on failure and its pointer may be null, so test the returned
// optional, not the reason.
std::optional<std::string> testCaseJSONForCopy(const TestCase& testCase, std::string* unreadableReason) {
    auto decoded = ScriptStep::decodeSteps(testCase.testScript);
    if (decoded.isUndecodable()) {
        if (unreadableReason) *unreadableReason = decoded.reason;
        return std::nullopt;
    }
    return exportTestCaseJSON(testCase.title, testCase.testDescription, decoded.steps);
}

bool isConnectorAuthored(const TestCase& testCase) { return testCase.createdVia == "MCP"; }

} // namespace kelvora::ui
