// The Test Driver's queue column: status symbols, the rows' clicks and cancel symbols, the
// eviction notice and the empty state.
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include "testing/SuiteDriverBench.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/base/Icons.h"
#include "ui/suitedriver/QueueColumn.h"
#include "ui/suitedriver/SuiteDriverWindowModel.h"

namespace kelvora::ui {
namespace {

using testing::findByName;
using A = SuiteDriverListItem::AggregateStatus;
using S = RunPlanCaseStatus;

// Running is shown by the spinner alone, with an empty symbol name and no colour. Cases and suites
// have separate tables: a pending case is a filled yellow circle, a pending suite an uncoloured
// outline.
TEST(QueueColumnTest, StatusSymbols) {
    struct CaseRow {
        S status;
        QueueStatusSymbol symbol;
    };
    const CaseRow cases[] = {
        {S::pending, {"circle.fill", NamedColor::yellow, false}},
        {S::running, {"", std::nullopt, true}},
        {S::done, {"checkmark.circle.fill", NamedColor::green, false}},
        {S::failed, {"xmark.circle.fill", NamedColor::red, false}},
        {S::skipped, {"forward.circle.fill", NamedColor::orange, false}},
        {S::stopped, {"stop.circle.fill", NamedColor::orange, false}},
    };
    for (const auto& row : cases) EXPECT_EQ(queueStatusSymbol(row.status), row.symbol) << toRaw(row.status);
    struct SuiteRow {
        A status;
        QueueStatusSymbol symbol;
    };
    const SuiteRow suites[] = {
        {A::pending, {"circle", std::nullopt, false}},
        {A::running, {"", std::nullopt, true}},
        {A::passed, {"checkmark.circle.fill", NamedColor::green, false}},
        {A::failed, {"xmark.circle.fill", NamedColor::red, false}},
    };
    for (const auto& row : suites) EXPECT_EQ(queueStatusSymbol(row.status), row.symbol);
    for (const auto& row : cases) {
        // A spinner row has no symbol name to look up. The other names must exist in the icon set,
        // which comparing the strings above would not reveal.
        if (!row.symbol.spinner) {
            EXPECT_TRUE(Icons::resolves(row.symbol.symbol)) << row.symbol.symbol;
        }
    }
}

// A shown queue column over a real driver. The members are declared in the order they depend on
// each other, so the column goes before the model it refers to, and the model before the driver.
struct ColumnBench {
    ColumnBench() {
        driver.installRunner();
        model = std::make_unique<SuiteDriverWindowModel>(driver.driver, desk.clock);
        column = std::make_unique<QueueColumn>(*model);
        column->resize(QueueColumn::idealWidth, 600);
        // Has to be shown: the tests ask `isVisible()`, and the row rectangles and clicks need a
        // laid-out list.
        column->show();
        testing::processEvents();
    }
    void settle() { testing::processEvents(); }
    // Returns the first row with this title, or -1 if there is none, so a title looked up here
    // should occur once in the queue.
    int rowOf(const std::string& title) const {
        const auto& items = column->rows().items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].title == title) return static_cast<int>(i);
        return -1;
    }
    // `visualRect` answers in the viewport's coordinates, the same ones `click` sends its mouse
    // events in, so the two combine without mapping.
    QRect rectOf(int row) const { return column->list().visualRect(column->rows().index(row)); }
    void click(const QPoint& at) { QTest::mouseClick(column->list().viewport(), Qt::LeftButton, {}, at); }

    testing::TestUiContext desk;
    testing::SuiteDriverBench driver;
    std::unique_ptr<SuiteDriverWindowModel> model;
    std::unique_ptr<QueueColumn> column;
};

