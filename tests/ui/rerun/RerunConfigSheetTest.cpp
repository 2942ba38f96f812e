/*
 * Tests the sheet that sets up a rerun of a session, together with a real SessionRerunHandler
 * whose lookups, run queue and AVD discovery are fakes. The fixture wires the handler's callbacks
 * to its own fields, and present() asks the handler for a rerun and opens a sheet on it. Choices
 * flow from the widgets into the handler's values and, on Run, into the options recorded in
 * `enqueued`; refusals end up in `errors`. Discovery waits in `tasks` until runAll(), so the
 * searching state can be checked first.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "runqueue/SessionRerunHandler.h"
#include "support/FileUtil.h"
#include "support/UserDefaults.h"
#include "testing/CoordinatorFakes.h"
#include "testing/LogCapture.h"
#include "ui/UiTestSupport.h"
#include "ui/rerun/RerunConfigSheet.h"

namespace kelvora::ui {
namespace {

using testing::findByName;
using testing::processEvents;

void settleSheet() {
    // Handling one event can post another, such as a layout or a deferred update. A single pass
    // may leave those waiting, so the loop makes four.
    for (int i = 0; i < 4; ++i) processEvents();
}

AvdInfo avdNamed(const std::string& name, std::optional<std::string> image = std::nullopt) {
    AvdInfo avd;
    avd.name = name;
    // Differs from the name, "Pixel Phone" for "Pixel", so a check can tell which of the two a
    // widget shows.
    avd.displayName = name + " Phone";
    avd.systemImageDir = std::move(image);
    return avd;
}

class RerunConfigSheetTest : public ::testing::Test {
public:
    RerunConfigSheetTest() {
        // Differs from the 45 that session() sets, so a test can see which of the two values is in
        // use.
        settings.defaultSessionTimeout.set(300);
        handler.onError = [this](const std::string& text) { errors.push_back(text); };
        testCase.id = Uuid::generate();
        testCase.title = "Checkout";
        testCase.applicationId = application;
        file.id = Uuid::generate();
        file.fileName = "shop.apk";
        file.platformRaw = "android";
        file.localFilePath = "/builds/shop.apk";
        // The id is ignored and the fixture's own object is copied out at the time of the call, so
        // any session resolves and later edits to the member count.
        handler.findTestCase = [this](const Uuid&) { return std::optional(testCase); };
        handler.findTestFile = [this](const Uuid&) { return std::optional(file); };
        // Keeps the options alone and reports success, the outcome after which the handler closes
        // the sheet.
        handler.enqueueRun = [this](const RunPlan&, Platform, const RunQueueDevice&, const TestFileInfo&,
                                    const RunSessionOptions& options) {
            enqueued.push_back(options);
            return RunEnqueueOutcome::enqueued;
        };
        // Read on each call, so a test can switch the need for root off halfway through.
        handler.scriptNeedsAdbRootProvider = [this](const std::optional<Uuid>&) { return needsRoot; };
        host.resize(700, 700);
        host.show();
    }

    TestSession session(std::optional<std::string> avdName = std::nullopt) const {
        TestSession s(Uuid::generate(), Platform::android, "Shop", "shop.apk", application, file.id,
                      TestSessionStatus::completed, {});
        s.testCaseId = testCase.id;
        s.testCaseName = "Checkout";
        s.avdName = std::move(avdName);
        s.sessionTimeout = 45;
        return s;
    }

    // Presents the handler's sheet as the sessions screen does: once the flag is up.
    RerunConfigSheet& present(const TestSession& s) {
        handler.presentRerunSheet(s);
        // The host owns the sheet as its Qt parent. A second present() makes a new sheet and moves
        // `sheet` on to it, so widget pointers from the earlier one must not be reused.
        sheet = new RerunConfigSheet(handler, settings, &host);
        sheet->open();
        settleSheet();
        return *sheet;
    }

    // Page 0 is the picker, 1 the running discovery, 2 the notice that no AVD is available.
    int avdPage() const { return findByName<QStackedWidget>(*sheet, "rerunSheet.avdState")->currentIndex(); }
    void choose(int index) {
        auto* picker = sheet->avdPicker();
        // QComboBox emits activated for a user's pick but not for setCurrentIndex(), so the signal
        // is sent by hand. Index 0 is the none entry; the AVDs start at 1.
        picker->setCurrentIndex(index);
        Q_EMIT picker->activated(index);
        settleSheet();
    }

    // The order matters: defaults needs the directory, settings needs defaults, and the handler is
    // built on settings, defaults and tasks, so they must come before it and outlive it.
    TempDir dir{"kelvora-rerun-sheet"};
    UserDefaults defaults{dir.path() / "defaults.json"};
    AppSettings settings{defaults};
    testing::HeldTasks tasks;
    std::vector<AvdInfo> discovered;
    // The discovery returns whatever `discovered` holds when the task runs, so a test sets the
    // list before tasks.runAll().
    SessionRerunHandler handler{{settings, defaults, tasks, {}, [this](std::stop_token) { return discovered; }}};
    Uuid application = Uuid::generate();
    TestCase testCase;
    TestFileInfo file;
    bool needsRoot = true;
    std::vector<RunSessionOptions> enqueued;
    std::vector<std::string> errors;
    // Declared after the handler and settings, so it is destroyed before them and takes along the
    // sheets, which were built on both.
    QWidget host;
    RerunConfigSheet* sheet = nullptr;
};

TEST_F(RerunConfigSheetTest, TheAvdGroupShowsThePickerTheDiscoveryOrNothingAvailable) {
    // No AVD known: the fallback discovery runs, then finds none.
    present(session());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet->size(), QSize(420, 480));
    EXPECT_EQ(findByName<QLabel>(*sheet, "rerunSheet.application")->text(), "Shop");
    EXPECT_EQ(findByName<QLabel>(*sheet, "rerunSheet.testCase")->text(), "Checkout");
    EXPECT_EQ(avdPage(), 1) << "discovering";
    tasks.runAll();
    settleSheet();
    EXPECT_EQ(avdPage(), 2) << "none available";
    // Ends the first rerun, so that the next present() starts with a new sheet and a new
    // discovery.
    handler.cancelRerun();
    settleSheet();

    // The discovery finds two: the picker lists them after "— None —", the session's own chosen.
    discovered = {avdNamed("Pixel"), avdNamed("Tablet")};
    present(session("Tablet"));
    EXPECT_EQ(avdPage(), 1);
    tasks.runAll();
    settleSheet();
    EXPECT_EQ(avdPage(), 0);
    auto* picker = sheet->avdPicker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), "— None —");
    EXPECT_EQ(picker->itemText(2), "Tablet Phone");
    EXPECT_EQ(picker->currentIndex(), 2);
    EXPECT_FALSE(sheet->showsRootWarning()) << "the handler's own preselection comes before the sheet";
    EXPECT_TRUE(testing::layoutProblems(*sheet).empty());
}

TEST_F(RerunConfigSheetTest, TheGooglePlayWarningFollowsLaterChangesOfARootNeedingScript) {
    // With a provider the AVDs are known at once and no discovery has to run. Two of the image
    // paths count as Google Play despite their different spelling and case, Google_PlayStore and
    // google_apis_playstore; plain google_apis does not.
    handler.availableAvdsProvider = [] {
        return std::vector<AvdInfo>{avdNamed("Pixel", "system-images/android-34/google_apis/x86_64"),
                                    avdNamed("Play", "system-images/android-34/Google_PlayStore/x86_64"),
                                    avdNamed("Play2", "system-images/android-33/google_apis_playstore/arm64")};
    };
    present(session("Play"));
    EXPECT_FALSE(sheet->showsRootWarning()) << "not for the value the sheet opens with";

    choose(3);
    ASSERT_TRUE(sheet->showsRootWarning());
    EXPECT_NE(sheet->rootWarning()->informativeText().indexOf("“Play2 Phone” is a Google Play image"), -1);
    QTest::mouseClick(findByName<QPushButton>(*sheet->rootWarning(), "rerunSheet.rootWarning.continue"),
                      Qt::LeftButton);
    EXPECT_FALSE(sheet->showsRootWarning());
    EXPECT_EQ(handler.selectedAvd.get()->name, "Play2");

    choose(1);
    EXPECT_FALSE(sheet->showsRootWarning()) << "not a Google Play image";

    // The handler's own change counts too.
    handler.selectedAvd.set(handler.availableAvds.get()[1]);
    settleSheet();
    ASSERT_TRUE(sheet->showsRootWarning());
    QTest::mouseClick(findByName<QPushButton>(*sheet->rootWarning(), "rerunSheet.rootWarning.chooseAnother"),
                      Qt::LeftButton);
    settleSheet();
    EXPECT_FALSE(handler.selectedAvd.get()) << "Choose another emulator clears the choice";
    EXPECT_EQ(sheet->avdPicker()->currentIndex(), 0);
    sheet->run();
    settleSheet();
    EXPECT_EQ(errors, (std::vector<std::string>{"Select an emulator to re-run on."}));

    needsRoot = false;
    // Row 2 is Play, which warned above, so the script's need for root is the one thing that has
    // changed.
    choose(2);
    EXPECT_FALSE(sheet->showsRootWarning()) << "a script without clock bricks needs no warning";
}

TEST_F(RerunConfigSheetTest, RunWithoutAnAvdKeepsTheSheetWithTheHandlersTextAndCancelCloses) {
    handler.availableAvdsProvider = [] { return std::vector<AvdInfo>{avdNamed("Pixel")}; };
    testing::LogCapture log;
    present(session());
    QTest::mouseClick(findByName<QPushButton>(*sheet, "rerunSheet.run"), Qt::LeftButton);
    settleSheet();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(handler.showRerunSheet.get());
    EXPECT_EQ(errors, (std::vector<std::string>{"Select an emulator to re-run on."}));
    auto* error = findByName<QLabel>(*sheet, "rerunSheet.error");
    // The fixture's onError just records the text, so the test hands it to the sheet itself to
    // make the label appear.
    sheet->showError("Select an emulator to re-run on.");
    EXPECT_FALSE(error->isHidden());
    QTest::mouseClick(findByName<QPushButton>(*sheet, "rerunSheet.run"), Qt::LeftButton);
    EXPECT_TRUE(error->isHidden()) << "a new Run hides the old refusal";
    EXPECT_TRUE(log.contains("INFO", "RerunConfigSheet", "🖱️ User tapped 'Run' in rerun sheet — avd=nil, wipe=true"));

    // Escape ends like Cancel: the handler's flag goes down, the sheet closes and the Cancel line
    // is logged.
    QTest::keyClick(sheet, Qt::Key_Escape);
    settleSheet();
    EXPECT_FALSE(handler.showRerunSheet.get());
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(log.contains("INFO", "RerunConfigSheet", "🖱️ User tapped 'Cancel' in rerun sheet"));
    EXPECT_TRUE(enqueued.empty());
}

TEST_F(RerunConfigSheetTest, TheTimeoutTakesOneToADayAndRunHandsOverTheChoices) {
    // The accepted range is 1 to 86400 seconds, which is 24 × 60 × 60, both ends included.
    // Surrounding spaces and the locale's own number format, such as "86,400" in US English, are
    // accepted too.
    const struct {
        QString text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"1", 1}, {"86400", 86'400}, {QLocale().toString(86'400), 86'400}, {" 90 ", 90},
        {"0", std::nullopt}, {"-5", std::nullopt}, {"86401", std::nullopt}, {"", std::nullopt},
        {"abc", std::nullopt}, {"1.5", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(RerunConfigSheet::parseTimeout(c.text), c.value) << c.text.toStdString();

    handler.availableAvdsProvider = [] { return std::vector<AvdInfo>{avdNamed("Pixel")}; };
    present(session("Pixel"));
    auto* field = sheet->timeoutField();
    EXPECT_EQ(field->placeholderText(), "300");
    EXPECT_EQ(field->text(), "45") << "the session's own time-out";
    // With the text selected, the first key replaces the 45 instead of adding to it.
    field->selectAll();
    QTest::keyClicks(field, "0");
    // An entry out of range leaves the handler's last valid value alone. A valid one is taken over
    // while typing, without Return.
    EXPECT_EQ(handler.sessionTimeout.get(), 45) << "0 would end the run at once";
    QTest::keyClicks(field, "600");
    EXPECT_EQ(handler.sessionTimeout.get(), 600);
    findByName<QCheckBox>(*sheet, "rerunSheet.keepAlive")->click();
    EXPECT_TRUE(handler.keepAlive.get());

    QTest::mouseClick(findByName<QPushButton>(*sheet, "rerunSheet.run"), Qt::LeftButton);
    settleSheet();
    ASSERT_EQ(enqueued.size(), 1u);
    // The options were filled before the handler went back to its default, so they keep 600 while
    // the handler reads 300 afterwards.
    EXPECT_EQ(enqueued[0].sessionTimeout, 600);
    EXPECT_TRUE(enqueued[0].keepAlive);
    EXPECT_FALSE(sheet->isVisible()) << "the handler closed the sheet";
    EXPECT_EQ(handler.sessionTimeout.get(), 300) << "the default is back";
}

} // namespace
} // namespace kelvora::ui
