/*
 * Builds the real settings window on a view model and operates it through its widgets, which are
 * looked up by object name. Input goes in by clicking or by emitting a field's signal; the outcome
 * is read from both the widgets and the shared settings object. Queued updates need
 * testing::processEvents before a widget is read. The options passed to makeWindow decide whether
 * the optional groups exist at all.
 */
#include <memory>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include "config/AppSettings.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/settings/SettingsWindow.h"

namespace kelvora::ui {
namespace {

// settings sits on ui.defaults, so ui must stay declared before it. environmentOpened counts how
// often the window asked for the environment screen.
struct SettingsWindowTest : ::testing::Test {
    testing::TestUiContext ui;
    AppSettings settings{ui.defaults};
    int environmentOpened = 0;

    // The German locale makes decimal fields use a comma, which the expected texts rely on. The
    // relaunch callbacks are left empty, so the tests here go no further than showing the restart
    // alert. The window takes ownership of the model.
    std::unique_ptr<SettingsWindow> makeWindow(SettingsWindow::Options options) {
        AppEnvironment environment;
        environment.environment = AppMode::local;
        environment.apiBaseURL = "http://127.0.0.1:8080";
        auto model = std::make_unique<SettingsViewModel>(SettingsViewModel::Dependencies{
            settings, environment, ui.executor, {}, QLocale(QLocale::German, QLocale::Germany)});
        return std::make_unique<SettingsWindow>(std::move(model), std::move(options));
    }
    // Supplies the optional callbacks. The first returns a label with a known object name, so a
    // test can prove that the window placed the supplied pane among its own children.
    SettingsWindow::Options allOptions() {
        return {[] {
                    auto* pane = new QLabel("cloud pane");
                    pane->setObjectName("fakeCloudPane");
                    return static_cast<QWidget*>(pane);
                },
                [](QWidget*) {}, [this] { ++environmentOpened; }};
    }
};

TEST_F(SettingsWindowTest, SmokeShowsEveryGroupAndFollowsTheSettings) {
    auto window = makeWindow(allOptions());
    testing::showAtDefaultSize(*window);
    EXPECT_GE(window->width(), SettingsWindow::minimumWidth);
    EXPECT_GE(window->height(), SettingsWindow::minimumHeight);
    // The feedback and environment groups are in this list only because allOptions was passed;
    // with empty options they are not created.
    for (const char* name : {"settings.group.language", "settings.group.session", "settings.group.runWizard",
                             "settings.group.screenshotViewer", "settings.group.logViewer", "settings.group.memoryMonitor",
                             "settings.group.server", "settings.group.feedback", "settings.group.environment"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(testing::findByName<QGroupBox>(*window, name), nullptr);
    }
    EXPECT_NE(testing::findByName(*window, "fakeCloudPane"), nullptr);
    EXPECT_EQ(testing::findByName<QLabel>(*window, "settings.server.environment")->text(), "Local");
    auto* picker = testing::findByName<QComboBox>(*window, "settings.language.picker");
    // Stops the test here if the list is shorter, before the entry at index 4 is read. No language
    // has been stored, so System is the current choice.
    ASSERT_EQ(picker->count(), 7);
    EXPECT_EQ(picker->itemText(4), QString::fromUtf8("Português (Brasil)"));
    EXPECT_EQ(picker->currentText(), "System");
    auto* minMagnification = testing::findByName<QLineEdit>(*window, "settings.screenshotMinMagnification");
    EXPECT_EQ(minMagnification->text(), "0,1");

    // A value changed elsewhere shows at once.
    settings.screenshotMinMagnification.set(0.5);
    // The new value reaches the field through the event queue, so the field is compared only after
    // the queue has been worked off.
    testing::processEvents();
    EXPECT_EQ(minMagnification->text(), "0,5");

    // A typed value is stored when the edit finishes, clamped and shown as stored.
    auto* threshold = testing::findByName<QLineEdit>(*window, "settings.memoryThresholdMB");
    threshold->setText("20");
    // QLineEdit clears its modified flag in setText, so the flag is set by hand to make the text
    // look typed by a user.
    threshold->setModified(true);
    // Emitting the signal directly ends the edit without needing keyboard focus. The typed 20 is
    // below the threshold's lower limit of 50, and the field must switch to the stored 50.
    Q_EMIT threshold->editingFinished();
    EXPECT_EQ(settings.memoryThresholdMB.get(), 50);
    EXPECT_EQ(threshold->text(), "50");

    testing::findByName<QPushButton>(*window, "settings.openEnvironment")->click();
    EXPECT_EQ(environmentOpened, 1);
    EXPECT_EQ(testing::layoutProblems(*window), std::vector<std::string>{});
}

TEST_F(SettingsWindowTest, WithoutFactoriesTheirGroupsAreLeftOut) {
    // With empty options the window must still open; a group without its callback is missing from
    // the widget tree, not just hidden.
    auto window = makeWindow({});
    testing::showAtDefaultSize(*window);
    EXPECT_EQ(testing::findByName(*window, "settings.group.feedback"), nullptr);
    EXPECT_EQ(testing::findByName(*window, "settings.group.environment"), nullptr);
    EXPECT_EQ(testing::findByName(*window, "fakeCloudPane"), nullptr);
}

TEST_F(SettingsWindowTest, TheMultiEmulatorBoxStaysOffUntilConfirmed) {
    auto window = makeWindow({});
    testing::showAtDefaultSize(*window);
    auto* box = testing::findByName<QCheckBox>(*window, "settings.allowMultipleEmulators");
    box->click();
    // A click normally flips a check box by itself. It has to be back to unchecked here, because
    // the setting does not change before the confirmation.
    EXPECT_FALSE(box->isChecked());
    // The click has returned while the alert is still there, so the alert does not block its
    // caller, and the test can go on to press its button.
    auto* alert = testing::findByName<QMessageBox>(*window, "settings.multiEmulatorAlert");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(alert->informativeText().contains("computer's memory"));
    testing::findByName<QPushButton>(*alert, "settings.multiEmulatorAlert.confirm")->click();
    testing::processEvents();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(settings.allowMultipleEmulators.get());
}

TEST_F(SettingsWindowTest, ResetAsksThenOffersTheRestart) {
    // Stored before the window is built, so the field starts at 9 and its later 120 can only come
    // from the reset.
    settings.bootTimeout.set(9);
    auto window = makeWindow({});
    testing::showAtDefaultSize(*window);
    testing::findByName<QPushButton>(*window, "settings.resetAll")->click();
    auto* confirmation = testing::findByName<QMessageBox>(*window, "settings.resetConfirmation");
    ASSERT_NE(confirmation, nullptr);
    testing::findByName<QPushButton>(*confirmation, "settings.resetConfirmation.confirm")->click();
    testing::processEvents();
    EXPECT_EQ(settings.bootTimeout.get(), 120);
    EXPECT_EQ(testing::findByName<QLineEdit>(*window, "settings.bootTimeout")->text(), "120");
    // The restart is offered after a reset even though this test never changed the language.
    auto* restart = testing::findByName<QMessageBox>(*window, "settings.restartAlert");
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->windowTitle(), "Restart Required");
}

} // namespace
} // namespace kelvora::ui
