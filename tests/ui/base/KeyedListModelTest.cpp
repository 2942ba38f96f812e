/*
 * Drives a list model that matches old and new rows by key on reload and signals just the
 * differences: removals, moves, insertions, then changed cells. Recorder turns the signals into
 * text, so a test can compare the whole sequence, while Qt's model tester watches the same model
 * for broken index rules. The plan tests use bare keys and replay each plan on a vector, which
 * checks its row numbers without a model.
 */
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>

#include <gtest/gtest.h>

#include "ui/base/KeyedListModel.h"
#include "ui/base/ReloadPlan.h"

namespace kelvora::ui {
namespace {

// `id` is the key and stays the same when `name` or `runs` change; that is how a reload tells an
// edited row from a new one.
struct Row {
    Uuid id;
    std::string name;
    int runs = 0;
    bool operator==(const Row&) const = default;
};

using RowModel = KeyedListModel<Row>;

RowModel::Column nameColumn() {
    // Roles other than the display role get an invalid QVariant, which Qt's views take as no
    // value. The last part is the order used when sorting by this column.
    return {"Name",
            [](const Row& r, int role) { return role == Qt::DisplayRole ? QVariant(QString::fromStdString(r.name)) : QVariant(); },
            RowModel::byKey(&Row::name)};
}
RowModel::Column runsColumn() {
    // Sorted by the number itself, so 10 would come after 9, which an order by text would reverse.
    return {"Runs", [](const Row& r, int role) { return role == Qt::DisplayRole ? QVariant(r.runs) : QVariant(); },
            RowModel::byKey(&Row::runs)};
}

// Every structural signal of a model, in order, as text.
struct Recorder {
    std::vector<std::string> events;
    // The connections capture `this` and are not tied to the recorder's lifetime. A recorder must
    // therefore stay where it was built, uncopied, and the model must emit none of these signals
    // after it is gone.
    explicit Recorder(QAbstractItemModel& model) {
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int a, int b) {
            events.push_back("removed " + std::to_string(a) + "-" + std::to_string(b));
        });
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int a, int b) {
            events.push_back("inserted " + std::to_string(a) + "-" + std::to_string(b));
        });
        // `to` is the row before which the block lands, counted before the move, as Qt defines it.
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex&, int a, int b, const QModelIndex&, int to) {
                             events.push_back("moved " + std::to_string(a) + "-" + std::to_string(b) + " to " +
                                              std::to_string(to));
                         });
        QObject::connect(&model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
            events.push_back("changed " + std::to_string(a.row()) + "-" + std::to_string(b.row()) + " columns " +
                             std::to_string(a.column()) + "-" + std::to_string(b.column()));
        });
        QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { events.push_back("reset"); });
        QObject::connect(&model, &QAbstractItemModel::layoutChanged, [this] { events.push_back("layout"); });
    }
};

std::vector<std::string> names(const RowModel& model) {
    std::vector<std::string> out;
    for (const auto& r : model.items()) out.push_back(r.name);
    return out;
}

