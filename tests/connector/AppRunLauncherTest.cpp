/*
 * Checks how AppRunLauncher turns a scenario, a device id and a test file into one queued run, and
 * how it steers that run afterwards. The fixture's repositories and device lists feed start(), and
 * the enqueue hook writes its arguments to `enqueued`, so a test can tell a refusal before the
 * queue from one after it. Cancel, pause and resume pass through further hooks, and only for ids
 * that the same launcher object has started. The last test covers UnavailableRunLauncher, which
 * throws on start and answers the other calls with an empty or false result.
 */
#include <gtest/gtest.h>

#include "connector/ConnectorRunFixture.h"
#include "connector/protocol/RPCErrorBody.h"
#include "connector/runs/ConnectorRunLauncher.h"

namespace kelvora {
namespace {

using Catalog = testing::ConnectorRunTest::Catalog;

class AppRunLauncherTest : public testing::ConnectorRunTest {
protected:
    // Turns a refusal into a pair that can be compared. A start that succeeds gives {0, ""}, which
    // matches no code expected here and so shows up as a mismatch; an exception of another type is
    // not caught and fails the test by itself.
    std::pair<std::int64_t, std::string> startFailure(const Uuid& scenario, const std::string& device, const Uuid& file) {
        try {
            launcher->start(scenario, device, file);
        } catch (const RPCErrorBody& e) {
            return {e.code(), e.message()};
        }
        return {0, ""};
    }
    // The arguments are recorded before the answer is returned, so a queue that gives no id still
    // leaves one entry in `enqueued`. The answer is captured by value because the hook outlives
    // this call.
    void answerEnqueue(std::optional<Uuid> answer) {
        launcher->hooks.enqueueConnectorRun = [this, answer](const RunPlan& plan, Platform platform,
                                                             const RunQueueDevice& device, const TestFileInfo& file) {
            enqueued.emplace_back(plan, platform, device, file);
            return answer;
        };
    }
};

TEST_F(AppRunLauncherTest, StartQueuesAOneCasePlanOnTheAvd) {
    const auto catalog = storedCatalog();
    // Pixel_7 comes second, so a launcher that simply took the first AVD would fail the name check
    // below.
    avds = std::vector<AvdInfo>{avd("Nexus"), avd("Pixel_7")};
    const Uuid run = startRun(catalog);

    ASSERT_EQ(enqueued.size(), 1u);
    const auto& [plan, platform, device, file] = enqueued[0];
    ASSERT_EQ(plan.cases.size(), 1u);
    EXPECT_EQ(plan.cases[0].id, catalog.scenario.id);
    EXPECT_EQ(plan.applicationId, catalog.application.id);
    EXPECT_EQ(platform, Platform::android);
    ASSERT_TRUE(device.avd());
    EXPECT_EQ(device.avd()->name, "Pixel_7");
    EXPECT_EQ(file.id, catalog.file.id);
    EXPECT_TRUE(launcher->isKnownRun(run));
    // The launcher keeps the whole discovered list, not just the AVD it chose.
    EXPECT_EQ(launcher->liveAvds().size(), 2u);
}

TEST_F(AppRunLauncherTest, StartRefusesBeforeQueuing) {
    // `message` is evaluated after `setup`, so the expected text holds the ids and the device as
    // the row has changed them.
    struct Case {
        std::string name;
        std::function<void(Catalog&, std::string& device)> setup;
        std::int64_t code;
        std::function<std::string(const Catalog&, const std::string& device)> message;
    };
    const std::string F = "file ";
    // A new id in the first two rows changes just the local Catalog; the stored record keeps its
    // old id, and so the lookup misses.
    const std::vector<Case> cases{
        {"unknown scenario", [](Catalog& c, std::string&) { c.scenario.id = Uuid::generate(); }, -32020,
         [](const Catalog& c, const std::string&) { return "scenario " + c.scenario.id.toString() + " not found"; }},
        {"unknown file", [](Catalog& c, std::string&) { c.file.id = Uuid::generate(); }, -32020,
         [](const Catalog& c, const std::string&) { return "file " + c.file.id.toString() + " not found"; }},
        {"empty local path",
         [this](Catalog& c, std::string&) { c.file = storedFile(c.application.id, Platform::android, ""); }, -32602,
         [](const Catalog&, const std::string&) {
             // An empty path counts as no path: this row and the next expect the same code and
             // text.
             return std::string("test file has no local binary attached on this device \u2014 attach the build "
                                "before running");
         }},
        {"no local path",
         [this](Catalog& c, std::string&) { c.file = storedFile(c.application.id, Platform::android, std::nullopt); },
         -32602,
         [](const Catalog&, const std::string&) {
             return std::string("test file has no local binary attached on this device \u2014 attach the build "
                                "before running");
         }},
        {"file without application",
         [this](Catalog& c, std::string&) { c.file = storedFile(std::nullopt, Platform::android); }, -32020,
         [](const Catalog& c, const std::string&) {
             return "application for file " + c.file.id.toString() + " not found";
         }},
        {"unknown application",
         [this](Catalog& c, std::string&) { c.file = storedFile(Uuid::generate(), Platform::android); }, -32020,
         [](const Catalog& c, const std::string&) {
             // The text names the file, not the application id that failed to resolve, so a file
             // with no application and one with an unknown application read alike.
             return "application for file " + c.file.id.toString() + " not found";
         }},
        {"unknown device", [](Catalog&, std::string& d) { d = "Pixel_9"; }, -32020,
         [](const Catalog&, const std::string& d) { return "device '" + d + "' not found"; }},
        {"scenario without application",
         [this](Catalog& c, std::string&) {
             c.scenario = storedTestCase("Loose", [](TestCase& t) { t.applicationId.reset(); });
         },
         -32015,
         [](const Catalog& c, const std::string&) {
             // The scenario itself is found, so the code is -32015 and not the -32020 used for
             // records that do not exist.
             return "scenario " + c.scenario.id.toString() + " has no linked application \u2014 cannot run";
         }},
        {"iOS build on an AVD",
         [this](Catalog& c, std::string&) { c.file = storedFile(c.application.id, Platform::iOS); }, -32602,
         [](const Catalog& c, const std::string& d) {
             return "test file " + c.file.id.toString() + " is a iOS build \u2014 device '" + d + "' is not";
         }},
        {"Android build on a simulator", [](Catalog&, std::string& d) { d = "SIM-1"; }, -32602,
         [](const Catalog& c, const std::string& d) {
             // The same refusal the other way round: SIM-1 is found among the simulators, which
             // makes the target iOS whatever the build says.
             return "test file " + c.file.id.toString() + " is a Android build \u2014 device '" + d + "' is not";
         }},
        {"build of another application",
         [this](Catalog& c, std::string&) { c.file = storedFile(storedApplication("Other").id, Platform::android); },
         -32602,
         [](const Catalog& c, const std::string&) {
             // "Other" is a stored application, so the application lookup passes and the refusal
             // comes from comparing it with the scenario's own application.
             return "test file " + c.file.id.toString() + " belongs to another application than scenario " +
                    c.scenario.id.toString();
         }},
        {"no run queue", [this](Catalog&, std::string&) { launcher->hooks.enqueueConnectorRun = nullptr; }, -32603,
         [](const Catalog&, const std::string&) { return std::string("run queue is not available"); }},
        {"no execution id", [this](Catalog&, std::string&) { answerEnqueue(std::nullopt); }, -32603,
         [](const Catalog&, const std::string&) { return std::string("failed to enqueue the run"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows share one launcher, so the hook is set anew for each. This must come before
        // `setup`, because the last two rows clear or replace the hook and a later reset would
        // undo that.
        answerEnqueue(Uuid::generate());
        Catalog catalog = storedCatalog();
        std::string device = "Pixel_7";
        c.setup(catalog, device);
        enqueued.clear();
        EXPECT_EQ(startFailure(catalog.scenario.id, device, catalog.file.id),
                  std::make_pair(c.code, c.message(catalog, device)));
        // This is the one row that gets as far as the hook: the plan is handed over and the
        // missing id is noticed afterwards. In the other rows an entry here would mean a check ran
        // too late.
        if (c.name == "no execution id") EXPECT_EQ(enqueued.size(), 1u);
        else EXPECT_TRUE(enqueued.empty());
    }
}

TEST_F(AppRunLauncherTest, TheDeviceIdMatchesAnAvdFirstAndExactly) {
    const auto catalog = storedCatalog(std::nullopt);  // a build of no recorded platform runs anywhere
    // This simulator is built from the same text as the AVD's name, so the id fits both lists; the
    // android platform below shows that the AVD wins.
    simulators.push_back(simulator("Pixel_7"));
    startRun(catalog, "Pixel_7");
    ASSERT_EQ(enqueued.size(), 1u);
    EXPECT_EQ(std::get<1>(enqueued[0]), Platform::android);

    startRun(catalog, "SIM-1");
    ASSERT_EQ(enqueued.size(), 2u);
    EXPECT_EQ(std::get<1>(enqueued[1]), Platform::iOS);
    ASSERT_TRUE(std::get<2>(enqueued[1]).simulator());
    EXPECT_EQ(std::get<2>(enqueued[1]).simulator()->udid, "SIM-1");

    // Only the case of the first letter differs from Pixel_7, which is enough for a miss.
    EXPECT_EQ(startFailure(catalog.scenario.id, "pixel_7", catalog.file.id),
              std::make_pair(std::int64_t{-32020}, std::string("device 'pixel_7' not found")));
    // SIM-1 was accepted a moment ago. With the simulator listing failing, the caller gets the
    // ordinary "not found" and no separate discovery error.
    simulatorsFail = true;
    EXPECT_EQ(startFailure(catalog.scenario.id, "SIM-1", catalog.file.id),
              std::make_pair(std::int64_t{-32020}, std::string("device 'SIM-1' not found")));
}

TEST_F(AppRunLauncherTest, ADiscoveryWithoutAListKeepsTheLastAvds) {
    const auto catalog = storedCatalog(std::nullopt);
    startRun(catalog);
    // No value means that discovery had nothing to say, so the list from the first start stays.
    // The run goes to SIM-1 so that it does not depend on an AVD being found.
    avds.reset();
    startRun(catalog, "SIM-1");
    ASSERT_EQ(launcher->liveAvds().size(), 1u);
    EXPECT_EQ(launcher->liveAvds()[0].name, "Pixel_7");
    // An empty list, unlike a missing one, is a real answer and replaces the old AVDs.
    avds = std::vector<AvdInfo>{};
    startRun(catalog, "SIM-1");
    EXPECT_TRUE(launcher->liveAvds().empty());
}

TEST_F(AppRunLauncherTest, SteeringGoesOnlyToRunsItStarted) {
    std::vector<std::pair<Uuid, std::string>> cancels;
    std::vector<Uuid> pauses, resumes;
    // The hooks hold references to the local vectors, so they may be called only while this test
    // body runs.
    auto wire = [&](AppRunLauncher& l) {
        l.hooks.cancelExecution = [&](const Uuid& id, const std::string& reason) {
            cancels.emplace_back(id, reason);
            return true;
        };
        // push_back returns void, so the comma operator supplies the hook's true result.
        l.hooks.pauseExecution = [&](const Uuid& id) { return pauses.push_back(id), true; };
        l.hooks.resumeExecution = [&](const Uuid& id) { return resumes.push_back(id), true; };
    };
    wire(*launcher);
    const Uuid run = startRun(storedCatalog());

    EXPECT_TRUE(launcher->cancel(run));
    EXPECT_TRUE(launcher->pause(run));
    EXPECT_TRUE(launcher->resume(run));
    ASSERT_EQ(cancels.size(), 1u);
    EXPECT_EQ(cancels[0], std::make_pair(run, std::string("cancelled via MCP")));
    EXPECT_EQ(pauses, std::vector<Uuid>{run});
    EXPECT_EQ(resumes, std::vector<Uuid>{run});

    const Uuid other = Uuid::generate();
    EXPECT_FALSE(launcher->cancel(other));
    EXPECT_FALSE(launcher->pause(other));
    EXPECT_FALSE(launcher->resume(other));

    // A launcher of a later process knows none of them.
    AppRunLauncher later(testCases, testFiles, applications, sessions, runSessionMap, {}, &registry);
    // The second launcher gets the same repositories and working hooks, so its refusals can come
    // only from not having started the run itself. The cancel count below stays at 1, which shows
    // that no refused cancel reached a hook.
    wire(later);
    EXPECT_FALSE(later.cancel(run));
    EXPECT_FALSE(later.pause(run));
    EXPECT_FALSE(later.resume(run));
    EXPECT_EQ(cancels.size(), 1u);

    // For a known run the hook's own answer is passed on, and an unset hook gives false; calling
    // an empty std::function would throw std::bad_function_call.
    launcher->hooks.cancelExecution = [](const Uuid&, const std::string&) { return false; };
    launcher->hooks.pauseExecution = nullptr;
    EXPECT_FALSE(launcher->cancel(run));
    EXPECT_FALSE(launcher->pause(run));
}

TEST(UnavailableRunLauncherTest, RefusesEverything) {
    UnavailableRunLauncher launcher;
    const Uuid id = Uuid::generate();
    try {
        launcher.start(id, "Pixel_7", id);
        // Without this line a start that returned normally would skip the catch block and its
        // checks unnoticed.
        FAIL() << "start succeeded";
    } catch (const RPCErrorBody& e) {
        EXPECT_EQ(e.code(), -32004);
        EXPECT_EQ(e.message(), "run.start is not implemented yet");
        EXPECT_FALSE(e.data());
    }
    EXPECT_FALSE(launcher.status(id));
    EXPECT_FALSE(launcher.cancel(id));
    EXPECT_FALSE(launcher.pause(id));
    EXPECT_FALSE(launcher.resume(id));
}

} // namespace
} // namespace kelvora
