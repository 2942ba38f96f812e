/*
 * Drives the real table widget with mouse clicks and triggered menu actions and checks which
 * callback each one reaches. The fixture's callbacks append lines such as "review done" to one
 * shared list, so a test can compare both the calls and their order. Rows are set first and events
 * processed before a click, because the click is aimed at the cell's place on screen. The last
 * test checks which rows the periodic time refresh touches.
 */
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/UiTestSupport.h"
#include "ui/sessions/TestSessionsTable.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;
using testing::processEvents;

// Sets a test case id as well as a name, because the test case column shows a dash for a session
// without the id.
TestSession rowSession(TestSessionStatus status, const char* name = "Checkout") {
    TestSession session(Uuid::generate(), Platform::android, "Shop", "shop.apk", Uuid::generate(), Uuid::generate(),
                        status, TimePoint{} + 1000s);
    session.testCaseId = Uuid::generate();
    session.testCaseName = name;
    return session;
}

// The menu's entries in order: object names, "-" for a divider, a trailing "!" when disabled.
std::vector<std::string> entries(QMenu& menu) {
    std::vector<std::string> out;
    // A submenu's entry goes by the object name of the submenu itself and never gets the "!" mark,
    // even if it is disabled.
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) out.push_back("-");
        else if (action->menu()) out.push_back(action->menu()->objectName().toStdString());
        else out.push_back(action->objectName().toStdString() + (action->isEnabled() ? "" : "!"));
    }
    return out;
}

class TestSessionsTableTest : public ::testing::Test {
public:
    TestSessionsTableTest() {
        TestSessionsTable::Callbacks c;
        c.elapsedTime = [](const TestSession&) { return QStringLiteral("01:05"); };
        // Knows a single file, of local origin. A session that points to localFileId gets its
        // share item disabled; for other ids the table has to cope with an absent file.
        c.lookupFile = [this](const Uuid& id) -> std::optional<TestFileInfo> {
            if (id != localFileId) return std::nullopt;
            TestFileInfo file;
            file.id = id;
            file.originRaw = "local";
            return file;
        };
        // Makes a callback that notes the action and the session's name. The returned lambda holds
        // its own copies of this and what, so it stays usable after the constructor has ended and
        // record is gone.
        const auto record = [this](const char* what) {
            return [this, what](const Uuid& id) { calls.push_back(std::string(what) + " " + name(id)); };
        };
        c.onCopy = record("rerun");
        c.onExport = [this](const TestSession& s, SessionExportFormat format) {
            calls.push_back(std::string("export ") + std::string(toRaw(format)) + " " + *s.testCaseName);
        };
        c.onHide = record("hide");
        c.onUnhide = record("unhide");
        c.onSelectCreated = record("run");
        c.onSelectCompleted = record("review");
        c.onShareToTeam = record("share");
        c.currentUserId = viewer;
        c.uploadIconState = [](const TestSession&) { return SessionUploadIconState{}; };
        c.syncTooltip = [](const TestSession&) { return QString(); };
        c.onSyncIconClick = record("sync");
        // A fixed time, 1000 s after the creation time that rowSession gives, so nothing shown
        // depends on the real clock.
        c.now = [] { return TimePoint{} + 2000s; };
        table = std::make_unique<TestSessionsTable>(std::move(c));
        // The height matters to the tick test, which needs more rows than fit. The table must be
        // shown for its cells to have a place to click.
        table->resize(900, 400);
        table->show();
    }