class KeyedListModelTest : public ::testing::Test {
protected:
    KeyedListModelTest() {
        for (const char* n : {"a", "b", "c", "d", "e", "f"}) rows.push_back({Uuid::generate(), n, 1});
    }
    std::vector<Row> rows;
    // The first function supplies the key. The order of the columns fixes their numbers, 0 for the
    // name and 1 for the runs.
    RowModel model{[](const Row& r) { return r.id; }, {nameColumn(), runsColumn()}};
    // Declared after the model so that it is built later and destroyed earlier. In fatal mode the
    // first broken model rule ends the whole test program.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(KeyedListModelTest, AReloadEmitsOnlyTheRangesThatChangedAndKeepsTheSelection) {
    // The first fill comes before the recorder is attached, so its insertion is not in the events.
    model.reload(rows);
    QItemSelectionModel selection(&model);
    selection.select(model.indexOf(rows[3].id), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Recorder recorder(model);

    // "b" removed, "e" moved to the top, "c" changed, "x" inserted after "d".
    Row changed = rows[2];
    changed.runs = 5;
    const Row inserted{Uuid::generate(), "x", 0};
    model.reload({rows[4], rows[0], changed, rows[3], inserted, rows[5]});

    // Each number counts rows as the earlier steps left them. a b c d e f loses row 1 and is a c d
    // e f; e goes from row 3 to 0, giving e a c d f; x enters at row 4, giving e a c d x f. The
    // changed c is now row 2, and its whole row is reported although one cell differs.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"removed 1-1", "moved 3-3 to 0", "inserted 4-4",
                                                          "changed 2-2 columns 0-1"}));
    EXPECT_EQ(names(model), (std::vector<std::string>{"e", "a", "c", "d", "x", "f"}));
    EXPECT_EQ(model.data(model.index(2, 1)).toInt(), 5);
    const auto selected = selection.selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(model.keyAt(selected.front().row()), rows[3].id); // "d" is still the selected row

    recorder.events.clear();
    model.reload(model.items()); // nothing new: no signal at all
    EXPECT_TRUE(recorder.events.empty());
}

TEST_F(KeyedListModelTest, SortingByAColumnHoldsAcrossReloads) {
    // Distinct values make both orders unambiguous: 3, 1, 2 sorts to a c b downwards and b c a
    // upwards.
    rows[0].runs = 3;
    rows[1].runs = 1;
    rows[2].runs = 2;
    model.reload({rows[0], rows[1], rows[2]});
    QItemSelectionModel selection(&model);
    selection.setCurrentIndex(model.indexOf(rows[0].id), QItemSelectionModel::ClearAndSelect);
    Recorder recorder(model);

    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(names(model), (std::vector<std::string>{"a", "c", "b"}));
    model.sort(1, Qt::AscendingOrder);
    EXPECT_EQ(names(model), (std::vector<std::string>{"b", "c", "a"}));
    // The current index follows its row: "a" goes from row 0 to row 2 and stays current, because a
    // sort signals a layout change and lets persistent indexes move along.
    EXPECT_EQ(model.keyAt(selection.currentIndex().row()), rows[0].id);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"layout", "layout"}));

    // New rows take their place in the order; the given order does not matter.
    rows[3].runs = 0;
    // The ascending order by runs is still in force, so the values 0, 2, 1, 3 as given come out as
    // 0, 1, 2, 3.
    model.reload({rows[3], rows[2], rows[1], rows[0]});
    EXPECT_EQ(names(model), (std::vector<std::string>{"d", "b", "c", "a"}));
    model.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(names(model), (std::vector<std::string>{"d", "c", "b", "a"}));
    EXPECT_EQ(model.sortColumn(), 0);
    // A reset would drop the selection and the current row.
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "reset"), 0);
}

TEST_F(KeyedListModelTest, CellsHeadersKeysAndRepeatedKeys) {
    model.reload({rows[0], rows[1], rows[0]});
    EXPECT_EQ(model.rowCount(), 2); // a repeated key keeps its first row
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Runs");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "b");
    // The key role answers with the row's id as text, here asked through the name column.
    EXPECT_EQ(model.data(model.index(1, 0), RowModel::keyRole).toString(), QString::fromStdString(rows[1].id.toString()));
    EXPECT_FALSE(model.data(model.index(1, 0), Qt::DecorationRole).isValid());
    // An unknown key gives row -1 and an invalid index, and a row past the end gives a null item.
    EXPECT_EQ(model.rowOf(rows[5].id), -1);
    EXPECT_FALSE(model.indexOf(rows[5].id).isValid());
    EXPECT_EQ(model.item(2), nullptr);
    model.reload({});
    EXPECT_EQ(model.rowCount(), 0);
}

