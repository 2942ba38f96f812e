// The AVD and simulator tables: row states, their slots and buttons, and sorting.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QToolButton>

#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/base/Texts.h"
#include "ui/devices/AvdTableView.h"
#include "ui/devices/SimulatorTableView.h"

namespace kelvora {
namespace {

using testing::processEvents;

// Builds one row of input for the AVD table. The flags and optional fields together decide the
// row's state, so each call spells them out. Leave width out and both screen sizes stay unset,
// which the sort test uses for the "—" row; give one and the height is always 2400, so resolutions
// differ by width alone.
AvdInfo avdRow(const std::string& name, bool running, std::optional<std::string> serial, bool stopping, bool cached,
               std::optional<std::string> path, std::optional<std::int64_t> width = std::nullopt) {
    AvdInfo a;
    a.name = name;
    a.displayName = name;
    a.isRunning = running;
    a.emulatorSerial = std::move(serial);
    a.isStopping = stopping;
    a.hasCachedData = cached;
    a.avdPath = std::move(path);
    if (width) {
        a.screenWidth = width;
        a.screenHeight = 2400;
    }
    return a;
}

// Finds a row by the name shown in the proxy, not by its position in the list passed to setAvds,
// so it still works when the view is sorted. The index for the widget lookup must come from the
// proxy as well, since that is the model the table displays. An unknown name gives nullptr, so
// callers check before use.
QWidget* statusCellOf(ui::AvdTableView& view, const std::string& name) {
    auto* proxy = view.proxy();
    for (int r = 0; r < proxy->rowCount(); ++r)
        if (proxy->index(r, ui::AvdTableModel::name).data().toString().toStdString() == name)
            return view.table()->indexWidget(proxy->index(r, ui::AvdTableModel::status));
    return nullptr;
}

// Collects object names from the whole subtree of the cell, in findChildren order. The comparisons
// are between lists, so an extra button, a missing one or a changed order all fail. A hidden
// button would be listed too: being absent here means the button does not exist in the cell.
QStringList buttonsOf(QWidget* cell) {
    QStringList out;
    for (auto* b : cell->findChildren<QToolButton*>()) out << b->objectName();
    return out;
}

TEST(AvdTableViewTest, EachRowStateOffersItsActionsInAlignedSlots) {
    std::vector<std::string> calls;
    // Makes one callback per action that notes the action and the AVD it was given, such as "wipe
    // Cached". It keeps only the pointer to the text, which is fine for string literals, and a
    // reference to calls, which is declared before the view and so outlives it.
    const auto record = [&calls](const char* what) {
        return [&calls, what](const AvdInfo& a) { calls.push_back(std::string(what) + " " + a.name); };
    };
    ui::AvdTableView view({record("stop"), record("launch"), record("cancel"), record("wipe")});
    // The rows set flags against each other. "Stopping" is also running with a serial, so stopping
    // has to win over running; "Booting" is running but has no serial yet; "CachedNoPath" has
    // cached data but no path, which leaves Launch and takes Wipe away.
    view.setAvds({avdRow("Stopping", true, "emulator-5554", true, true, "/avd/s"),
                  avdRow("Booting", true, std::nullopt, false, true, "/avd/b"),
                  avdRow("Running", true, "emulator-5556", false, true, "/avd/r"),
                  avdRow("Cached", false, std::nullopt, false, true, "/avd/c"),
                  avdRow("CachedNoPath", false, std::nullopt, false, true, std::nullopt),
                  avdRow("Clean", false, std::nullopt, false, false, "/avd/k")});
    // The cells need a real size and a processed layout before their x positions mean anything, so
    // the view is shown and events are run ahead of the checks.
    view.resize(900, 400);
    view.show();
    processEvents();

    const struct {
        std::string name;
        ui::AvdRowState state;
        QStringList buttons;
        std::string_view statusKey;
    } rows[] = {
        {"Stopping", ui::AvdRowState::stopping, {}, "avd.status.stopping"},
        {"Booting", ui::AvdRowState::booting, {"setup.avdCancelLaunchButton"}, "avd.status.booting"},
        {"Running", ui::AvdRowState::running, {"setup.avdStopButton"}, "avd.status.running"},
        {"Cached", ui::AvdRowState::cached, {"setup.avdLaunchButton", "setup.avdWipeButton"}, "avd.status.cached"},
        {"CachedNoPath", ui::AvdRowState::cached, {"setup.avdLaunchButton"}, "avd.status.cached"},
        {"Clean", ui::AvdRowState::clean, {"setup.avdLaunchButton"}, "avd.status.clean"},
    };
    // Gathers the x position of the second direct child of every status cell, to be compared
    // across rows after the loop.
    std::vector<int> actionSlotX;
    for (const auto& row : rows) {
        QWidget* cell = statusCellOf(view, row.name);
        ASSERT_NE(cell, nullptr) << row.name;
        EXPECT_EQ(buttonsOf(cell), row.buttons) << row.name;
        auto* label = cell->findChild<QLabel*>(QStringLiteral("setup.avdStatusLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), ui::Texts::shared().text(row.statusKey, ui::Texts::setupStrings)) << row.name;
        // The slots keep their places whatever a row shows.
        const auto slots = cell->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        // Stops the test before at(1) could be asked of a cell with too few children.
        ASSERT_GE(slots.size(), 3);
        actionSlotX.push_back(slots.at(1)->x());
    }
    // Counts how many positions equal the first one; the count matches the size only if all rows
    // agree. With six rows, five at one x and one shifted would give 5 against 6.
    EXPECT_EQ(std::count(actionSlotX.begin(), actionSlotX.end(), actionSlotX.front()),
              static_cast<std::ptrdiff_t>(actionSlotX.size()));

    testing::LogCapture log;
    statusCellOf(view, "Cached")->findChild<QToolButton*>(QStringLiteral("setup.avdWipeButton"))->click();
    statusCellOf(view, "Booting")->findChild<QToolButton*>(QStringLiteral("setup.avdCancelLaunchButton"))->click();
    // Each click must reach its own callback once and with its own row's AVD; the order follows
    // the clicks, not the rows.
    EXPECT_EQ(calls, (std::vector<std::string>{"wipe Cached", "cancel Booting"}));
    EXPECT_EQ(log.messages("INFO", "AvdTableView"),
              (std::vector<std::string>{"🖱️ User tapped 'Wipe' for AVD Cached", "🖱️ User tapped 'Cancel Launch' for AVD Booting"}));
}

// Status sorts by a rank of states and not by the shown word, while resolution sorts as plain
// text. The five rows cover one state each, and C has no width so that it shows no resolution.
TEST(AvdTableViewTest, SortsStatusByRankAndTextsAsText) {
    ui::AvdTableView view({});
    view.setAvds({avdRow("A", false, std::nullopt, false, false, "/a", 720),
                  avdRow("B", true, "emulator-5554", false, false, "/b", 1080),
                  avdRow("C", true, "emulator-5556", true, false, "/c"),
                  avdRow("D", false, std::nullopt, false, true, "/d", 1440),
                  avdRow("E", true, std::nullopt, false, false, "/e", 2160)});
    // Before any column is chosen the rows stand in the order they were given.
    EXPECT_EQ(view.shownNames(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    view.table()->sortByColumn(ui::AvdTableModel::status, Qt::AscendingOrder);
    // Ascending rank is stopping (C), booting (E), running (B), cached (D), clean (A).
    EXPECT_EQ(view.shownNames(), (std::vector<std::string>{"C", "E", "B", "D", "A"}));
    // "1080" before "1440" before "2160" before "720", and "—" after every number.
    view.table()->sortByColumn(ui::AvdTableModel::resolution, Qt::AscendingOrder);
    EXPECT_EQ(view.shownNames(), (std::vector<std::string>{"B", "D", "E", "A", "C"}));
    // A new list keeps the order chosen.
    view.setAvds({avdRow("X", false, std::nullopt, false, false, "/x", 900), avdRow("Y", false, std::nullopt, false, false, "/y", 1000)});
    // The resolution sort is still active, and as text "1000" comes before "900" because '1' is
    // less than '9'. Y therefore passes X although X came first in the list.
    EXPECT_EQ(view.shownNames(), (std::vector<std::string>{"Y", "X"}));
}

// Builds one simulator whose name derives from its udid, so tests can look rows up by udid alone.
// The error text is set only for an unavailable simulator, where the badge is expected to show it
// as a tooltip.
SimulatorInfo simulatorRow(const std::string& udid, const std::string& state, bool available = true,
                           const std::string& version = "17.5") {
    SimulatorInfo s;
    s.udid = udid;
    s.name = "Sim " + udid;
    s.state = state;
    s.isAvailable = available;
    s.runtimeVersion = version;
    if (!available) s.availabilityError = "runtime profile not found";
    return s;
}

TEST(SimulatorTableViewTest, BadgesAndActionsFollowTheRowsState) {
    // Being unavailable beats the state: "U" is Booted yet gets the unavailable badge and no
    // buttons. "Creating" is shown as its raw state word, and a state without its own case, here
    // "Hibernating", is treated like Shutdown in both badge and buttons.
    const struct {
        SimulatorInfo simulator;
        QString badge;
        QStringList buttons;
    } rows[] = {
        {simulatorRow("U", "Booted", false), ui::localized("sim.state.unavailable", ui::Texts::setupStrings), {}},
        {simulatorRow("B", "Booted"), ui::localized("sim.state.booted", ui::Texts::setupStrings), {"setup.simStopButton"}},
        {simulatorRow("G", "Booting"), ui::localized("sim.state.booting", ui::Texts::setupStrings), {}},
        {simulatorRow("C", "Creating"), QStringLiteral("Creating"), {}},
        {simulatorRow("S", "Shutdown"), ui::localized("sim.state.shutdown", ui::Texts::setupStrings),
         {"setup.simLaunchButton", "setup.simWipeButton"}},
        {simulatorRow("N", "Hibernating"), ui::localized("sim.state.shutdown", ui::Texts::setupStrings),
         {"setup.simLaunchButton", "setup.simWipeButton"}},
    };
    // Only the first callback records; the other two do nothing. The Launch click at the end must
    // land in this one.
    std::vector<std::string> booted;
    ui::SimulatorTableView withActions({[&booted](const SimulatorInfo& s) { booted.push_back(s.udid); },
                                        [](const SimulatorInfo&) {}, [](const SimulatorInfo&) {}});
    // The same rows without callbacks: badges and progress must match the first view, and only the
    // buttons go away.
    ui::SimulatorTableView withoutActions({});
    std::vector<SimulatorInfo> all;
    for (const auto& r : rows) all.push_back(r.simulator);
    withActions.setSimulators(all);
    withoutActions.setSimulators(all);
    for (auto* view : {&withActions, &withoutActions}) {
        auto* table = view->table();
        auto* proxy = table->model();
        for (int i = 0; i < proxy->rowCount(); ++i) {
            const auto udid = proxy->index(i, ui::SimulatorTableModel::udid).data().toString().toStdString();
            // Matches the table row to its expectation by udid, so the test does not depend on the
            // order the view picks. The result is dereferenced at once, which holds because every
            // simulator shown was taken from rows.
            const auto& row = *std::find_if(std::begin(rows), std::end(rows), [&](const auto& r) { return r.simulator.udid == udid; });
            QWidget* cell = table->indexWidget(proxy->index(i, ui::SimulatorTableModel::status));
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->findChild<QLabel*>(QStringLiteral("setup.simStatusBadge"))->text(), row.badge) << udid;
            EXPECT_EQ(buttonsOf(cell), view == &withActions ? row.buttons : QStringList()) << udid;
            // Transitions show progress even without actions.
            const bool transient = udid == "G" || udid == "C";
            EXPECT_EQ(cell->findChild<QProgressBar*>() != nullptr, transient) << udid;
            if (udid == "U") {
                EXPECT_EQ(cell->findChild<QLabel*>(QStringLiteral("setup.simStatusBadge"))->toolTip(),
                          QStringLiteral("runtime profile not found"));
            }
        }
    }
    auto* proxy = withActions.table()->model();
    for (int i = 0; i < proxy->rowCount(); ++i)
        if (proxy->index(i, ui::SimulatorTableModel::udid).data().toString() == QStringLiteral("S"))
            withActions.table()->indexWidget(proxy->index(i, ui::SimulatorTableModel::status))
                ->findChild<QToolButton*>(QStringLiteral("setup.simLaunchButton"))
                ->click();
    // Exactly one entry: the click boots "S" once and touches no other simulator.
    EXPECT_EQ(booted, std::vector<std::string>{"S"});
}

// Versions compare character by character, so "17.10" comes before "17.5" because '1' is less than
// '5' after the dot.
TEST(SimulatorTableViewTest, VersionsSortAsTextAndStatusByStateOrder) {
    ui::SimulatorTableView view({});
    view.setSimulators({simulatorRow("A", "Shutdown", true, "17.5"), simulatorRow("B", "Booted", true, "17.10"),
                        simulatorRow("C", "Booting", true, "18.0"), simulatorRow("D", "Shutdown", false, "16.4")});
    view.table()->sortByColumn(ui::SimulatorTableModel::ios, Qt::AscendingOrder);
    EXPECT_EQ(view.shownUdids(), (std::vector<std::string>{"D", "B", "A", "C"}));
    view.table()->sortByColumn(ui::SimulatorTableModel::status, Qt::AscendingOrder);
    // Booted (B), booting (C), shutdown (A), then unavailable. D goes last although its state is
    // also Shutdown, so availability counts in the rank as it does in the badge.
    EXPECT_EQ(view.shownUdids(), (std::vector<std::string>{"B", "C", "A", "D"}));
}

} // namespace
} // namespace kelvora
