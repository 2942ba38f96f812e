/*
 * Checks what the two columns of a live session and their shared parts show: log rows with
 * footnotes folded in, header, copying and wrapping of the log column, the gutter's geometry, the
 * choice of locale, and step rows that follow a tracker. Log data enters as LogEntry values
 * through apply(), the way a tail read delivers it. Step data goes from a stored test case into
 * the view model, and tracker states are then synced onto its rows. Widgets are shown first, and
 * events are processed after new entries before rows and layout are read.
 */
#include <set>

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QProgressBar>

#include "config/AppSettings.h"
#include "domain/TestCase.h"
#include "domain/script/ScriptStep.h"
#include "domain/script/StepProgressTracker.h"
#include "persistence/ModelStore.h"
#include "persistence/TestCaseRepository.h"
#include "ui/base/Texts.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/livesession/LiveLogEntryListModel.h"
#include "ui/livesession/ScriptStepsColumn.h"
#include "ui/livesession/SessionDriverViewModel.h"
#include "ui/livesession/SessionLogColumn.h"
#include "ui/livesession/SessionStepListModel.h"
#include "ui/shared/ModeSpanGutter.h"
#include "ui/shared/RunLogAsWrittenNote.h"
#include "ui/shared/SessionViewLocale.h"
#include "ui/shared/VerdictCaveatInfoButton.h"

namespace kelvora::ui {
namespace {

using testing::findByName;

LogEntry entry(std::int64_t id, std::string message, LogEntryLevel level = LogEntryLevel::info,
               SessionLogService::LogOrigin origin = SessionLogService::LogOrigin::script) {
    // The last digit of the id becomes the second, so entry 2 is stamped 10:00:02.000. The copy
    // test relies on this; id 12 would get the same stamp.
    return {id, "2026-01-01 10:00:0" + std::to_string(id % 10) + ".000", std::move(message), level, origin};
}

LiveLogRead readOf(std::vector<LogEntry> entries) {
    LiveLogRead read;
    read.entries = std::move(entries);
    return read;
}

// A message that starts with "[^1] " defines a footnote and gives no row, and a message that ends
// in " [^1]" loses the marker and takes the footnote as its caveat. Entries 0 and 1 are
// definitions, so six entries leave four rows.
TEST(SessionLogRowsTest, FootnotesFoldIntoTheirMarkedRows) {
    std::deque<LogEntry> entries{entry(0, "[^1] first caveat"), entry(1, "[^1] later caveat"),
                                 entry(2, "tap Sign in [^1]"), entry(3, "tap [^2]"), entry(4, "a [^1] b"),
                                 entry(5, "end[^1]")};
    const auto rows = sessionLogRows(entries);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].message, "tap Sign in");
    EXPECT_EQ(rows[0].caveat, "later caveat") << "a later footnote of a number wins";
    // No entry defines footnote 2, so the row falls back to the general sentence instead of losing
    // its caveat.
    EXPECT_EQ(rows[1].caveat, "This brick can report a false verdict in rare edge cases.");
    // A marker in mid-sentence, or one at the end without a space before it, is ordinary text: the
    // message stays whole and no caveat is attached.
    EXPECT_EQ(rows[2].message, "a [^1] b");
    EXPECT_FALSE(rows[2].caveat);
    EXPECT_EQ(rows[3].message, "end[^1]");
    EXPECT_FALSE(rows[3].caveat);
    // Only the newest entries are seen: a footnote before them is not.
    EXPECT_EQ(sessionLogRows(entries, 5).at(0).caveat, "later caveat");
    // With a limit of 5 the window is entries 1 to 5 and still holds "[^1] later caveat". With 4
    // it is entries 2 to 5, the definition has dropped out, and the same row gets the general
    // sentence.
    EXPECT_EQ(sessionLogRows(entries, 4).at(0).caveat, "This brick can report a false verdict in rare edge cases.");
}

