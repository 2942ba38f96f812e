/*
 * Checks the services for copying text, revealing files and opening links, then the toast, then
 * the layout checker that other UI tests rely on. Opening goes to recorders instead of the
 * desktop, while copied text is read back from the application's clipboard. The toast tests move a
 * manual clock, so each hide time can be checked to the millisecond.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "support/Clock.h"
#include "support/FileUtil.h"
#include "support/Scheduler.h"
#include "ui/FakeDesktopServices.h"
#include "ui/UiTestSupport.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Toast.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;

TEST(DesktopServicesTest, ClipboardHoldsTheCopiedText) {
    QtClipboardService clipboard;
    clipboard.copyText("report.html");
    EXPECT_EQ(QApplication::clipboard()->text(), "report.html");
}

TEST(DesktopServicesTest, RevealWithoutAFileManagerOpensTheFolder) {
    // The test process has no file manager on its bus (or no bus at all).
    TempDir dir("kelvora-reveal");
    testing::FakeUrlOpener opener;
    FreedesktopFileRevealer revealer(opener);
    // The file is never created; its path alone gives the folder to open.
    revealer.reveal({dir.path() / "report.html"});
    ASSERT_EQ(opener.opened.size(), 1U);
    // The folder is opened, not the file, so the address ends at the directory that holds
    // report.html.
    EXPECT_EQ(opener.opened.front(), "file://" + dir.path().string());
    // An empty list names no folder, so nothing more is opened and the count stays at 1.
    revealer.reveal({});
    EXPECT_EQ(opener.opened.size(), 1U);
}

TEST(DesktopServicesTest, ALinkNothingOpensIsShownWithItsAddressAndACopyButton) {
    std::vector<std::string> launched;
    // What the launcher reports back. It is captured by reference, so the change to false below
    // applies to the opener already built.
    bool answers = true;
    QtUrlOpener opener([&](const std::string& url) {
        launched.push_back(url);
        return answers;
    });
    // Looks through all top-level windows, since the opener hands out no pointer to its box. The
    // visibility check skips a closed box that still exists.
    const auto unopened = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "urlOpener.unopened" && w->isVisible()) return w;
        return static_cast<QWidget*>(nullptr);
    };
    EXPECT_TRUE(opener.openUrl("https://developer.android.com/studio"));
    EXPECT_EQ(unopened(), nullptr);

    answers = false;
    // The caller is still told that the link did not open, although the box is shown.
    EXPECT_FALSE(opener.openUrl("https://developer.android.com/tools/adb"));
    EXPECT_EQ(launched.size(), 2U);
    QWidget* box = unopened();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), "No Web Browser");
    EXPECT_EQ(box->findChild<QLineEdit*>("urlOpener.address")->text(), "https://developer.android.com/tools/adb");
    auto* copy = box->findChild<QPushButton*>("urlOpener.copy");
    copy->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "https://developer.android.com/tools/adb");
    EXPECT_EQ(copy->text(), "Copied");
    box->findChild<QPushButton*>("urlOpener.close")->click();
    testing::processEvents();
    EXPECT_EQ(unopened(), nullptr);
}

// The clock comes before the scheduler that refers to it, and both before the window, so the
// window and its toast are destroyed while the scheduler still exists.
class ToastTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.setMinimumSize(480, 320);
        toast = new Toast(&window, scheduler);
        testing::showAtDefaultSize(window);
    }
    ManualClock clock;
    Scheduler scheduler{clock};
    QWidget window;
    // A child of the window, which deletes it; the fixture must not.
    Toast* toast = nullptr;
};

TEST_F(ToastTest, SmokeShownOverItsWindowAndHiddenAfterTheDelay) {
    toast->showMessage("Copied", 2500ms);
    EXPECT_TRUE(toast->isVisible());
    EXPECT_TRUE(testing::layoutProblems(window).empty());
    clock.advance(2499ms);
    EXPECT_TRUE(toast->isVisible());
    // Sent at 2499 ms, 1 ms before the first message would hide, so its own hide time is 4999 ms.
    toast->showMessage("Copied again", 2500ms); // a new message starts its own delay
    // Now at 4499 ms, well past the first hide time of 2500 ms. The toast is still there, so the
    // old delay no longer counts; the next 500 ms reach 4999 ms.
    clock.advance(2s);
    EXPECT_TRUE(toast->isVisible());
    clock.advance(500ms);
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(ToastTest, KeepingTheFirstHideTimeIgnoresRepeats) {
    toast->showMessage("Copied", 1500ms, Toast::Repeat::keepFirst);
    clock.advance(1s);
    // Sent at 1000 ms. The hide time stays at 1500 ms: visible at 1499, gone 1 ms later. A
    // restarted delay would have lasted until 2500 ms.
    toast->showMessage("Copied", 1500ms, Toast::Repeat::keepFirst); // a second copy
    clock.advance(499ms);
    EXPECT_TRUE(toast->isVisible());
    clock.advance(1ms);
    EXPECT_FALSE(toast->isVisible()); // 1.5 s after the first copy
    toast->showMessage("Copied", 1500ms, Toast::Repeat::keepFirst); // hidden: a new one starts over
    clock.advance(1499ms);
    EXPECT_TRUE(toast->isVisible());
    clock.advance(1ms);
    EXPECT_FALSE(toast->isVisible());
}

TEST(UiTestSupportTest, LayoutProblemsNameCutButtonsAndStrayChildren) {
    QWidget window;
    window.resize(200, 100);
    auto* cut = new QPushButton("A rather long button title", &window);
    cut->setObjectName("cut");
    // 40 pixels are too few for the title, so the button cuts its text although it lies inside the
    // window.
    cut->setGeometry(0, 0, 40, 30);
    auto* stray = new QLabel("x", &window);
    stray->setObjectName("stray");
    // Reaches to 190 + 30 = 220 and 90 + 30 = 120 in a window of 200 by 100, so it sticks out on
    // both sides.
    stray->setGeometry(190, 90, 30, 30);
    window.show();
    testing::processEvents();
    const auto problems = testing::layoutProblems(window);
    // Must stop the test on failure, because the lines below index into the list. Exactly two also
    // means one report for each widget.
    ASSERT_EQ(problems.size(), 2U);
    EXPECT_NE(problems[0].find("'cut' cuts its text"), std::string::npos);
    EXPECT_NE(problems[1].find("'stray' lies outside its window"), std::string::npos);
}

} // namespace
} // namespace kelvora::ui