TEST(QueueColumnTest, CancelSymbolsOnlyOnWaitingExecutionsAndClicksSelect) {
    ColumnBench b;
    EXPECT_TRUE(findByName(*b.column, "suiteDriver.queue.empty")->isVisible());
    EXPECT_FALSE(b.column->list().isVisible());

    TestSuite suite;
    suite.id = Uuid::generate();
    suite.name = "Nightly";
    auto cases = std::vector<TestCase>{testing::queueCase("one"), testing::queueCase("two")};
    const auto plan = testing::queuePlan(cases, suite);
    // One plan is enqueued twice and gives two independent executions; the first starts, the
    // second waits behind it.
    b.driver.driver.enqueue(plan, Platform::android, b.driver.avd, testing::queueTestFile("android"),
                            RunInitiator::user, testing::queueOptions()); // current
    b.driver.driver.enqueue(plan, Platform::android, b.driver.avd, testing::queueTestFile("android"),
                            RunInitiator::user, testing::queueOptions()); // waiting suite
    b.driver.enqueue({"alone"});                                           // waiting standalone case
    b.settle();
    EXPECT_FALSE(findByName(*b.column, "suiteDriver.queue.empty")->isVisible());
    const auto& items = b.column->rows().items();
    // Two suite executions of one header and two cases each make 6 rows, and the standalone case
    // adds a single row without a header: 7.
    ASSERT_EQ(items.size(), 7u);
    std::vector<bool> removable;
    for (const auto& item : items) removable.push_back(item.canRemove);
    // current header, its two cases, waiting header, its two cases, the waiting standalone row
    EXPECT_EQ(removable, (std::vector<bool>{false, false, false, true, false, false, true}));

    // A click on a case row of the waiting suite selects it.
    b.click(b.rectOf(4).center() - QPoint(40, 0));
    // Rows 0 to 2 are the current suite and row 3 is the waiting header, so row 4 is that suite's
    // first case. The driver's selection changes during the click itself, before any events are
    // processed.
    EXPECT_EQ(b.driver.driver.selectedQueueItem()->id, items[4].queueItemId);
    EXPECT_TRUE(b.driver.driver.snapshot().userOverrodeSelection);
    b.settle();
    // The column learns of the selection through the driver's relayed change, hence the `settle`
    // before this check.
    EXPECT_TRUE(b.column->rows().isSelected(4));
    // A header takes no click.
    b.click(b.rectOf(0).center() - QPoint(40, 0));
    EXPECT_EQ(b.driver.driver.selectedQueueItem()->id, b.column->rows().items()[4].queueItemId);

    // Cancelling the waiting suite that holds the selection: gone, nothing selected.
    b.click(QueueRowDelegate::cancelRect(b.rectOf(3)).center());
    b.settle();
    // The header's cancel removes the whole execution: 7 - 3 = 4 rows stay, the current suite's
    // three and the standalone one. The selection is cleared and does not jump to another row.
    EXPECT_EQ(b.column->rows().items().size(), 4u);
    EXPECT_FALSE(b.driver.driver.snapshot().selectedQueueItemId);
    // The standalone row's cancel.
    b.click(QueueRowDelegate::cancelRect(b.rectOf(b.rowOf("alone"))).center());
    b.settle();
    // The standalone row had moved up from index 6 to 3 after the first cancel, which is why it
    // was found by its title.
    EXPECT_EQ(b.column->rows().items().size(), 3u);
}

TEST(QueueColumnTest, TheNoticeCountsExecutionsDroppedFromTheHistory) {
    ColumnBench b;
    auto* notice = findByName(*b.column, "suiteDriver.queue.evictedNotice");
    EXPECT_FALSE(notice->isVisible());
    // Writes finished executions straight into the pipeline's history, which spares the test 201
    // real runs.
    b.driver.driver.withState([](SuiteDriverViewModel::State& s) {
        s.changePipeline([](SuiteDriverPipeline& p) {
            for (int i = 0; i < 201; ++i) p.appendToHistory(testing::queueExecution({S::done}));
        });
    });
    b.settle();
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(findByName<QLabel>(*b.column, "suiteDriver.queue.evictedText")->text(),
              "Older runs removed from the list: 1");
    // The history keeps 200 executions, so of the 201 appended one is dropped, the number in the
    // notice. Each has a single case and no suite, so rows and executions match one to one.
    EXPECT_EQ(b.column->rows().items().size(), 200u);
}

} // namespace
} // namespace kelvora::ui
