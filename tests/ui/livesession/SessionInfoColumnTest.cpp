/*
 * Covers the info side of a session window at three levels: the pure functions that turn a session
 * into rows and elapsed time, the column inside a full window, and the comment sheet alone. The
 * window tests drive a shared finalization handler and a manual clock, pump events, then read
 * labels by object name. Button answers are captured in a list instead of being executed, so a
 * test decides when the handler sees them. Sessions are filled in before the window is built,
 * since the view stores and models the copy it is given.
 */
#include "ui/livesession/SessionInfoColumn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "domain/TestSession.h"
#include "ui/UiTestSupport.h"
#include "ui/livesession/LiveSessionFixture.h"
#include "control/SessionControlBridge.h"
#include "control/SessionControlRegistry.h"
#include "ui/livesession/CommentSheet.h"
#include "ui/livesession/SessionDriverView.h"
#include "ui/livesession/SessionDriverViewModel.h"
#include "ui/livesession/SessionFinalizePrompt.h"
#include "ui/livesession/SessionInfoFacts.h"

namespace kelvora::ui {
namespace {

using Row = SessionInfoFacts::Row;
using namespace std::chrono_literals;

// The session starts with none of the optional device, test case or start and finish values set;
// tests add the ones they need.
TestSession makeSession(Platform platform, TestSessionStatus status = TestSessionStatus::running) {
    return TestSession(Uuid::generate(), platform, "Demo", "demo.apk", Uuid::generate(), Uuid::generate(), status,
                       TimePoint{});
}

TEST(SessionInfoFactsTest, DeviceAndSessionRows) {
    struct Case {
        const char* name;
        std::function<void(TestSession&)> fill;
        Platform platform;
        std::vector<Row> device;
    };
    // The dash stands in for a value only in the leading row, which is present even when nothing
    // is known. Other rows are left out when their value is absent.
    const QString dash = QStringLiteral("\u2014");
    const Case cases[] = {
        {"iOS without values", [](TestSession&) {}, Platform::iOS, {{"Simulator", dash}}},
        {"iOS complete",
         [](TestSession& s) {
             s.simulatorName = "iPhone 15";
             s.simulatorRuntimeVersion = "17.2";
             s.simulatorUdid = "ABC-123";
         },
         Platform::iOS,
         {{"Simulator", "iPhone 15"}, {"iOS", "17.2"}, {"UDID", "ABC-123"}}},
        {"Android display name first",
         [](TestSession& s) {
             // Both names are set to prove precedence: "Pixel 7" is expected, while the raw name
             // appears only in the next case, which has no display name.
             s.avdDisplayName = "Pixel 7";
             s.avdName = "Pixel_7_API_34";
             s.avdAndroidVersion = "14";
             s.avdScreenWidth = 1080;
             s.avdScreenHeight = 2400;
             s.avdAbi = "x86_64";
         },
         Platform::android,
         {{"AVD", "Pixel 7"}, {"Android", "14"}, {"Resolution", QStringLiteral("1080\u00D72400")}, {"ABI", "x86_64"}}},
        {"Android name, one side only",
         [](TestSession& s) {
             s.avdName = "Pixel_7_API_34";
             // A width without a height gives no Resolution row, rather than a half-filled one.
             s.avdScreenWidth = 1080;
         },
         Platform::android,
         {{"AVD", "Pixel_7_API_34"}}},
        {"Android without values", [](TestSession&) {}, Platform::android, {{"AVD", dash}}},
    };
    for (const auto& c : cases) {
        // Each case starts from a new session, so values filled in by one cannot leak into the
        // next.
        auto session = makeSession(c.platform);
        c.fill(session);
        EXPECT_EQ(SessionInfoFacts::deviceRows(session), c.device) << c.name;
    }
    auto ios = makeSession(Platform::iOS);
    EXPECT_EQ(SessionInfoFacts::platformText(ios), "iOS");
    EXPECT_EQ(SessionInfoFacts::fileTitle(ios), "Test File");
    EXPECT_EQ(SessionInfoFacts::sessionRows(ios), (std::vector<Row>{{"Application", "Demo"}}));
    ios.testCaseName = "Login works";
    EXPECT_EQ(SessionInfoFacts::sessionRows(ios), (std::vector<Row>{{"Application", "Demo"}, {"Test Case", "Login works"}}));
    const auto android = makeSession(Platform::android);
    EXPECT_EQ(SessionInfoFacts::platformText(android), "Android");
    EXPECT_EQ(SessionInfoFacts::fileTitle(android), "APK");
}

TEST(SessionInfoFactsTest, ElapsedTime) {
    const TimePoint start = TimePoint{} + 1000h;
    auto session = makeSession(Platform::android);
    EXPECT_FALSE(SessionInfoFacts::elapsed(session, start).has_value()) << "no start: nothing shown";
    session.startedAt = start;
    // 65 seconds is one minute and five seconds. Below an hour the text has no hour part and the
    // minutes are padded, giving "01:05".
    const auto live = SessionInfoFacts::elapsed(session, start + 65s);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->text, "01:05");
    EXPECT_TRUE(live->live);
    session.finishedAt = start + 3h + 2min + 5s;
    // The moment passed in is ten hours after the start, but a finish time takes precedence over
    // it: the result stays at 3:02:05 and is no longer live.
    const auto done = SessionInfoFacts::elapsed(session, start + 10h);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->text, "3:02:05");
    EXPECT_FALSE(done->live);
}

