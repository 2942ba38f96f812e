/*
 * Drives an update check from a scripted probe through the coordinator to the view model, and
 * checks the resulting message, the busy flag and the dialog. A test sets the outcome, starts a
 * check and runs the event loop, because the answer is not there before that. The fixture wires
 * the scripted updater into the coordinator, and each test builds its own model on top. A separate
 * table covers the filter that accepts only https addresses with a host.
 */
#include <memory>

#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "backend/UpdateAvailabilityCoordinator.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/update/SafeLink.h"
#include "ui/update/UpdaterViewModel.h"

namespace kelvora::ui {
namespace {

// Answers a probe with whatever outcome holds at that moment and counts the calls. The stop token
// is ignored, so a probe always completes.
class ScriptedUpdater final : public Updater {
public:
    UpdateCheckOutcome probe(std::stop_token) override {
        ++probes;
        return outcome;
    }
    UpdateCheckOutcome outcome;
    int probes = 0;
};

struct UpdaterTest : ::testing::Test {
    testing::TestUiContext ui;
    // Shared with the coordinator, so a test can change the outcome and read the count after
    // handing it over.
    std::shared_ptr<ScriptedUpdater> updater = std::make_shared<ScriptedUpdater>();
    UpdateAvailabilityCoordinator coordinator{ui.clock};
    // Runs after the member initialisers, so both the coordinator and the updater exist by now.
    UpdaterTest() { coordinator.setUpdater(updater); }
};

TEST(SafeLinkTest, OnlyHttpsAddressesWithAHost) {
    EXPECT_EQ(httpsLink("https://example.org/notes"), std::optional<std::string>("https://example.org/notes"));
    // The scheme is matched without regard to case, and the address is returned as it was written.
    EXPECT_EQ(httpsLink("HTTPS://example.org"), std::optional<std::string>("HTTPS://example.org"));
    // Rejected input covers a missing value, an empty one, other schemes, text that is no address,
    // and https without a host.
    for (const std::optional<std::string>& bad :
         {std::optional<std::string>(), std::optional<std::string>("http://example.org/notes"),
          std::optional<std::string>("https:///notes"), std::optional<std::string>("file:///etc/passwd"),
          std::optional<std::string>("javascript:alert(1)"), std::optional<std::string>("not a url"),
          std::optional<std::string>("")}) {
        // The placeholder tells a missing value from an empty string in the failure output.
        SCOPED_TRACE(bad.value_or("<none>"));
        EXPECT_FALSE(httpsLink(bad));
    }
}

TEST_F(UpdaterTest, OutcomesBecomeTheirMessages) {
    using Kind = UpdateCheckOutcome::Kind;
    struct Case {
        UpdateCheckOutcome outcome;
        QString title;
        QString text;
        // Empty when no release notes link may be offered.
        std::optional<std::string> link;
    };
    // The second row differs from the first only in its http address: the update is still
    // announced, but the link is dropped. In the failed row the text is the error carried by the
    // outcome.
    const std::vector<Case> cases{
        {{Kind::updateFound, AvailableUpdate{"2.4.0", "https://example.org/2.4.0"}, {}}, "A new version is available",
         "Kelvora 2.4.0 is available.", "https://example.org/2.4.0"},
        {{Kind::updateFound, AvailableUpdate{"2.4.0", "http://example.org/2.4.0"}, {}}, "A new version is available",
         "Kelvora 2.4.0 is available.", std::nullopt},
        {{Kind::noUpdate, std::nullopt, {}}, "You're up to date", "You have the newest version of Kelvora.", std::nullopt},
        {{Kind::failed, std::nullopt, "feed unreachable"}, "Update check failed", "feed unreachable", std::nullopt},
    };
    // One model serves all rows. A check is ignored while another runs, so each later row also
    // relies on the one before having cleared the busy flag.
    UpdaterViewModel model(&coordinator, ui.context);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        updater->outcome = c.outcome;
        std::optional<UpdateCheckMessage> seen;
        // Connected before the check starts, so the answer cannot be missed.
        auto connection = QObject::connect(&model, &UpdaterViewModel::checkFinished,
                                           [&](const UpdateCheckMessage& message) { seen = message; });
        model.checkForNewVersion();
        testing::processEvents();
        // The slot writes to a variable of this loop pass. Left connected, it would write to a
        // dead object in the next pass.
        QObject::disconnect(connection);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->title, c.title);
        EXPECT_EQ(seen->text, c.text);
        EXPECT_EQ(seen->releaseNotesURL, c.link);
        EXPECT_FALSE(model.isChecking());
    }
    // Four rows gave four probes, so no answer was reused from an earlier check.
    EXPECT_EQ(updater->probes, 4);
}

TEST_F(UpdaterTest, ASecondCheckWhileOneRunsStartsNothing) {
    // Keeps the work queued until the test releases it, which holds the first check open while the
    // second is tried.
    testing::HeldExecutor held;
    // Same desktop fakes as the fixture, with only the executor exchanged and no services filled
    // in.
    UiContext context{UiServices{}, {ui.clipboard, ui.urlOpener, ui.fileRevealer, ui.filePanels, ui.panelDirectories},
                      held, ui.scheduler};
    UpdaterViewModel model(&coordinator, context);
    updater->outcome = {UpdateCheckOutcome::Kind::noUpdate, std::nullopt, {}};
    model.checkForNewVersion();
    model.checkForNewVersion();
    EXPECT_TRUE(model.isChecking());
    // The second call queued nothing, so a single job is waiting.
    EXPECT_EQ(held.held.size(), 1U);
    // Releasing the job runs the probe. The model leaves its busy state once the event loop has
    // delivered the answer.
    held.runAll();
    testing::processEvents();
    EXPECT_FALSE(model.isChecking());
    EXPECT_EQ(updater->probes, 1);
}

TEST_F(UpdaterTest, DialogSmokeOpensOnlyTheHttpsNotes) {
    updater->outcome = {UpdateCheckOutcome::Kind::updateFound, AvailableUpdate{"2.4.0", "https://example.org/n"}, {}};
    UpdaterViewModel model(&coordinator, ui.context);
    QWidget window;
    window.show();
    runUpdateCheck(model, ui.context, &window);
    // The answer arrives through the event loop, so the dialog's widgets can be looked up only
    // after this.
    testing::processEvents();
    auto* notes = testing::findByName<QPushButton>(window, "updateCheck.releaseNotes");
    ASSERT_TRUE(notes);
    EXPECT_EQ(testing::findByName<QLabel>(window, "updateCheck.text")->text(), "Kelvora 2.4.0 is available.");
    notes->click();
    EXPECT_EQ(ui.urlOpener.opened, (std::vector<std::string>{"https://example.org/n"}));
}

TEST_F(UpdaterTest, WithoutAFeedTheCheckSaysSo) {
    // A null coordinator is allowed and stands for a build without a feed. The check still
    // finishes with a message instead of staying silent.
    UpdaterViewModel model(nullptr, ui.context);
    std::optional<UpdateCheckMessage> seen;
    QObject::connect(&model, &UpdaterViewModel::checkFinished, [&](const UpdateCheckMessage& m) { seen = m; });
    model.checkForNewVersion();
    testing::processEvents();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->text, "This build has no update feed.");
}

} // namespace
} // namespace kelvora::ui