TEST(SessionLogColumnSmokeTest, HeaderEmptyStateRowsAndCopy) {
    testing::FakeClipboard clipboard;
    LiveLogEntryListModel entries;
    SessionLogColumn column(entries, clipboard);
    column.resize(700, 400);
    column.setSessionState(false, true, true);
    testing::showAtDefaultSize(column);
    auto* hint = findByName<QLabel>(column, "liveSession.log.emptyHint");
    ASSERT_NE(hint, nullptr);
    // isHidden() reports the widget's own hidden flag, whatever its parents do, so it tests the
    // column's decision and not the window's state.
    EXPECT_FALSE(hint->isHidden());
    EXPECT_TRUE(findByName<QLabel>(column, "liveSession.log.live")->isHidden());
    EXPECT_TRUE(findByName<RunLogAsWrittenNote>(column, "runLog.asWrittenNote")->isHidden());
    column.setSessionState(true, false, false);
    EXPECT_TRUE(hint->isHidden());
    EXPECT_FALSE(findByName<QLabel>(column, "liveSession.log.live")->isHidden());
    EXPECT_FALSE(findByName<QProgressBar>(column, "liveSession.log.spinner")->isHidden());
    EXPECT_FALSE(findByName<RunLogAsWrittenNote>(column, "runLog.asWrittenNote")->isHidden());

    entries.apply(readOf({entry(0, "[^1] may be wrong"), entry(1, "ok", LogEntryLevel::ok),
                          entry(2, "tap [^1]", LogEntryLevel::warn, SessionLogService::LogOrigin::mcp)}));
    testing::processEvents();
    // The header counts entries as they came in, the footnote included, while the list below has
    // only two rows.
    EXPECT_EQ(findByName<QLabel>(column, "liveSession.log.count")->text(), "3 entries");
    auto& rows = column.rows();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.index(1).data().toString(), "tap");
    EXPECT_TRUE(rows.index(1).data(SessionLogRowsModel::IsConnectorRole).toBool());
    EXPECT_EQ(rows.index(1).data(SessionLogRowsModel::LevelRole).toInt(), static_cast<int>(LogEntryLevel::warn));
    EXPECT_TRUE(rows.index(1).data(Qt::AccessibleTextRole).toString().startsWith("Written by the assistant connector"));
    // The button's name ends in 2, the id of the entry here, and not in its row index 1.
    auto* caveat = column.findChild<VerdictCaveatInfoButton*>("liveSession.log.caveat.2");
    ASSERT_NE(caveat, nullptr);
    EXPECT_TRUE(caveat->isVisible());

    column.list().selectAll();
    column.copySelection();
    ASSERT_EQ(clipboard.copied.size(), 1u);
    // Copied rows carry the time stamp, two spaces and the message, joined by line feeds with none
    // at the end. The marker and the caveat text are left out.
    EXPECT_EQ(clipboard.copied.front(), "2026-01-01 10:00:01.000  ok\n2026-01-01 10:00:02.000  tap");
}