// Applies a plan to `before` as the model does and returns the keys it ends with.
std::vector<Uuid> apply(const ReloadPlan& plan, std::vector<Uuid> keys, const std::vector<Uuid>& after) {
    // Ranges include their last row and are erased in the plan's order without correction. Each
    // must therefore fit the list as the erasures before it left it, for instance by naming the
    // last range first.
    for (const auto& r : plan.removals) keys.erase(keys.begin() + r.first, keys.begin() + r.last + 1);
    for (const auto& m : plan.moves) {
        // A target equal to `from` or `from + 1` leaves the row where it is, and Qt's
        // beginMoveRows refuses such a move.
        EXPECT_FALSE(m.to == m.from || m.to == m.from + 1) << "a move to its own place";
        const Uuid key = keys[static_cast<std::size_t>(m.from)];
        keys.erase(keys.begin() + m.from);
        // `to` counts rows before the key is taken out, so a downward move lands one lower in
        // number. In a b c d, moving 0 to 4 inserts at 3 and gives b c d a; moving 3 to 0 needs no
        // correction.
        keys.insert(keys.begin() + (m.to > m.from ? m.to - 1 : m.to), key);
    }
    // `at` is a row of the final list, so the same number indexes `after`. This works only when
    // insertions come from the front to the back, each finding the rows before it complete.
    for (const auto& i : plan.insertions)
        keys.insert(keys.begin() + i.at, after.begin() + i.at, after.begin() + i.at + i.count);
    return keys;
}

TEST(ReloadPlanTest, FewestMovesAndRunsOfRows) {
    std::vector<Uuid> k;
    for (int i = 0; i < 8; ++i) k.push_back(Uuid::generate());
    // The counts are of runs, not of rows: removing two neighbouring rows is one removal. The
    // fewest moves are the kept rows less the longest sequence already in order, so reversing four
    // rows leaves one in place and takes 3.
    struct Case {
        const char* name;
        std::vector<Uuid> before, after;
        std::size_t removals, moves, insertions;
    } cases[] = {
        {"the first row to the end", {k[0], k[1], k[2], k[3]}, {k[1], k[2], k[3], k[0]}, 0, 1, 0},
        {"the last row to the top", {k[0], k[1], k[2], k[3]}, {k[3], k[0], k[1], k[2]}, 0, 1, 0},
        {"two neighbours swap", {k[0], k[1], k[2]}, {k[1], k[0], k[2]}, 0, 1, 0},
        {"reversed", {k[0], k[1], k[2], k[3]}, {k[3], k[2], k[1], k[0]}, 0, 3, 0},
        {"a run removed, a run inserted", {k[0], k[1], k[2], k[3]}, {k[0], k[4], k[5], k[3]}, 1, 0, 1},
        {"from nothing", {}, {k[0], k[1]}, 0, 0, 1},
        {"to nothing", {k[0], k[1]}, {}, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto plan = ReloadPlan::make(c.before, c.after);
        EXPECT_EQ(plan.removals.size(), c.removals);
        EXPECT_EQ(plan.moves.size(), c.moves);
        EXPECT_EQ(plan.insertions.size(), c.insertions);
        // The counts alone could fit a wrong plan, so it is also replayed and its result compared.
        EXPECT_EQ(apply(plan, c.before, c.after), c.after);
    }
}

TEST(ReloadPlanTest, AnyReorderEndsInTheNewOrder) {
    // A fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(81);
    std::vector<Uuid> pool;
    for (int i = 0; i < 40; ++i) pool.push_back(Uuid::generate());
    for (int round = 0; round < 200; ++round) {
        std::vector<Uuid> before, after;
        for (const auto& key : pool) {
            // Two separate draws put a key in both lists, in one of them or in neither, so a round
            // can mix removals, insertions and moves.
            if (random() % 3 != 0) before.push_back(key);
            if (random() % 3 != 0) after.push_back(key);
        }
        std::shuffle(before.begin(), before.end(), random);
        std::shuffle(after.begin(), after.end(), random);
        ASSERT_EQ(apply(ReloadPlan::make(before, after), before, after), after) << "round " << round;
    }
}

} // namespace
} // namespace kelvora::ui
