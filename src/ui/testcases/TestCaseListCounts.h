#pragma once

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <QString>

#include "domain/TestCase.h"
#include "domain/TestedApplication.h"
#include "support/Uuid.h"
#include "ui/testcases/TestingViewModel.h"

namespace kelvora::ui {

// The numbers the list screen shows beside its filters, for one state of them. S(f) is the
// status filter f, A the chips, Q the trimmed title search.
struct TestCaseListCounts {
    // Q(A(S(f))) for each filter, in TestCaseFilter order: what each segment would show.
    std::array<int, 4> segments{};
    // Per application of the chips: the cases of Q(S(current)) with that application; the
    // chips' own selection does not enter.
    std::map<Uuid, int> chips;
    // Q(A(S(current))): the visible rows.
    int visible = 0;
    // S(current): the chosen segment's size before chips and search.
    int segmentSize = 0;
};

// Every count of the screen in one pass over the cases.
TestCaseListCounts countTestCases(const std::vector<TestCase>& cases, TestCaseFilter filter,
                                  const std::set<Uuid>& selectedApplicationIds, const std::string& searchText,
                                  const std::vector<TestedApplication>& applications);

// "%lld test cases", or "%lld of %lld test cases" when chips or search hide part of the segment.
QString testCaseCountLine(int visible, int segmentSize);
// "<filter title> <count>", the segment's text.
QString segmentTitle(TestCaseFilter filter, int count);

// `updatedAt` when set, else `createdAt`: the "Updated" column and the initial sort key.
TimePoint lastChangedAt(const TestCase& testCase);

// The sortable columns of the table.
enum class TestCaseSortKey { title, applicationName, lastChangedAt };
// Texts compare as people read them (case ignored, digit runs by value), dates by time.
bool testCaseLess(const TestCase& a, const TestCase& b, TestCaseSortKey key);

// One entry of a row's actions menu.
struct TestCaseRowAction {
    enum class Kind { run, open, separator, publish, duplicate, copyJSON, unarchive, archive };
    Kind kind;
    bool enabled = true;
    friend bool operator==(const TestCaseRowAction&, const TestCaseRowAction&) = default;
};
// Which row callbacks the screen was given.
struct TestCaseRowCallbacks {
    bool promote = false;
    bool duplicate = false;
    bool archive = false;
    bool unarchive = false;
};
// The row actions of a case, in menu order.
std::vector<TestCaseRowAction> testCaseRowActions(const TestCase& testCase,
                                                  const std::optional<std::string>& currentUserID,
                                                  const TestCaseRowCallbacks& callbacks);

// The "Copy as JSON" text of a case: its export document, or none when its stored script
// cannot be read (the reason in `unreadableReason`) so that no stepless copy passes for it.
std::optional<std::string> testCaseJSONForCopy(const TestCase& testCase, std::string* unreadableReason = nullptr);

// Whether the case was written through the local connector ("MCP", exactly).
bool isConnectorAuthored(const TestCase& testCase);

} // namespace kelvora::ui