// Rows of one, two and three lines in a narrow column: each row ends where the next begins, so
// a row's separator never crosses the text below it.
TEST(SessionLogColumnSmokeTest, WrappedRowsTileTheListWithoutOverlap) {
    testing::FakeClipboard clipboard;
    LiveLogEntryListModel entries;
    SessionLogColumn column(entries, clipboard);
    column.setSessionState(true, false, false);
    testing::showAtDefaultSize(column);
    column.resize(390, 700);
    entries.apply(readOf({entry(0, "[1] PREFLIGHT OK", LogEntryLevel::ok),
                          entry(1, "[3] DEVICE READY — boot completed (serial=emulator-5554)", LogEntryLevel::ok),
                          entry(2, "[2] APP INSTALLED — apk=/tmp/home/.local/share/Kelvora/Files/9EFAE05B-0C33-468C-A96B.apk"),
                          entry(3, "[3] OK — Found label 'Sign in'", LogEntryLevel::ok)}));
    testing::processEvents();
    // Narrowing the column after the rows were laid out at 390 px is the point of the test:
    // heights kept from the old width would be too small for text that now wraps further.
    column.resize(380, 700);
    testing::processEvents();

    auto& list = column.list();
    const auto& rows = column.rows();
    ASSERT_EQ(rows.rowCount(), 4);
    std::set<int> heights;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const QRect rect = list.visualRect(rows.index(r));
        heights.insert(rect.height());
        EXPECT_LE(rect.width(), list.viewport()->width()) << "row " << r;
        if (r + 1 < rows.rowCount()) {
            // QRect::bottom() is top + height - 1. A row at top 0 with height 20 has its bottom at
            // 19, and the next row has to start at 20.
            EXPECT_EQ(rect.bottom() + 1, list.visualRect(rows.index(r + 1)).top()) << "row " << r;
        }
    }
    // Guards the test itself: if no row wrapped, all heights would be equal and the tiling check
    // would prove little.
    EXPECT_GE(heights.size(), 2u) << "the long rows wrap";
}

TEST(ModeSpanGutterTest, SegmentsFollowTheirPositions) {
    // [absent, start of density]: 14 px wide, the connector from x = 21 into lane 1.
    const double cardX = ModeSpanGutter::width(2) + ModeSpanGutter::laneWidth;
    // Two lanes of 7 px make 14, and one more lane width gives 21. A lane's x is its centre, hence
    // 3.5 for lane 0 and 10.5 for lane 1 below.
    EXPECT_EQ(cardX, 21);
    const auto start = ModeSpanGutter::segment(ModeSpanPosition::start, ModeSpanGutter::laneX(1), cardX, 41);
    EXPECT_EQ(start.elementAt(0).x, 21);
    EXPECT_EQ(start.elementAt(0).y, 21) << "the middle of a 41 px row rounds up";
    // The path ends 10 px below the row, 41 + 10 = 51, because the span goes on there. The middle
    // segment overshoots at both ends, from -10 to 30 + 10 = 40.
    EXPECT_EQ(start.currentPosition(), QPointF(10.5, 51));
    const auto middle = ModeSpanGutter::segment(ModeSpanPosition::middle, 3.5, cardX, 30);
    EXPECT_EQ(middle.elementAt(0).y, -10);
    EXPECT_EQ(middle.currentPosition(), QPointF(3.5, 40));
    const auto single = ModeSpanGutter::segment(ModeSpanPosition::single, 3.5, cardX, 30);
    // A span of one row has just a start point and one line, ending on the lane at half the row
    // height, 30 / 2 = 15; nothing runs on towards other rows.
    EXPECT_EQ(single.elementCount(), 2);
    EXPECT_EQ(single.currentPosition(), QPointF(3.5, 15));

    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents, so the alpha check below means something only after
    // this fill.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    ModeSpanGutter::paint(painter, QRectF(0, 10, 14, 20), {});
    painter.end();
    EXPECT_EQ(image.pixelColor(5, 20).alpha(), 0) << "no cells draw nothing";
    EXPECT_NE(ModeSpanGutter::color(ModeSpanKind::density), ModeSpanGutter::color(ModeSpanKind::permissionAuto));
}

TEST(SessionViewLocaleTest, TheSettingsChooseTheLocale) {
    testing::TestUiContext desk;
    AppSettings settings(desk.defaults);
    SessionViewLocale locale(&settings);
    EXPECT_EQ(locale.locale(), Texts::shared().language());
    settings.appLanguage.set(SupportedLanguage::german);
    // The same locale object gives the new answer, so a change of the setting reaches it without a
    // rebuild.
    EXPECT_EQ(locale.locale(), "de");
    RunLogAsWrittenNote note;
    EXPECT_EQ(note.text().toStdString(), "Recorded before 1.4.0-beta.13 — shown as written");
    EXPECT_FALSE(note.toolTip().isEmpty());
}

