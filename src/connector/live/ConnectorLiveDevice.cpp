#include "connector/live/ConnectorLiveDevice.h"

#include <cmath>
#include <exception>

#include "connector/live/AdhocBrickStep.h"
#include "connector/methods/AppConnectorBackend.h"
#include "connector/methods/ConnectorMethodSupport.h"
#include "connector/methods/ConnectorParams.h"
#include "devices/ios/SimctlClient.h"
#include "domain/script/BrickType.h"
#include "engine/bricks/core/BrickExecutor.h"
#include "logs/RunLogEvent.h"
#include "logs/SessionLogService.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "support/Text.h"
#include "vision/text/ScreenTextFinder.h"

namespace kelvora {

namespace {

using Params = std::optional<JSONValue>;

constexpr std::string_view kFallbackLanguage = "en";

std::optional<TestSession> fetchQuietly(const TestSessionRepositoryProtocol& sessions, const Uuid& id) {
    try {
        return sessions.fetch(id);
    } catch (const std::exception&) {
        return std::nullopt;  // a failing read counts as no session
    }
}

// The session a request names: its id, the id's text as sent, and the stored record.
struct RequestedSession {
    Uuid id;
    std::string sent;
    TestSession session;
};

RequestedSession requestedSession(const ConnectorParams& p, const TestSessionRepositoryProtocol& sessions,
                                  std::string_view method, std::string_view hint) {
    const Uuid id = p.requireUuid("sessionId", method, hint);
    std::string sent = *p.string("sessionId");
    auto session = fetchQuietly(sessions, id);
    if (!session) failRequest(ConnectorErrorCode::notFound, "session " + sent + " not found");
    return {id, std::move(sent), std::move(*session)};
}

JSONValue rounded(double value) { return static_cast<std::int64_t>(std::round(value)); }

JSONValue foundElementJSON(const BrickExecutionContext& context) {
    if (!context.foundElementX || !context.foundElementY) return {};
    JSONValue element = JSONValue::object({{"x", *context.foundElementX}, {"y", *context.foundElementY}});
    if (context.foundElementWidth) element.set("width", *context.foundElementWidth);
    if (context.foundElementHeight) element.set("height", *context.foundElementHeight);
    return element;
}

} // namespace

class ConnectorLiveDevice::InFlight {
public:
    explicit InFlight(ConnectorLiveDevice& owner) : owner_(owner) {}
    ~InFlight() {
        std::lock_guard lock(owner_.mutex_);
        owner_.adhocInFlight_ = false;
    }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;

private:
    ConnectorLiveDevice& owner_;
};

ConnectorLiveDevice::ConnectorLiveDevice(Services services) : services_(std::move(services)) {
    if (!services_.brickExecutor) services_.brickExecutor = std::make_shared<BrickExecutor>();
}

std::optional<BrickExecutionContext> ConnectorLiveDevice::adhocContext(const Uuid& sessionId) const {
    std::lock_guard lock(mutex_);
    const auto it = adhocContexts_.find(sessionId);
    if (it == adhocContexts_.end()) return std::nullopt;
    return it->second;
}

bool ConnectorLiveDevice::adhocInFlight() const {
    std::lock_guard lock(mutex_);
    return adhocInFlight_;
}

JSONValue ConnectorLiveDevice::textBlockJSON(const ScreenTextCandidateInfo& candidate) {
    const auto& box = candidate.boundingBox;
    return JSONValue::object({
        {"text", candidate.text},
        {"confidence", static_cast<double>(candidate.confidence)},
        {"x", rounded(box.x)},
        {"y", rounded(box.y)},
        {"width", rounded(box.width)},
        {"height", rounded(box.height)},
        {"centerX", candidate.centerX},
        {"centerY", candidate.centerY},
    });
}

JSONValue ConnectorLiveDevice::readScreen(const AppConnectorBackend& backend, const Params& params,
                                          std::stop_token stop) {
    const ConnectorParams p(params);
    const auto [sessionId, sent, session] =
        requestedSession(p, services_.testSessions, "device.readScreen", "from klvr_get_run or klvr_list_sessions");
    const auto& hooks = backend.hooks;
    if (!hooks.sessionHasControlBridge || !hooks.sessionHasControlBridge(sessionId))
        failRequest(ConnectorErrorCode::deviceGone,
             "session " + sent +
                 " has no live device \u2014 its emulator/simulator was stopped. Run the scenario first (the device "
                 "is kept alive after a terminal phase) or pick a session with deviceAlive:true");
    const auto& capture = requireHook(hooks.captureSessionScreen, "screen capture is not available");

    {
        // Stamped before the capture: a call that then fails still starts the window.
        std::lock_guard lock(mutex_);
        const SteadyTime now = services_.clock.steadyNow();
        if (lastReadScreenAt_ && now - *lastReadScreenAt_ < throttleInterval)
            failRequest(ConnectorErrorCode::busy, "device.readScreen is throttled \u2014 wait 1.0s between calls");
        lastReadScreenAt_ = now;
    }

    const auto image = capture(sessionId);
    if (!image) failRequest(ConnectorErrorCode::captureFailed, "screenshot capture failed \u2014 the device may have just stopped");

    std::vector<std::string> requested;
    if (const auto target = p.string("targetLanguage")) {
        if (auto trimmed = text::trimWhitespaceAndNewlines(*target); !trimmed.empty())
            requested.push_back(std::move(trimmed));
    }
    requested.emplace_back(kFallbackLanguage);
    const auto languages = ScreenTextFinder::recognitionLanguages(requested);

    const auto reader = services_.screenReader ? services_.screenReader : BrickExecutor::sharedTextFinder();
    const auto candidates = reader->recognizeText(*image, /*correctionOff=*/false, languages, stop);
    const auto size = SimctlClient::screenshotPixelSize(*image);

    JSONValue::Array blocks;
    blocks.reserve(candidates.size());
    for (const auto& candidate : candidates) blocks.push_back(textBlockJSON(candidate));
    return JSONValue::object({
        {"sessionId", sent},
        {"capturedAt", connectorDate(services_.clock.now())},
        {"screenshot", image->filename().string()},
        {"screen", JSONValue::object({{"width", size ? JSONValue(size->width) : JSONValue()},
                                      {"height", size ? JSONValue(size->height) : JSONValue()}})},
        {"recognitionLanguages", JSONValue::Array(languages.begin(), languages.end())},
        {"blockCount", blocks.size()},
        {"blocks", JSONValue(std::move(blocks))},
    });
}

BrickExecutionContext ConnectorLiveDevice::newContext(const TestSession& session, const AdhocDeviceSeed& seed) const {
    BrickExecutionContext context;
    context.sessionId = session.id;
    context.adbPath = seed.adbPath.value_or("");
    context.avdName = session.avdName.value_or("");
    context.logFileURL = *seed.logFileURL;
    context.logFolderURL = *seed.logFolderURL;
    context.platform = session.platform();
    context.serial = seed.serial;
    context.simulatorUDID = seed.simulatorUDID;
    context.testFileInfoRepository = services_.testFiles;
    context.fileStorageService = services_.adhocFileStorage;
    context.screenshotAnalysisRepository = services_.adhocScreenshotRepository;
    context.session = session;
    context.stepIndex = 0;
    context.lastStepSucceeded = true;
    return context;
}

void ConnectorLiveDevice::dropContext(const Uuid& sessionId) {
    std::lock_guard lock(mutex_);
    adhocContexts_.erase(sessionId);
}

JSONValue ConnectorLiveDevice::executeBrick(const AppConnectorBackend& backend, const Params& params,
                                            std::stop_token stop) {
    const ConnectorParams p(params);
    const auto [sessionId, sent, session] =
        requestedSession(p, services_.testSessions, "brick.execute", "a terminal session with deviceAlive:true");
    const JSONValue* stepValue = p.value("step");
    if (!stepValue)
        failRequest(ConnectorErrorCode::invalidParams,
             "brick.execute requires 'step' \u2014 ONE step object in TestCaseImportV1 shape");
    ScriptStep step = adhocStepFromJSON(*stepValue);
    const std::string brickName(toRaw(step.brickType));
    if (!isAdhocExecutable(step.brickType))
        failRequest(ConnectorErrorCode::invalidParams,
             "brick '" + brickName + "' is not allowed ad-hoc \u2014 allowed: " + adhocAllowedBrickList());

    const auto& hooks = backend.hooks;
    if (hooks.driverHasActiveWork && hooks.driverHasActiveWork())
        failRequest(ConnectorErrorCode::busy,
             "the Test Driver has active work \u2014 ad-hoc probes are refused while runs execute");
    {
        std::lock_guard lock(mutex_);
        if (adhocInFlight_)
            failRequest(ConnectorErrorCode::busy, "another ad-hoc brick is executing \u2014 one probe at a time");
        adhocInFlight_ = true;
    }
    // From here on every way out clears the flag: a refusal below, a throwing executor, a dropped request.
    const InFlight inFlight(*this);

    if (!hooks.sessionHasControlBridge || !hooks.sessionHasControlBridge(sessionId)) {
        dropContext(sessionId);
        failRequest(ConnectorErrorCode::deviceGone,
             "session " + sent +
                 " has no live device \u2014 run the scenario first (the device is kept alive after a terminal phase)");
    }
    if (!services_.adhocSeedForSession || !services_.adhocFileStorage || !services_.adhocScreenshotRepository)
        failRequest(ConnectorErrorCode::internalError, "ad-hoc execution is not available");
    const auto seed = services_.adhocSeedForSession(sessionId);
    if (!seed) {
        dropContext(sessionId);
        failRequest(ConnectorErrorCode::deviceGone,
             "session " + sent + " lost its device handles \u2014 the device may have just stopped");
    }
    if (!seed->logFolderURL || !seed->logFileURL)
        failRequest(ConnectorErrorCode::internalError, "session " + sent + " has no log folder \u2014 cannot record the probe");

    std::optional<BrickExecutionContext> context;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = adhocContexts_.find(sessionId); it != adhocContexts_.end() &&
                                                            it->second.serial == seed->serial &&
                                                            it->second.simulatorUDID == seed->simulatorUDID)
            context = it->second;
    }
    if (!context) context = newContext(session, *seed);

    // One bounded attempt: no retries, at most 30 s.
    constexpr double longest = std::chrono::duration<double>(longestProbe).count();
    step.retryCount = 0;
    step.timeout = std::min(longest, step.timeout.value_or(longest));

    const SteadyTime started = services_.clock.steadyNow();
    auto [result, updated] = services_.brickExecutor->execute(step, std::move(*context), stop);
    const auto durationMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(services_.clock.steadyNow() - started).count();
    updated.lastStepSucceeded = result.success;
    JSONValue foundElement = foundElementJSON(updated);
    {
        std::lock_guard lock(mutex_);
        adhocContexts_.insert_or_assign(sessionId, std::move(updated));
    }

    RunLogEvent event;
    event.ts = services_.clock.now();
    event.origin = SessionLogService::LogOrigin::mcp;
    event.level = result.success ? SessionLogService::LogLevel::ok : SessionLogService::LogLevel::warn;
    event.text = RunText("ADHOC (MCP) %@ \u2014 %@", std::string(RunText::logStrings),
                         {RunTextArg(brickName), RunTextArg(result.message)});
    SessionLogService::appendToLog(event, event.linePrefix() + event.text.en(), *seed->logFileURL);

    return JSONValue::object({
        {"sessionId", sent},
        {"brickType", brickName},
        {"success", result.success},
        {"message", result.message.en()},
        {"errorDetail", stringOrNull(result.errorDetail)},
        {"durationMs", durationMs},
        {"foundElement", std::move(foundElement)},
        {"logAppended", true},
    });
}

void registerLiveDeviceMethods(AppConnectorBackend& backend, std::shared_ptr<ConnectorLiveDevice> liveDevice) {
    backend.registerHandler("device.readScreen",
                            [liveDevice](AppConnectorBackend& b, const Params& params, std::stop_token stop) {
                                return liveDevice->readScreen(b, params, std::move(stop));
                            });
    backend.registerHandler("brick.execute",
                            [liveDevice](AppConnectorBackend& b, const Params& params, std::stop_token stop) {
                                return liveDevice->executeBrick(b, params, std::move(stop));
                            });
}

} // namespace kelvora
