#include <gtest/gtest.h>

#include "connector/ConnectorRunFixture.h"
#include "connector/protocol/RPCErrorBody.h"
#include "connector/runs/ConnectorRunJSON.h"
#include "connector/runs/ConnectorRunMethods.h"
#include "support/KelvoraError.h"

namespace kelvora {
namespace {

using namespace std::chrono_literals;
using Phase = ConnectorRunStatus::Phase;

constexpr std::int64_t kInvalid = -32602;
constexpr std::int64_t kNotFound = -32020;

class ConnectorRunMethodsTest : public testing::ConnectorRunTest {
protected:
    std::string quoted(const Uuid& id) { return std::string("\"").append(lowercased(id)).append("\""); }
};

// A launcher stand-in whose status the test sets directly.
class ScriptedLauncher final : public ConnectorRunLauncher {
public:
    std::function<std::optional<ConnectorRunStatus>()> next;
    int reads = 0;
    Uuid start(const Uuid&, const std::string&, const Uuid&, std::stop_token) override { return Uuid::generate(); }
    std::optional<ConnectorRunStatus> status(const Uuid&) override {
        ++reads;
        return next();
    }
    bool cancel(const Uuid&) override { return false; }
    bool pause(const Uuid&) override { return false; }
    bool resume(const Uuid&) override { return false; }
};

class ConnectorRunWaitTest : public testing::ConnectorMethodsTest {
protected:
    ConnectorRunWaitTest() {
        registerRunMethods(backend, std::make_shared<ConnectorRunServices>(launcher, sessions, logReader, clock));
    }
    // A status in `phase` while fewer than `reads` reads were made, `then` afterwards (none: gone).
    void phases(Phase first, int reads, std::optional<Phase> then) {
        launcher->next = [this, first, reads, then]() -> std::optional<ConnectorRunStatus> {
            ConnectorRunStatus s;
            s.runId = run;
            if (launcher->reads <= reads) s.phase = first;
            else if (then) s.phase = *then;
            else return std::nullopt;
            return s;
        };
    }
    std::string params(const std::string& wait) const {
        return R"({"runId": ")" + run.toString() + "\"" + (wait.empty() ? "" : ", \"maxWaitSeconds\": " + wait) + "}";
    }

    std::shared_ptr<ScriptedLauncher> launcher = std::make_shared<ScriptedLauncher>();
    Uuid run = Uuid::generate();
};

TEST_F(ConnectorRunMethodsTest, StatusObjectsHaveTheirFixedShape) {
    ConnectorRunStatus bare;
    bare.runId = Uuid::fromString("0a1b2c3d-0000-4000-8000-00000000000a");
    EXPECT_EQ(text(runStatusJSON(bare)),
              R"({"currentStepIndex":null,"deviceAlive":null,"deviceId":null,"logcatFinal":null,"passed":null,)"
              R"("phase":"preparing","reason":null,"runId":"0A1B2C3D-0000-4000-8000-00000000000A","scenarioId":null,)"
              R"("sessionId":null,"totalSteps":null,"trace":[]})");

    ConnectorStepTrace plain{3, "wait", true, std::nullopt, std::nullopt, false, false, std::nullopt, false};
    EXPECT_EQ(text(stepTraceJSON(plain)),
              R"({"attempts":null,"brickType":"wait","resultMessage":null,"stepIndex":3,"stopped":false,"success":true})");
    ConnectorStepTrace marked{4, "findLabel", false, 2, "gone", true, true, "operator", true};
    EXPECT_EQ(text(stepTraceJSON(marked)),
              R"({"attempts":2,"brickType":"findLabel","deviceLost":true,"resultMessage":"gone","skipped":true,)"
              R"("stepIndex":4,"stopped":true,"stoppedBy":"operator","success":false})");

    bare.trace = {plain};
    bare.passed = false;
    bare.phase = Phase::failed;
    const auto wait = runWaitJSON(bare, true);
    EXPECT_EQ(wait.asObject()->size(), 13u);
    EXPECT_EQ(*wait.member("terminal")->asBool(), true);
    EXPECT_EQ(*wait.member("passed")->asBool(), false);
    EXPECT_EQ(*wait.member("phase")->asString(), "failed");
}

TEST_F(ConnectorRunMethodsTest, RunStartChecksItsParamsAndAnswersTheUpperCaseRunId) {
    const auto catalog = storedCatalog();
    const std::string S = lowercased(catalog.scenario.id), F = lowercased(catalog.file.id);
    const std::pair<std::int64_t, std::string> refused{kInvalid, "run.start requires scenarioId, deviceId and fileId"};
    for (const std::optional<std::string>& params : std::vector<std::optional<std::string>>{
             std::nullopt,
             "[]",
             R"({"scenarioId": ")" + S + R"(", "deviceId": "", "fileId": ")" + F + "\"}",
             R"({"scenarioId": 7, "deviceId": "Pixel_7", "fileId": ")" + F + "\"}",
             R"({"scenarioId": ")" + S + R"(", "deviceId": "Pixel_7"})",
             R"({"scenarioId": ")" + S + R"(", "deviceId": 5, "fileId": ")" + F + "\"}",
         }) {
        EXPECT_EQ(failure("run.start", params), refused) << params.value_or("none");
    }
    EXPECT_TRUE(enqueued.empty());

    launcher->hooks.enqueueConnectorRun = [this](const RunPlan& plan, Platform platform, const RunQueueDevice& device,
                                                 const TestFileInfo& file) -> std::optional<Uuid> {
        enqueued.emplace_back(plan, platform, device, file);
        return Uuid::fromString("0a1b2c3d-0000-4000-8000-00000000000b");
    };
    const auto reply =
        call("run.start", R"({"scenarioId": ")" + S + R"(", "deviceId": "Pixel_7", "fileId": ")" + F + "\"}");
    EXPECT_EQ(text(reply), R"({"phase":"preparing","runId":"0A1B2C3D-0000-4000-8000-00000000000B"})");

    EXPECT_EQ(failure("run.start", R"({"scenarioId": ")" + S + R"(", "deviceId": "Pixel_9", "fileId": ")" + F + "\"}"),
              std::make_pair(kNotFound, std::string("device 'Pixel_9' not found")));
}