class SessionInfoColumnTest : public testing::LiveSessionFixture {
protected:
    std::vector<std::function<void()>> answers; // what the buttons handed to the handler's queue

    // Builds, shows and settles a window for the session. The handler and queue are set here over
    // whatever the options held, so callers can choose the other options only.
    std::unique_ptr<SessionDriverView> view(TestSession session, SessionDriverView::Options options = {}) {
        sessions.insert(session);
        options.finalizationHandler = &handler;
        // Answers are parked, not run. The lambda refers to the fixture, so the window must not
        // outlive it.
        options.finalizationQueue = [this](std::function<void()> job) { answers.push_back(std::move(job)); };
        auto model = std::make_unique<SessionDriverViewModel>(session, desk.context, &testCases, &sessions);
        auto driver = std::make_unique<SessionDriverView>(std::move(model), desk.context, std::move(options));
        driver->resize(1100, 700);
        driver->show();
        testing::processEvents();
        return driver;
    }
    // Returns a marker text for an absent label, so a comparison fails with a readable message
    // instead of dereferencing null.
    static QString labelText(QWidget& root, const char* name) {
        auto* label = testing::findByName<QLabel>(root, QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("(missing)");
    }
    // Puts the finalization question for one session. The alert flag is raised last, so the id,
    // the countdown and the extra seconds are already in place when observers see it turn true.
    void ask(const Uuid& sessionId) {
        handler.finalizationSessionId.set(sessionId);
        handler.finalizationCountdown.set(5);
        handler.extraTimeSeconds.set(300);
        handler.showFinalizationAlert.set(true);
        testing::processEvents();
    }
};

TEST_F(SessionInfoColumnTest, TheFinalizeBlockShowsForItsOwnSessionOnlyWithoutChangingTheHeight) {
    auto session = makeSession(Platform::android);
    // Starting 65 seconds before the clock's present gives "01:05" at once, and one more second
    // gives "01:06".
    session.startedAt = desk.clock.now() - 65s;
    auto driver = view(session);
    QWidget* bottom = driver->infoColumn().bottomArea();
    auto* block = testing::findByName(*driver, QStringLiteral("finalizeBlock"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(labelText(*driver, "elapsedTime"), "01:05");
    desk.clock.advance(1s);
    testing::processEvents();
    EXPECT_EQ(labelText(*driver, "elapsedTime"), "01:06") << "the live time ticks each second";
    // Baseline taken while the elapsed time is showing; the same height and width hint must hold
    // with the question open and after it closes.
    const QSize without = bottom->sizeHint();

    ask(Uuid::generate()); // another session's question leaves this window alone
    EXPECT_FALSE(block->isVisible());
    EXPECT_FALSE(driver->finalizePrompt().isShown());

    ask(session.id);
    EXPECT_TRUE(block->isVisible());
    EXPECT_FALSE(testing::findByName(*driver, QStringLiteral("elapsedPage"))->isVisible());
    EXPECT_EQ(labelText(*driver, "finalizeCountdown"), "Auto-terminating in <b>5</b> s");
    EXPECT_EQ(testing::findByName<QPushButton>(*driver, QStringLiteral("takeExtraTimeButton"))->text(),
              "Take extra 300s");
    EXPECT_EQ(bottom->sizeHint(), without) << "the hidden \"000\" copy reserves the block's size";
    handler.finalizationCountdown.set(4);
    testing::processEvents();
    EXPECT_EQ(labelText(*driver, "finalizeCountdown"), "Auto-terminating in <b>4</b> s");

    // Return presses "Finalize Now"; the answer goes to the handler's queue and returns at once.
    driver->activateWindow();
    // Qt delivers shortcuts only within the active window, so the window is made active before the
    // key is sent.
    QApplication::setActiveWindow(driver.get());
    QTest::keyClick(driver.get(), Qt::Key_Return);
    // The answer is only queued, so the question is still open and the second button can be
    // pressed as well.
    ASSERT_EQ(answers.size(), 1U);
    testing::findByName<QPushButton>(*driver, QStringLiteral("takeExtraTimeButton"))->click();
    ASSERT_EQ(answers.size(), 2U);
    // Only the first queued answer is run; the extra-time answer stays in the list and has no
    // effect on what follows.
    answers[0](); // the handler confirms and closes its question
    testing::processEvents();
    EXPECT_FALSE(block->isVisible());
    EXPECT_TRUE(testing::findByName(*driver, QStringLiteral("elapsedPage"))->isVisible());
    EXPECT_EQ(bottom->sizeHint(), without);
}

TEST_F(SessionInfoColumnTest, FactsBadgeAndAFinishedSessionsTime) {
    auto session = makeSession(Platform::android, TestSessionStatus::completed);
    session.startedAt = desk.clock.now() - 4h;
    // The session started four hours ago but ended after 3:02:05, so a label that wrongly counted
    // up to now would read about four hours instead.
    session.finishedAt = *session.startedAt + 3h + 2min + 5s;
    session.avdDisplayName = "Pixel 7";
    SessionDriverView::Options options;
    options.fileOrigin = TestFileOrigin::local;
    auto driver = view(session, std::move(options));
    EXPECT_EQ(labelText(*driver, "elapsedTime"), "3:02:05");
    EXPECT_EQ(labelText(*driver, "infoValue:AVD"), "Pixel 7");
    EXPECT_EQ(labelText(*driver, "infoValue:APK"), "demo.apk");
    EXPECT_EQ(labelText(*driver, "infoValue:Application"), "Demo");
    // No test case name was set, so the row is not created at all, unlike the origin badge below,
    // which exists but is hidden.
    EXPECT_EQ(testing::findByName(*driver, QStringLiteral("infoValue:Test Case")), nullptr);
    EXPECT_TRUE(testing::findByName(*driver, QStringLiteral("localOriginBadge"))->isVisible());
    // A created session never shows the question: its bottom holds "Run Session".
    auto created = view(makeSession(Platform::iOS, TestSessionStatus::created));
    EXPECT_FALSE(testing::findByName(*created, QStringLiteral("localOriginBadge"))->isVisible());
    // The question carries this session's own id, so it is the created status, not a mismatched
    // id, that keeps the block hidden.
    ask(created->model().session().id);
    EXPECT_TRUE(testing::findByName(*created, QStringLiteral("runSessionButton"))->isVisible());
    EXPECT_FALSE(testing::findByName(*created, QStringLiteral("finalizeBlock"))->isVisible());
}

TEST_F(SessionInfoColumnTest, AFinishedSessionKeepsItsControlsWhileItsOwnedDeviceLives) {
    const auto session = makeSession(Platform::android, TestSessionStatus::completed);
    auto bridge = std::make_shared<SessionControlBridge>(desk.clock);
    bridge->serial.set(std::string("emulator-5554"));
    // The registry is shared across the process. The bridge is registered under the session's id
    // before the window is built, and removed at the end so that later tests don't find it.
    SessionControlRegistry::shared().registerBridge(session.id, bridge);
    SessionDriverView::Options options;
    // Ownership together with a bridge that has a serial keeps the controls visible after
    // completion. Stop is hidden all the same, because there is no run left to stop.
    options.ownsLiveEmulator = true;
    auto driver = view(session, std::move(options));
    auto* controls = testing::findByName(*driver, QStringLiteral("controlsGroup"));
    EXPECT_TRUE(controls->isVisible());
    EXPECT_FALSE(testing::findByName(*driver, QStringLiteral("stopButton"))->isVisible());
    bridge->serial.set(std::nullopt); // the device went away
    // Clearing the serial is noticed on the model's periodic check, so the clock has to move by
    // one interval before the controls disappear.
    desk.clock.advance(SessionDriverViewModel::trackerInterval);
    testing::processEvents();
    EXPECT_FALSE(controls->isVisible());
    SessionControlRegistry::shared().unregister(session.id);
}

// Exercises the sheet's contract with its creator: it reports confirmed text and cancellation
// through the two callbacks, and stays open until dismiss() is called.
TEST(CommentSheetTest, TrimsHandsBackAndNeverClosesItself) {
    testing::TestUiContext desk;
    std::vector<QString> confirmed;
    int cancels = 0;
    // With no picture passed in, the sheet shows its "screenshotUnavailable" widget. The callbacks
    // refer to the locals above, which therefore have to outlive it.
    CommentSheet sheet(desk.executor, std::nullopt, [&](const QString& text) { confirmed.push_back(text); },
                       [&] { ++cancels; });
    sheet.show();
    testing::processEvents();
    EXPECT_EQ(sheet.size(), QSize(480, 520));
    EXPECT_TRUE(testing::findByName(sheet, QStringLiteral("screenshotUnavailable"))->isVisible());
    auto* editor = testing::findByName<QPlainTextEdit>(sheet, QStringLiteral("commentEditor"));
    auto* add = testing::findByName<QPushButton>(sheet, QStringLiteral("commentAddButton"));

    // Text that is empty after trimming must be refused on both paths: the button is disabled, and
    // Ctrl+Return, which doesn't go through a click here, confirms nothing.
    editor->setPlainText(QStringLiteral(" \n\t "));
    EXPECT_FALSE(add->isEnabled()) << "blanks and line breaks only";
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(confirmed.empty());

    editor->setPlainText(QStringLiteral("  Logo cut"));
    // setPlainText leaves the cursor at the start, so without this move the typed line would land
    // before "Logo cut".
    editor->moveCursor(QTextCursor::End);
    QTest::keyClick(editor, Qt::Key_Return); // a line break, not "Add"
    EXPECT_TRUE(confirmed.empty());
    QTest::keyClicks(editor, QStringLiteral("on the  left"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(add->isEnabled());
    QTest::keyClick(editor, Qt::Key_Return, Qt::ControlModifier);
    // Only the ends are trimmed: the two leading spaces and the final line break go, while the
    // inner line break and the double space in "on the  left" are kept.
    EXPECT_EQ(confirmed, std::vector<QString>{QStringLiteral("Logo cut\non the  left")});
    // Confirming doesn't clear or lock the sheet, so a second press hands the text over again.
    add->click();
    EXPECT_EQ(confirmed.size(), 2U);
    EXPECT_TRUE(sheet.isVisible()) << "the creator closes the sheet";

    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(confirmed.size(), 2U);
    EXPECT_TRUE(sheet.isVisible());
    // Dismissing is the creator's way to close the sheet and is not a cancel: the cancel count
    // stays at the 1 that Escape produced.
    sheet.dismiss();
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(cancels, 1);
}

} // namespace
} // namespace kelvora::ui