TEST(ScriptStepsColumnSmokeTest, EmptyStateRowsAndTheBusyIndicator) {
    testing::TestUiContext desk;
    TestSession session;
    session.id = Uuid::generate();
    session.statusRaw = "running";
    // The session names no test case, both repositories are null and loadSteps() is not called, so
    // the column is built over a model without rows.
    SessionDriverViewModel model(session, desk.context, nullptr, nullptr);
    ScriptStepsColumn column(model);
    column.resize(400, 500);
    testing::showAtDefaultSize(column);
    EXPECT_EQ(findByName<QLabel>(column, "liveSession.steps.count")->text(), "0 steps");
    EXPECT_FALSE(findByName<QLabel>(column, "liveSession.steps.emptyTitle")->isHidden());
    EXPECT_FALSE(column.isBusyIndicatorAnimating());
}

TEST(ScriptStepsColumnSmokeTest, RowsFollowTheTrackerAndANewCurrentStepIsCentred) {
    testing::TestUiContext desk;
    ModelStore store{desk.home.path() / "default.store"};
    TestCaseRepository testCases{store};
    std::vector<ScriptStep> script;
    for (int i = 0; i < 30; ++i) {
        ScriptStep step(i == 2 ? BrickType::setDensity : BrickType::tapButton, i);
        if (i == 2) step.densityDpi = "420";
        else step.targetText = "Button " + std::to_string(i);
        script.push_back(step);
    }
    // The session holds just the id of the test case, so the case has to be in the store before
    // loadSteps() looks it up.
    TestCase testCase(Uuid::generate(), "Case", "", ScriptStep::encodeSteps(script), std::nullopt, "Demo", desk.clock.now());
    testCases.insert(testCase);
    TestSession session;
    session.id = Uuid::generate();
    session.statusRaw = "running";
    session.testCaseId = testCase.id;
    SessionDriverViewModel model(session, desk.context, &testCases, nullptr);
    model.loadSteps();
    // Thirty script steps plus the preflight row in front. Row n therefore shows script step n -
    // 1, which is why row 1 reads "Button 0".
    ASSERT_EQ(model.steps().size(), 31u);
    ASSERT_FALSE(model.modeSpans().empty()) << "the density override spans to the end";
    ScriptStepsColumn column(model);
    column.resize(400, 300);
    testing::showAtDefaultSize(column);
    EXPECT_EQ(findByName<QLabel>(column, "liveSession.steps.count")->text(), "31 steps");
    EXPECT_EQ(model.stepsModel()->index(1).data(SessionStepListModel::SubtitleRole).toString(), "«Button 0»");
    // Painting a row with the gutter stays within the process: a smoke draw of the viewport.
    EXPECT_FALSE(column.list().viewport()->grab().isNull());

    StepProgressTracker tracker;
    // A running state without a current step index: the indicator animates, but there is no row to
    // centre yet.
    tracker.setStepStates({StepExecutionState::succeeded(), StepExecutionState::running()});
    model.syncFromTracker(tracker);
    EXPECT_TRUE(column.isBusyIndicatorAnimating());
    EXPECT_FALSE(column.lastCentredRow());
    tracker.setCurrentStepIndex(20);
    tracker.setStepStates({StepExecutionState::succeeded(), StepExecutionState::succeeded()});
    model.syncFromTracker(tracker);
    EXPECT_FALSE(column.isBusyIndicatorAnimating());
    EXPECT_EQ(column.lastCentredRow(), 20);
    // The 31 rows have the indexes 0 to 30, so 31 is one past the end and the last centred row
    // stays at 20.
    tracker.setCurrentStepIndex(31);
    model.syncFromTracker(tracker);
    EXPECT_EQ(column.lastCentredRow(), 20) << "an index beyond the rows does not scroll";
}

} // namespace
} // namespace kelvora::ui