TEST_F(ConnectorRunMethodsTest, RunGetFindsTheRunInEitherCase) {
    const Uuid run = startRun(storedCatalog());
    const auto reply = call("run.get", R"({"runId": )" + quoted(run) + "}");
    EXPECT_EQ(*reply.member("runId")->asString(), run.toString());
    EXPECT_EQ(*reply.member("phase")->asString(), "preparing");

    for (const std::optional<std::string>& params :
         std::vector<std::optional<std::string>>{std::nullopt, R"({"runId": 5})", R"({"runId": ""})",
                                                 R"({"runId": "not-a-uuid"})"})
        EXPECT_EQ(failure("run.get", params), std::make_pair(kInvalid, std::string("run.get requires a valid 'runId'")));
    const Uuid other = Uuid::generate();
    EXPECT_EQ(failure("run.get", R"({"runId": )" + quoted(other) + "}"),
              std::make_pair(kNotFound, "run " + lowercased(other) + " not found"));
}

TEST_F(ConnectorRunWaitTest, WaitPollsUntilTerminalOrTheLimit) {
    struct Case {
        std::string name;
        std::string wait;
        Phase first;
        int reads;
        std::optional<Phase> then;
        Duration slept;
        bool terminal;
    };
    const std::vector<Case> cases{
        {"terminal at once", "", Phase::completed, 100, std::nullopt, 0s, true},
        {"zero sleeps once", "0", Phase::running, 100, std::nullopt, 500ms, false},
        {"100 is cut to 25", "100", Phase::running, 100, std::nullopt, 25s, false},
        {"a text waits 20", "\"5\"", Phase::running, 100, std::nullopt, 20s, false},
        {"fractions count", "2.5", Phase::running, 100, std::nullopt, 2500ms, false},
        {"cancelling, then cancelled", "", Phase::cancelling, 3, Phase::cancelled, 1500ms, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        launcher->reads = 0;
        phases(c.first, c.reads, c.then);
        const Duration before = clock.slept();
        const auto reply = call("run.wait", params(c.wait));
        EXPECT_EQ(clock.slept() - before, c.slept);
        EXPECT_EQ(*reply.member("terminal")->asBool(), c.terminal);
        EXPECT_EQ(*reply.member("runId")->asString(), run.toString());
    }
    EXPECT_EQ(failure("run.wait", R"({"maxWaitSeconds": 1})"),
              std::make_pair(kInvalid, std::string("run.wait requires a valid 'runId'")));
}

TEST_F(ConnectorRunWaitTest, AVanishingRunOrAStopEndsTheWait) {
    phases(Phase::running, 2, std::nullopt);
    EXPECT_EQ(failure("run.wait", params("")), std::make_pair(kNotFound, "run " + run.toString() + " not found"));
    EXPECT_EQ(launcher->reads, 3);

    launcher->reads = 0;
    phases(Phase::running, 100, std::nullopt);
    std::stop_source stop;
    stop.request_stop();
    const Duration before = clock.slept();
    EXPECT_THROW(backend.handle("run.wait", JSONValue::parse(params("")), ConnectorProtocol::allScopes(),
                                stop.get_token()),
                 CancellationError);
    EXPECT_EQ(launcher->reads, 1);
    EXPECT_EQ(clock.slept(), before);
}

TEST_F(ConnectorRunMethodsTest, RunLogGetReadsTheSessionLog) {
    tailReader.lines = {"a", "b", "c", ""};
    const Uuid waiting = startRun(storedCatalog());
    EXPECT_EQ(text(call("run.log.get", R"({"runId": )" + quoted(waiting) + "}")),
              R"({"available":false,"lineCount":0,"lines":[],"runId":")" + lowercased(waiting) + "\"}");
    EXPECT_TRUE(tailReader.tails.empty());

    const auto session = storedSession(TestSessionStatus::completed, true,
                                       [](TestSession& s) { s.logFilePath = "/logs/session.log"; });
    launcher->hooks.sessionIdForExecution = [&](const Uuid& id) {
        return id == waiting ? std::optional<Uuid>(session.id) : std::nullopt;
    };
    struct Case {
        std::string maxLines;
        std::int64_t asked;
    };
    for (const auto& c : std::vector<Case>{{"", 500}, {"0", 1}, {"2.9", 2}, {"2001", 2000}, {"1e300", 2000},
                                           {"-1e300", 1}, {"\"3\"", 500}}) {
        SCOPED_TRACE(c.maxLines);
        tailReader.tails.clear();
        const auto reply = call("run.log.get", R"({"runId": )" + quoted(waiting) +
                                                   (c.maxLines.empty() ? "" : ", \"maxLines\": " + c.maxLines) + "}");
        ASSERT_EQ(tailReader.tails.size(), 1u);
        EXPECT_EQ(tailReader.tails[0], std::make_pair(std::string("/logs/session.log"), c.asked));
        EXPECT_EQ(*reply.member("runId")->asString(), lowercased(waiting));
        EXPECT_EQ(*reply.member("available")->asBool(), true);
        EXPECT_EQ(*reply.member("lineCount")->asNumber(), static_cast<double>(std::min<std::int64_t>(4, c.asked)));
    }
    EXPECT_EQ(text(*call("run.log.get", R"({"runId": )" + quoted(waiting) + "}").member("lines")),
              R"(["a","b","c",""])");

    // A session that no run started is read by its own id; one without a log file is unavailable.
    const auto manual = storedSession(TestSessionStatus::completed, true,
                                      [](TestSession& s) { s.logFilePath = "/logs/manual.log"; });
    EXPECT_EQ(*call("run.log.get", R"({"runId": ")" + manual.id.toString() + "\"}").member("lineCount")->asNumber(), 4);
    const auto silent = storedSession(TestSessionStatus::completed, true, [](TestSession& s) { s.logFilePath = ""; });
    EXPECT_EQ(*call("run.log.get", R"({"runId": ")" + silent.id.toString() + "\"}").member("available")->asBool(),
              false);
    const Uuid nothing = Uuid::generate();
    EXPECT_EQ(failure("run.log.get", R"({"runId": )" + quoted(nothing) + "}"),
              std::make_pair(kNotFound, "run " + lowercased(nothing) + " not found"));
    EXPECT_EQ(failure("run.log.get", R"({"runId": null})"),
              std::make_pair(kInvalid, std::string("run.log.get requires a valid 'runId'")));
}