    // Looks the id up in the rows the table holds at the moment of the call; an id that is not
    // listed gives "?", which makes a wrong id visible in a failed comparison.
    std::string name(const Uuid& id) const {
        for (const auto& s : table->sessions())
            if (s.id == id) return *s.testCaseName;
        return "?";
    }
    // Clicks the middle of the cell through the viewport, since visualRect gives viewport
    // coordinates. The row must be scrolled into view, or the click misses it.
    void click(int row, int column) {
        const QRect cell = table->visualRect(table->model()->index(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    Uuid viewer = Uuid::generate();
    Uuid localFileId = Uuid::generate();
    std::vector<std::string> calls;
    // Declared last so that it is destroyed first, while the members its callbacks refer to still
    // exist.
    std::unique_ptr<TestSessionsTable> table;
};

TEST_F(TestSessionsTableTest, AClickOpensByStatusAndLeavesNoSelection) {
    table->setSessions({rowSession(TestSessionStatus::running, "running"), rowSession(TestSessionStatus::stopped, "stopped"),
                        rowSession(TestSessionStatus::created, "created")});
    processEvents();
    // Even a row that opens nothing must lose the selection that the click gave it.
    click(0, TestSessionsTable::applicationColumn);
    EXPECT_TRUE(calls.empty()) << "a running session opens nothing";
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    click(1, TestSessionsTable::testCaseColumn);
    click(1, TestSessionsTable::runDateColumn);
    click(2, TestSessionsTable::statusColumn);
    // Both clicks on the stopped row open it, although only the column differs: a row left
    // selected must not swallow the second click. A created session goes to "run" instead of
    // "review".
    EXPECT_EQ(calls, (std::vector<std::string>{"review stopped", "review stopped", "run created"}));
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    const QRect cell = table->visualRect(table->model()->index(1, TestSessionsTable::applicationColumn));
    QTest::mouseClick(table->viewport(), Qt::RightButton, {}, cell.center());
    EXPECT_EQ(calls.size(), 3u) << "the menu's button opens no row";

    EXPECT_EQ(table->model()->headerData(TestSessionsTable::runDateColumn, Qt::Horizontal).toString(), "Run Date");
    // The status text for a running session is joined with the value of the elapsedTime callback,
    // here 01:05.
    EXPECT_EQ(table->model()->index(0, TestSessionsTable::statusColumn).data().toString(), "Running 01:05");
    auto noCase = rowSession(TestSessionStatus::completed);
    // The name "Checkout" remains, so the dash shows that the column goes by the id and not by the
    // name.
    noCase.testCaseId.reset();
    table->setSessions({noCase});
    EXPECT_EQ(table->model()->index(0, TestSessionsTable::testCaseColumn).data().toString(), "—");
}

TEST_F(TestSessionsTableTest, ASyncCellClickReportsItselfAndOpensNothing) {
    table->setSessions({rowSession(TestSessionStatus::completed, "done")});
    processEvents();
    // The mouse click both reports the sync cell and selects the row. The row must not open as
    // well, so a flag suppresses the opening, and it is used up by this same click.
    click(0, TestSessionsTable::syncColumn);
    EXPECT_EQ(calls, (std::vector<std::string>{"sync done"})) << "the selection the click made is consumed";
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    EXPECT_FALSE(table->suppressNextRowOpen());

    // A click that selects nothing leaves the flag up only until the next turn of the event loop.
    table->syncCellClicked(table->sessions()[0].id);
    EXPECT_TRUE(table->suppressNextRowOpen());
    processEvents();
    EXPECT_FALSE(table->suppressNextRowOpen());
    // An ordinary click after that turn opens the row again; a flag left standing would have
    // swallowed it.
    click(0, TestSessionsTable::applicationColumn);
    EXPECT_EQ(calls.back(), "review done");
}

TEST_F(TestSessionsTableTest, TheContextMenuFollowsTheSessionsState) {
    auto finished = rowSession(TestSessionStatus::completed, "finished");
    auto running = rowSession(TestSessionStatus::running, "running");
    auto unknown = rowSession(TestSessionStatus::completed, "unknown");
    // A status text that is no known status. Such a session gets the same full menu as a finished
    // one.
    unknown.statusRaw = "paused";
    auto local = rowSession(TestSessionStatus::interrupted, "local");
    // Resolves to the local file of the fixture, which disables sharing but keeps the item in the
    // menu.
    local.fileId = localFileId;
    auto archivedByMe = rowSession(TestSessionStatus::stopped, "archived by me");
    archivedByMe.setArchivedByUserIds({viewer});
    auto hidden = rowSession(TestSessionStatus::created, "hidden");
    // Created and hidden at once: the status removes review, share and export, as it does for the
    // running session, and the hidden state turns archive into restore.
    hidden.isHidden = true;
    table->setSessions({finished, running, unknown, local, archivedByMe, hidden});

    const std::vector<std::string> full{"sessionMenu.review", "sessionMenu.rerun", "sessionMenu.share",
                                        "sessionMenu.export", "-", "sessionMenu.archive"};
    const struct {
        const TestSession& session;
        std::vector<std::string> entries;
    } cases[] = {
        {finished, full},
        {unknown, full},
        {running, {"sessionMenu.rerun", "-", "sessionMenu.archive"}},
        {local, {"sessionMenu.review", "sessionMenu.rerun", "sessionMenu.share!", "sessionMenu.export", "-",
                 "sessionMenu.archive"}},
        {archivedByMe, {"sessionMenu.review", "sessionMenu.rerun", "sessionMenu.share", "sessionMenu.export", "-",
                        "sessionMenu.restore"}},
        {hidden, {"sessionMenu.rerun", "-", "sessionMenu.restore"}},
    };
    for (const auto& c : cases) {
        auto menu = table->contextMenuFor(c.session.id);
        // Asserted, because the next line dereferences the menu.
        ASSERT_TRUE(menu);
        EXPECT_EQ(entries(*menu), c.entries) << *c.session.testCaseName;
    }
    EXPECT_FALSE(table->contextMenuFor(Uuid::generate())) << "no menu for an id that is not listed";

    auto menu = table->contextMenuFor(finished.id);
    QMenu* exportMenu = menu->findChild<QMenu*>("sessionMenu.export");
    ASSERT_TRUE(exportMenu);
    // The export actions run first, so they head the expected list. The loop after it skips the
    // divider and the submenu, whose actions have already run.
    for (QAction* action : exportMenu->actions()) action->trigger();
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && !action->menu()) action->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"export zipArchive finished", "export folder finished", "review finished",
                                               "rerun finished", "share finished", "hide finished"}));
    calls.clear();
    auto hiddenMenu = table->contextMenuFor(hidden.id);
    // Restore must reach onUnhide, not onHide. The session was hidden through isHidden, so this
    // also shows that restoring is not limited to sessions the viewer archived.
    for (QAction* action : hiddenMenu->actions())
        if (action->objectName() == "sessionMenu.restore") action->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"unhide hidden"}));
}

