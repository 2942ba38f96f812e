/*
 * Tests the connector settings model and its pane on top of a fake controller. A test changes the
 * fake's state, the fake emits its signals, and the model turns the result into texts and flags
 * that the view shows. Events are processed after most changes because the model's values are read
 * once the event queue has been worked off. The UI context supplies a manual clock and a recording
 * clipboard, so elapsed times and copied text can be checked exactly.
 */
#include <chrono>
#include <memory>

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include "testing/LogCapture.h"
#include "ui/TestUiContext.h"
#include "ui/base/Theme.h"
#include "ui/UiTestSupport.h"
#include "ui/connector/ConnectorSettingsView.h"
#include "ui/connector/ConnectorSettingsViewModel.h"
#include "ui/connector/ConnectorStatusDot.h"
#include "ui/connector/FakeConnectorController.h"

namespace kelvora::ui {
namespace {

using namespace std::chrono_literals;
using testing::FakeConnectorController;

// The context and the controller are members, while each test holds its model as a local, so the
// model is destroyed before what it refers to. This order matters because the feed carries raw
// pointers into the controller.
struct ConnectorSettingsTest : ::testing::Test {
    testing::TestUiContext ui;
    FakeConnectorController controller;
    std::unique_ptr<ConnectorSettingsViewModel> makeModel() {
        return std::make_unique<ConnectorSettingsViewModel>(controller.feed(), ui.context);
    }
};

TEST_F(ConnectorSettingsTest, ConnectWithoutOrganizationKeepsTheErrorUntilTheNextConnect) {
    testing::LogCapture log;
    auto model = makeModel();
    // The fake's start throws this, and connect has to turn it into an error message and a log
    // line instead of letting it escape.
    controller.startFailure = std::make_exception_ptr(ConnectorError("no current organization"));
    model->connect();
    testing::processEvents();
    EXPECT_EQ(model->errorMessage(), std::optional<QString>("no current organization"));
    EXPECT_FALSE(model->isListening());
    EXPECT_FALSE(model->isConnecting());
    EXPECT_EQ(model->statusText(), "Not connected");
    ASSERT_EQ(log.messages("ERROR", "ConnectorSettingsVM").size(), 1U);
    EXPECT_EQ(log.messages("ERROR", "ConnectorSettingsVM").front(), "connect failed: no current organization");

    // Disconnecting leaves the failure; the next connect clears it.
    model->disconnect();
    // The failed attempt stays readable after a disconnect, so the user can still see why it
    // didn't work. Clearing it belongs to the next connect, which succeeds here because the fake
    // has no failure left to throw.
    EXPECT_TRUE(model->errorMessage().has_value());
    controller.startFailure = nullptr;
    model->connect();
    testing::processEvents();
    EXPECT_FALSE(model->errorMessage().has_value());
    EXPECT_TRUE(model->isListening());
}

TEST_F(ConnectorSettingsTest, OtherFailuresGiveTheirDescription) {
    auto model = makeModel();
    // An exception that is not a ConnectorError must be caught as well and shown by its what()
    // text.
    controller.startFailure = std::make_exception_ptr(std::runtime_error("keychain locked"));
    model->connect();
    testing::processEvents();
    EXPECT_EQ(model->errorMessage(), std::optional<QString>("keychain locked"));
}

TEST_F(ConnectorSettingsTest, StatusTextFollowsTheStatusAndTheBridgeVersion) {
    struct Case {
        ConnectorStatus status;
        std::optional<std::string> version;
        QString text;
    };
    // The status is decisive and the version only refines it: "2.1.0" with the status off still
    // reads as not connected. While listening, a missing version, "unknown" and "0" all count as
    // no bridge yet, and only a real version such as "2.1.0" gives the connected text.
    const std::vector<Case> cases{
        {ConnectorStatus::off(), "2.1.0", "Not connected"},
        {ConnectorStatus::error("socket in use"), std::nullopt, "Not connected"},
        {ConnectorStatus::listening(), std::nullopt, "Listening — waiting for your AI assistant"},
        {ConnectorStatus::listening(), "unknown", "Listening — waiting for your AI assistant"},
        {ConnectorStatus::listening(), "0", "Listening — waiting for your AI assistant"},
        {ConnectorStatus::listening(), "2.1.0", "Connected to bridge 2.1.0"},
    };
    auto model = makeModel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // Both values are set before the events are processed, so the text is checked for the
        // finished pair and not for a mix with the previous case.
        controller.setVersion(c.version);
        controller.setStatus(c.status);
        testing::processEvents();
        EXPECT_EQ(model->statusText(), c.text);
    }
}

TEST_F(ConnectorSettingsTest, UpdateRowLastRequestAndBridgeLogLink) {
    auto model = makeModel();
    EXPECT_FALSE(model->updateHint());
    // This field has no signal of its own in the fake. The version change that follows is what the
    // feed announces to the model.
    controller.needsUpdate = true;
    controller.setVersion("2.0.0");
    testing::processEvents();
    EXPECT_EQ(model->updateHint(),
              std::optional<QString>("The connected bridge (2.0.0) is older than Kelvora (3.0.0). Open the bridge package "
                                     "again to update it."));
    // The hint remains without a version, since it hangs on the update flag, and shows a question
    // mark in place of the number.
    controller.setVersion(std::nullopt);
    testing::processEvents();
    EXPECT_TRUE(model->updateHint()->startsWith("The connected bridge (?)"));

    controller.setStatus(ConnectorStatus::listening());
    testing::processEvents();
    EXPECT_FALSE(model->lastRequestText()); // no request yet
    // Recorded at the clock's current time, then the clock moves on by 5 s, which gives exactly "5
    // seconds ago".
    controller.request(ui.clock.now());
    ui.clock.advance(5s);
    testing::processEvents();
    EXPECT_EQ(model->lastRequestText(), std::optional<QString>("5 seconds ago"));
    // The fake's stop changes the status and keeps the last activity time, so the text has to
    // disappear because of the status.
    controller.stop();
    testing::processEvents();
    EXPECT_FALSE(model->lastRequestText()); // hidden after a disconnect though the time stays

    EXPECT_FALSE(model->showsBridgeLog());
    // Set with no signal and no event turn: the feed holds a callable that returns the current
    // list, so the model sees the file when it is asked.
    controller.logFiles = {"/logs/bridge/bridge_1.log"};
    EXPECT_TRUE(model->showsBridgeLog());
}

// The remainder is dropped, not rounded: 61 s is 1 minute, and 2 h 5 min is 2 hours. A negative
// span counts as zero, so a clock that was set back can't produce a time in the future.
TEST(ConnectorRelativeTextTest, PicksTheLargestWholeUnit) {
    EXPECT_EQ(relativeElapsedText(0s, "en"), "0 seconds ago");
    EXPECT_EQ(relativeElapsedText(59s, "en"), "59 seconds ago");
    EXPECT_EQ(relativeElapsedText(61s, "en"), "1 minute ago");
    EXPECT_EQ(relativeElapsedText(2h + 5min, "en"), "2 hours ago");
    EXPECT_EQ(relativeElapsedText(-3s, "en"), "0 seconds ago"); // a clock set back
}

TEST_F(ConnectorSettingsTest, TheBridgeEntryAndTheNextStepsNameTheInstalledBridgeAndTheDiscoveryFile) {
    auto model = makeModel();
    EXPECT_FALSE(model->bridgeEntry()); // no bridge installed
    EXPECT_FALSE(model->nextStepsText());

    controller.bridge = "/opt/kelvora/bin/kelvora-mcp-bridge";
    controller.discoveryFile = "/home/u/.local/share/Kelvora/connector.json";
    // A new model is needed because feed() copies the discovery path when it is called. The bridge
    // path is read through a callable, but the old model's feed would still hold the earlier
    // discovery path.
    model = makeModel();
    EXPECT_EQ(model->bridgeEntry(), std::optional<QString>("{\n"
                                                           "  \"mcpServers\": {\n"
                                                           "    \"kelvora\": {\n"
                                                           "      \"command\": \"/opt/kelvora/bin/kelvora-mcp-bridge\"\n"
                                                           "    }\n"
                                                           "  }\n"
                                                           "}"));
    model->copyBridgeEntry();
    // The clipboard gets the very text that the model shows, as a single entry, so the user can
    // paste it unchanged.
    EXPECT_EQ(ui.clipboard.copied, std::vector<std::string>{model->bridgeEntry()->toStdString()});
    EXPECT_TRUE(model->bridgeEntryCopied());

    EXPECT_FALSE(model->nextStepsText()); // only once listening
    controller.setStatus(ConnectorStatus::listening());
    testing::processEvents();
    ASSERT_TRUE(model->nextStepsText());
    EXPECT_TRUE(model->nextStepsText()->contains("/home/u/.local/share/Kelvora/connector.json"));
    EXPECT_TRUE(model->nextStepsText()->contains("Add the bridge to your AI assistant"));

    // The view works on the model by reference and is declared after it, so it is destroyed first.
    ConnectorSettingsView view(*model, [] {});
    testing::showAtDefaultSize(view);
    EXPECT_TRUE(testing::findByName<QWidget>(view, "connector.step1.entry")->isVisible());
    EXPECT_TRUE(testing::findByName<QLabel>(view, "connector.step1.entry.text")->text().contains("kelvora-mcp-bridge"));
    auto* copy = testing::findByName<QPushButton>(view, "connector.step1.entry.copy");
    copy->click();
    testing::processEvents();
    EXPECT_EQ(copy->text(), "Copied");
    EXPECT_TRUE(testing::findByName<QLabel>(view, "connector.nextSteps")->isVisible());
    EXPECT_TRUE(testing::layoutProblems(view).empty());
}

TEST_F(ConnectorSettingsTest, PaneSmoke) {
    auto model = makeModel();
    ConnectorSettingsView view(*model, [] {});
    testing::showAtDefaultSize(view);
    auto* connect = testing::findByName<QPushButton>(view, "connector.connect");
    auto* disconnect = testing::findByName<QPushButton>(view, "connector.disconnect");
    auto* step1 = testing::findByName<QPushButton>(view, "connector.step1.button");
    ASSERT_TRUE(connect && disconnect && step1);
    // The fake reports no bridge package, so the first step's button has nothing to open and the
    // caption explains it instead.
    EXPECT_FALSE(step1->isEnabled()); // no bridge package on this system
    EXPECT_TRUE(testing::findByName<QLabel>(view, "connector.step1.caption")->text().startsWith("The bridge package is not"));
    EXPECT_FALSE(testing::findByName<QWidget>(view, "connector.openBridgeLog")->isVisible());

    controller.startFailure = std::make_exception_ptr(ConnectorError("no current organization"));
    connect->click();
    testing::processEvents();
    auto* error = testing::findByName<QLabel>(view, "connector.error");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "no current organization");
    // After a failure the connect button has to stay, or the user would have no way to try again.
    EXPECT_TRUE(connect->isVisible());

    controller.startFailure = nullptr;
    connect->click();
    testing::processEvents();
    EXPECT_FALSE(error->isVisible());
    EXPECT_TRUE(disconnect->isVisible());
    EXPECT_FALSE(connect->isVisible());
    // The fake's start sets the status to listening, and the dot follows it through the same feed
    // as the texts.
    EXPECT_EQ(testing::findByName<ConnectorStatusDot>(view, "connector.statusDot")->fillColor(),
              Theme::color(NamedColor::green));
    EXPECT_TRUE(testing::layoutProblems(view).empty());
    disconnect->click();
    // Three clicks reached the controller. The failed one counts too, because the fake records a
    // start before it throws.
    EXPECT_EQ(controller.calls, (std::vector<std::string>{"start", "start", "stop"}));
}

} // namespace
} // namespace kelvora::ui