TEST_F(ConnectorRunMethodsTest, CancelPauseAndResumeAnswerForStartedRuns) {
    launcher->hooks.cancelExecution = [](const Uuid&, const std::string&) { return true; };
    launcher->hooks.pauseExecution = [](const Uuid&) { return true; };
    launcher->hooks.resumeExecution = [](const Uuid&) { return false; };  // no session with a bridge yet
    const Uuid run = startRun(storedCatalog());
    const std::string sent = lowercased(run);

    EXPECT_EQ(text(call("run.cancel", R"({"runId": )" + quoted(run) + "}")),
              R"({"cancelling":true,"runId":")" + sent + "\"}");
    EXPECT_EQ(text(call("run.pause", R"({"runId": )" + quoted(run) + "}")), R"({"paused":true,"runId":")" + sent + "\"}");
    EXPECT_EQ(failure("run.resume", R"({"runId": )" + quoted(run) + "}"),
              std::make_pair(kNotFound, "run " + sent + " not found"));
    const Uuid unknown = Uuid::generate();
    for (const std::string method : {"run.cancel", "run.pause", "run.resume"}) {
        EXPECT_EQ(failure(method, R"({"runId": )" + quoted(unknown) + "}"),
                  std::make_pair(kNotFound, "run " + lowercased(unknown) + " not found"));
        EXPECT_EQ(failure(method, R"({"runId": 1})"), std::make_pair(kInvalid, method + " requires a valid 'runId'"));
    }
}