TEST_F(TestSessionsTableTest, WithoutAShareActionTheMenuHasNoShareItem) {
    // No callback is set at all, so the table must work with empty ones. Only the share item
    // depends on its callback being there; the others stay listed.
    TestSessionsTable::Callbacks c;
    TestSessionsTable bare(std::move(c));
    const auto session = rowSession(TestSessionStatus::completed);
    bare.setSessions({session});
    EXPECT_EQ(entries(*bare.contextMenuFor(session.id)),
              (std::vector<std::string>{"sessionMenu.review", "sessionMenu.rerun", "sessionMenu.export", "-",
                                        "sessionMenu.archive"}));
}

TEST_F(TestSessionsTableTest, TheSecondTickRedrawsOnlyTheRunningRowsOnScreen) {
    std::vector<TestSession> sessions;
    // Odd rows run, so 30 of the 60 sessions are candidates and the first one is row 1.
    for (int i = 0; i < 60; ++i) sessions.push_back(rowSession(i % 2 ? TestSessionStatus::running : TestSessionStatus::completed));
    table->setSessions(sessions);
    testing::processEvents();
    const auto refreshed = table->refreshTimes();
    ASSERT_FALSE(refreshed.empty());
    // The row at the lowest pixel of the viewport, which may be cut off. rowAt returns -1 if the
    // rows end above that point; the next check catches that.
    const int lastShown = table->rowAt(table->viewport()->height() - 1);
    ASSERT_GT(lastShown, 0);
    ASSERT_LT(lastShown, 59) << "the fixture needs rows below the fold";
    for (const auto& id : refreshed) {
        // Turns the refreshed id back into its row number, so that both its status and its place
        // on screen can be checked.
        const auto it = std::find_if(sessions.begin(), sessions.end(), [&](const TestSession& s) { return s.id == id; });
        EXPECT_EQ(it->status(), TestSessionStatus::running);
        EXPECT_LE(it - sessions.begin(), lastShown);
    }
    // Row 0 is completed, so the refreshed ids begin with row 1, going from the top down.
    EXPECT_EQ(refreshed.front(), sessions[1].id);
}

} // namespace
} // namespace kelvora::ui
