/*
 * Checks the log export model and the menus that drive it and the connectivity test. An export is
 * queued on a held executor, runs when the test releases it, and reports back through the event
 * loop as an alert. The exporter, clock, executor and file revealer are fakes gathered in one test
 * bed, so a test scripts the export results, runs a period and reads the alerts, log lines and
 * revealed paths. The utilities menu is tested with a fake fetch function in place of the network.
 */
#include <deque>

#include <QAction>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include "domain/LocalCalendar.h"
#include "support/DateTime.h"
#include "testing/LogCapture.h"
#include "ui/FakeDesktopServices.h"
#include "ui/UiTestSupport.h"
#include "ui/HeldExecutor.h"
#include "ui/shell/ConnectivityStatusModel.h"
#include "ui/shell/LogExportModel.h"
#include "ui/shell/ShellMenus.h"

namespace kelvora::ui {
namespace {

// Answers each export with the next scripted result and records the cutoffs asked for.
struct ScriptedExporter : MergedLogExporting {
    std::deque<std::optional<MergedLogExport>> answers;
    std::vector<std::optional<TimePoint>> cutoffs;
    std::optional<MergedLogExport> exportMergedLog(std::optional<TimePoint> since, bool includeBridgeLogs) override {
        EXPECT_TRUE(includeBridgeLogs);
        cutoffs.push_back(since);
        // Each export uses up one answer. A test must script at least as many as it lets run,
        // since front() on an empty deque is undefined.
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

using testing::HeldExecutor;

// Keeps the callback beside the alert, so a test can press a button later by passing its index.
struct ShownAlert {
    ShellAlert alert;
    std::function<void(int)> onChosen;
};

// The model is declared last because members are initialised in order and it refers to the ones
// above; it is also destroyed first. Its alert callback captures this, so a bed must stay where it
// was built.
struct ExportBed {
    ScriptedExporter exporter;
    // 10:30 UTC is 12:30 in Berlin, where summer time is in force on this date.
    ManualClock clock{*parseIsoForTest("2025-04-01T10:30:00Z")};
    HeldExecutor executor;
    testing::FakeFileRevealer revealer;
    std::vector<ShownAlert> alerts;
    LogExportModel model{{exporter, clock, "Europe/Berlin", "/logs/here", executor, revealer,
                          [this](const ShellAlert& a, std::function<void(int)> chosen) {
                              alerts.push_back({a, std::move(chosen)});
                          }}};

    static std::optional<TimePoint> parseIsoForTest(const char* iso);
    // The order matters: exportLogs queues the work, runAll performs it, and processEvents
    // delivers the result that raises the alert.
    void run(const LogExportPeriod& period) {
        model.exportLogs(period);
        executor.runAll();
        testing::processEvents();
    }
};

std::optional<TimePoint> ExportBed::parseIsoForTest(const char* iso) { return parseIso8601(iso); }

// The other fields keep their defaults, so the result has a folder but no merged file, sources,
// skipped files or failures.
MergedLogExport exportIn(const char* folder) {
    MergedLogExport e;
    e.folder = folder;
    return e;
}

TEST(LogExportModelTest, NoFolderWarnsAndRevealsNothing) {
    ExportBed bed;
    testing::LogCapture log;
    bed.exporter.answers = {std::nullopt};
    // One day means since local midnight, not 24 hours back. Midnight of 1 April in Berlin is
    // UTC+2, which gives 22:00 UTC on 31 March.
    bed.run(LogExportPeriod::lastDays(1));
    ASSERT_EQ(bed.exporter.cutoffs.size(), 1u);
    EXPECT_EQ(formatIso8601(*bed.exporter.cutoffs[0]), "2025-03-31T22:00:00Z"); // Berlin midnight, summer time
    EXPECT_EQ(log.category("App"), (std::vector<std::string>{
                                       "INFO 📂 Export Logs — period=lastDays=1, cutoff=2025-03-31T22:00:00Z",
                                       "ERROR 📂 Failed to create temp folder for logs"}));
    ASSERT_EQ(bed.alerts.size(), 1u);
    EXPECT_EQ(bed.alerts[0].alert.style, ShellAlert::Style::warning);
    EXPECT_EQ(bed.alerts[0].alert.message, "Could not prepare the log export folder");
    // An empty button list leaves the alert without any choice to offer, as there is no folder to
    // open.
    EXPECT_TRUE(bed.alerts[0].alert.buttons.isEmpty());
    EXPECT_TRUE(bed.revealer.revealed.empty());
}

// A merged file decides the outcome: one unreadable source still gives an informational alert, and
// its name is added to the text.
TEST(LogExportModelTest, AMergedFileIsNamedWithAnOfferToShowItEvenWithFailures) {
    ExportBed bed;
    testing::LogCapture log;
    auto result = exportIn("/tmp/Kelvora-Logs-1");
    result.mergedFileURL = "/tmp/Kelvora-Logs-1/merged.log";
    result.mergedSources = {"/l/app_00.log", "/l/app_01.log"};
    result.skippedOutOfRange = {"/l/app_02.log"};
    result.failures = {{"/l/bridge_1.log", "unreadable"}};
    bed.exporter.answers = {result};
    bed.run(LogExportPeriod::lastHour());
    ASSERT_EQ(bed.alerts.size(), 1u);
    const ShellAlert& alert = bed.alerts[0].alert;
    EXPECT_EQ(alert.style, ShellAlert::Style::informational);
    EXPECT_EQ(alert.message, "Logs exported");
    EXPECT_TRUE(alert.informativeText.contains("/tmp/Kelvora-Logs-1/merged.log")) << alert.informativeText.toStdString();
    EXPECT_TRUE(alert.informativeText.contains("could not be read: bridge_1.log"));
    EXPECT_EQ(alert.buttons, (QStringList{"Show in Folder", "OK"}));
    EXPECT_TRUE(bed.revealer.revealed.empty()) << "nothing is opened unasked";
    // Index 0 is the first button, "Show in Folder". It reveals the merged file itself and not its
    // folder.
    bed.alerts[0].onChosen(0);
    EXPECT_EQ(bed.revealer.revealed, (std::vector<std::vector<std::filesystem::path>>{{"/tmp/Kelvora-Logs-1/merged.log"}}));
    const auto lines = log.category("App");
    // One line for the start, one for the summary and one for the single failure. The counts in
    // the summary match the lists above: two merged, one skipped, one failed.
    ASSERT_EQ(lines.size(), 3u) << log.dump();
    EXPECT_EQ(lines[1], "INFO 📂 Logs export: dir=/tmp/Kelvora-Logs-1 merged=2 skipped=1 failures=1");
    EXPECT_EQ(lines[2], "ERROR 📂 merge failed: bridge_1.log — unreadable");
}

// With failures and no merged file the alert becomes a warning that lists each file name with its
// reason.
TEST(LogExportModelTest, AllFailedOffersToOpenTheFolder) {
    ExportBed bed;
    auto result = exportIn("/tmp/Kelvora-Logs-2");
    result.failures = {{"/l/app_00.log", "bad header"}, {"/l/app_01.log", "gone"}};
    bed.exporter.answers = {result, result};
    bed.run(LogExportPeriod::last15Minutes());
    ASSERT_EQ(bed.alerts.size(), 1u);
    const auto& alert = bed.alerts[0].alert;
    EXPECT_EQ(alert.style, ShellAlert::Style::warning);
    EXPECT_EQ(alert.message, "Logs were not exported");
    EXPECT_EQ(alert.informativeText, "Export folder: /tmp/Kelvora-Logs-2\n\n• app_00.log: bad header\n• app_01.log: gone");
    EXPECT_EQ(alert.buttons, (QStringList{"Open Folder Anyway", "OK"}));
    // Index 1 is "OK" and must open nothing. The callback is then called again with 0, which
    // reveals the export folder because there is no merged file to show.
    bed.alerts[0].onChosen(1);
    EXPECT_TRUE(bed.revealer.revealed.empty());
    bed.alerts[0].onChosen(0);
    EXPECT_EQ(bed.revealer.revealed, (std::vector<std::vector<std::filesystem::path>>{{"/tmp/Kelvora-Logs-2"}}));
}

// With nothing merged and no failures, the skipped files decide the text. If some were skipped,
// the period was too narrow; if none were, the log folder itself is reported as empty.
TEST(LogExportModelTest, NothingMergedTellsThePeriodOrTheEmptyFolder) {
    ExportBed bed;
    testing::LogCapture log;
    auto skipped = exportIn("/tmp/Kelvora-Logs-3");
    skipped.skippedOutOfRange = {"/l/a", "/l/b"};
    bed.exporter.answers = {skipped, skipped, exportIn("/tmp/Kelvora-Logs-4")};
    bed.run(LogExportPeriod::lastDays(3));
    bed.run(LogExportPeriod::lastDays(1));
    bed.run(LogExportPeriod::all());
    ASSERT_EQ(bed.alerts.size(), 3u);
    EXPECT_EQ(bed.alerts[0].alert.style, ShellAlert::Style::informational);
    EXPECT_EQ(bed.alerts[0].alert.message, "No records in the chosen period");
    EXPECT_EQ(bed.alerts[0].alert.informativeText,
              "The logs hold no records in the last 3 days (files outside the period skipped: 2). Try a wider "
              "period or “All Logs”.");
    // One day is worded as "the last day", without a number, unlike "the last 3 days" above.
    EXPECT_TRUE(bed.alerts[1].alert.informativeText.startsWith("The logs hold no records in the last day ("))
        << bed.alerts[1].alert.informativeText.toStdString();
    // Names the configured log folder, not the temporary export folder of this result.
    EXPECT_EQ(bed.alerts[2].alert.informativeText, "The log folder is empty: /logs/here");
    // Exporting everything passes no cutoff, which the log prints as "nil".
    EXPECT_EQ(bed.exporter.cutoffs[2], std::nullopt);
    EXPECT_TRUE(log.contains("INFO", "App", "📂 Export Logs — period=all, cutoff=nil")) << log.dump();
    EXPECT_TRUE(bed.revealer.revealed.empty());
}

TEST(ShellMenusTest, ExportItemsInOrderAndDisabledWhileAnExportRuns) {
    ExportBed bed;
    QMenu menu;
    populateExportLogsMenu(menu, bed.model);
    QStringList titles;
    for (QAction* a : menu.actions()) titles << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(titles, (QStringList{"Last 15 Minutes", "Last Hour", "Today", "Last 3 Days", "Last 7 Days", "-", "All Logs"}));
    auto* today = menu.findChild<QAction*>("exportLogs.today");
    ASSERT_TRUE(today);
    EXPECT_EQ(today->shortcut(), QKeySequence("Ctrl+Shift+L"));

    // One answer is enough, because the second request below must not reach the exporter.
    bed.exporter.answers = {exportIn("/tmp/x")};
    today->trigger();
    // The work is still held by the executor here, which keeps the export in its running state for
    // the checks that follow.
    EXPECT_TRUE(bed.model.isExporting());
    EXPECT_FALSE(today->isEnabled());
    // A second request while one runs is ignored.
    menu.findChild<QAction*>("exportLogs.all")->trigger();
    EXPECT_EQ(bed.executor.held.size(), 1u);
    bed.executor.runAll();
    testing::processEvents();
    EXPECT_FALSE(bed.model.isExporting());
    EXPECT_TRUE(today->isEnabled());
    // Confirms that the ignored request was not saved up and run after the first one finished.
    EXPECT_EQ(bed.exporter.cutoffs.size(), 1u);
}

TEST(ShellMenusTest, UtilitiesItemsAndTheConnectivityStatusLine) {
    AppEnvironment environment;
    environment.apiBaseURL = "https://api.example/";
    // Atomic, so the fetch function may count from a thread other than the one running the test.
    std::atomic<int> fetches = 0;
    ProductionConnectivityMonitorViewModel monitor(environment, [&](const HttpRequest&, std::stop_token) {
        ++fetches;
        HttpResponse response;
        response.statusCode = 200;
        response.body = R"({"user_ip":"1.2.3.4","received_body":{}})";
        return response;
    });
    std::vector<ShellAlert> alerts;
    ConnectivityStatusModel connectivity(monitor, [&](const ShellAlert& a, std::function<void(int)>) { alerts.push_back(a); });
    int environmentOpened = 0, devicesOpened = 0;
    QMenu menu;
    populateUtilitiesMenu(menu, {[&] { ++environmentOpened; }, [&] { ++devicesOpened; }}, connectivity);

    // The status line is a label widget placed in the menu, so it is looked up as a QLabel and not
    // as an action.
    auto* status = menu.findChild<QLabel*>("utilities.connectivityStatus");
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), "Status: Idle");
    menu.findChild<QAction*>("utilities.environment")->trigger();
    menu.findChild<QAction*>("utilities.devices")->trigger();
    EXPECT_EQ(environmentOpened, 1);
    EXPECT_EQ(devicesOpened, 1);
    EXPECT_EQ(menu.findChild<QAction*>("utilities.devices")->shortcut(), QKeySequence("Ctrl+Shift+D"));
    EXPECT_EQ(menu.findChild<QAction*>("utilities.environment")->shortcut(), QKeySequence("Ctrl+Shift+E"));

    auto* test = menu.findChild<QAction*>("utilities.testProdConnectivity");
    EXPECT_EQ(test->shortcut(), QKeySequence("Ctrl+Shift+T"));
    test->trigger();
    // Waits for the fetch to end. The alert may still be on its way through the event loop, so the
    // next line waits for that separately.
    monitor.waitUntilIdle();
    EXPECT_TRUE(testing::waitFor([&] { return !alerts.empty(); }));
    // The same label found before the test ran has been updated in place, from "Idle" to "Online".
    EXPECT_EQ(status->text(), "Status: Online");
    EXPECT_EQ(alerts[0].message, "Production Connectivity");
    EXPECT_EQ(alerts[0].style, ShellAlert::Style::informational);
    EXPECT_EQ(fetches.load(), 1);
}

} // namespace
} // namespace kelvora::ui