class SessionStopDeviceTest : public testing::ConnectorRunTest {
protected:
    SessionStopDeviceTest() {
        backend.hooks.stopSessionDevice = [this](const Uuid& id) {
            stops.push_back(id);
            return controlled;
        };
    }
    std::string params() const { return R"({"sessionId": ")" + lowercased(session.id) + "\"}"; }
    // The logcat capture streams until `flushedAfter` has passed on the clock.
    void streamFor(Duration flushedAfter) {
        const auto end = clock.steadyNow() + flushedAfter;
        backend.hooks.logcatStreamingForSession = [this, end](const Uuid&) { return clock.steadyNow() < end; };
    }

    TestSession session = storedSession(TestSessionStatus::completed, true);
    bool controlled = true;
    std::vector<Uuid> stops;
};

TEST_F(SessionStopDeviceTest, StopsAndWaitsForTheLogcatFlush) {
    const std::string note =
        "logcat flush did not finish within 6s \u2014 poll klvr_get_run until logcatFinal is true before exporting";
    struct Case {
        std::string name;
        bool controlled;
        std::optional<Duration> flush;  // none: no streaming hook
        Duration slept;
        std::string reply;
    };
    const std::string id = lowercased(session.id);
    const std::vector<Case> cases{
        {"flushed after a second", true, 1s, 1s,
         R"({"alreadyStopped":false,"deviceAlive":null,"driverClosed":false,"logcatFinal":true,"sessionId":")" + id +
             R"(","stopped":true})"},
        {"still streaming", true, 60s, 6s,
         R"({"alreadyStopped":false,"deviceAlive":null,"driverClosed":false,"logcatFinal":false,"note":")" + note +
             R"(","sessionId":")" + id + R"(","stopped":true})"},
        {"already stopped", false, 60s, 0s,
         R"({"alreadyStopped":true,"deviceAlive":null,"driverClosed":false,"logcatFinal":false,"note":")" + note +
             R"(","sessionId":")" + id + R"(","stopped":true})"},
        {"no streaming hook", true, std::nullopt, 0s,
         R"({"alreadyStopped":false,"deviceAlive":null,"driverClosed":false,"logcatFinal":null,"sessionId":")" + id +
             R"(","stopped":true})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controlled = c.controlled;
        if (c.flush) streamFor(*c.flush);
        else backend.hooks.logcatStreamingForSession = nullptr;
        const Duration before = clock.slept();
        EXPECT_EQ(text(call("session.stopDevice", params())), c.reply);
        EXPECT_LE(clock.slept() - before, c.slept);
        EXPECT_GE(clock.slept() - before, c.slept - 100ms);
    }
    EXPECT_EQ(stops.size(), cases.size());
}

TEST_F(SessionStopDeviceTest, RefusesOperatorSessionsWhileTheDriverIsBusy) {
    bool busy = true, connectorRun = false;
    backend.hooks.driverHasActiveWork = [&] { return busy; };
    backend.hooks.isExternallyDrivenSession = [&](const Uuid&) { return connectorRun; };
    EXPECT_EQ(failure("session.stopDevice", params()),
              std::make_pair(std::int64_t{-32011},
                             std::string("refusing to stop: this session is operator-driven and the Test Driver has "
                                         "active work \u2014 ask the operator to stop the device instead")));
    EXPECT_TRUE(stops.empty());

    connectorRun = true;
    EXPECT_EQ(*call("session.stopDevice", params()).member("stopped")->asBool(), true);
    connectorRun = false;
    busy = false;
    backend.hooks.closeDriverWindowIfIdle = [] { return true; };
    backend.hooks.deviceAliveForSession = [](const Uuid&) { return std::optional<bool>(false); };
    const auto reply = call("session.stopDevice", params());
    EXPECT_EQ(*reply.member("driverClosed")->asBool(), true);
    EXPECT_EQ(*reply.member("deviceAlive")->asBool(), false);
    EXPECT_EQ(stops.size(), 2u);
}

TEST_F(SessionStopDeviceTest, RefusalsBeforeTheStop) {
    EXPECT_EQ(failure("session.stopDevice", R"({"sessionId": "x"})"),
              std::make_pair(kInvalid, std::string("session.stopDevice requires a valid 'sessionId'")));
    const Uuid unknown = Uuid::generate();
    EXPECT_EQ(failure("session.stopDevice", R"({"sessionId": ")" + lowercased(unknown) + "\"}"),
              std::make_pair(kNotFound, "session " + lowercased(unknown) + " not found"));
    backend.hooks.stopSessionDevice = nullptr;
    EXPECT_EQ(failure("session.stopDevice", params()),
              std::make_pair(std::int64_t{-32603}, std::string("device stop is not available")));
    EXPECT_TRUE(stops.empty());
}

} // namespace
} // namespace kelvora
