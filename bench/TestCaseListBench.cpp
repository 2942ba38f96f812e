// The test case list of 10,000 cases over 40 applications, one keystroke of the search:
//   Recount   the segment, chip and count-line numbers for the new search text
//   Resort    the visible rows handed to the table and sorted by title (texts as people read them,
//             ranked once per load)
// A keystroke is both; each should stay under 30 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "domain/TestCase.h"
#include "domain/TestedApplication.h"
#include "ui/testcases/TestCaseListCounts.h"
#include "ui/testcases/TestCaseTableModel.h"
#include "ui/testcases/TestingViewModel.h"

namespace {

using namespace kelvora;
using namespace kelvora::ui;

constexpr int caseCount = 10'000;
constexpr int applicationCount = 40;

struct Catalogue {
    std::vector<TestedApplication> applications;
    std::vector<TestCase> cases;
    Catalogue() {
        const auto start = std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000));
        const char* words[] = {"Login", "Checkout", "Refund", "Profile", "Search", "Café order", "Settings"};
        for (int a = 0; a < applicationCount; ++a)
            applications.emplace_back(Uuid::generate(), "App " + std::to_string(a), "", "", start);
        for (int i = 0; i < caseCount; ++i) {
            TestCase c(Uuid::generate(), std::string(words[i % 7]) + " flow " + std::to_string(i), "", std::nullopt,
                       applications[static_cast<std::size_t>(i % applicationCount)].id, "App", start + std::chrono::minutes(i));
            c.statusRaw = i % 3 == 0 ? "ready" : "draft";
            c.isArchived = i % 17 == 0;
            cases.push_back(std::move(c));
        }
    }
};

const Catalogue& catalogue() {
    static const Catalogue shared;
    return shared;
}

const char* keystrokes[] = {"l", "lo", "log", "logi", "login"};

void Recount(benchmark::State& state) {
    const auto& c = catalogue();
    std::size_t n = 0;
    for (auto _ : state) {
        const auto counts = countTestCases(c.cases, TestCaseFilter::all, {}, keystrokes[n++ % 5], c.applications);
        benchmark::DoNotOptimize(counts.visible);
    }
}
BENCHMARK(Recount)->Unit(benchmark::kMillisecond);

void Resort(benchmark::State& state) {
    const auto& c = catalogue();
    TestCaseTableModel table(nullptr);
    table.setCatalogue(c.cases); // once per load, not per keystroke
    TestCaseSortProxy proxy;
    proxy.setSourceModel(&table);
    proxy.sort(TestCaseTableModel::titleColumn, Qt::AscendingOrder);
    std::size_t n = 0;
    for (auto _ : state) {
        const std::string term = keystrokes[n++ % 5];
        std::vector<TestCase> visible;
        for (const auto& testCase : c.cases)
            if (!testCase.isArchived && titleMatches(testCase.title, term)) visible.push_back(testCase);
        table.setCases(std::move(visible));
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(Resort)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
