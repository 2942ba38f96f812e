/*
 * Runs the connector server's life cycle and publishes its state to observers. start() prepares
 * the pairing, retires the running server and brings up a new one; stop() and suspend() share
 * stopServer and differ only in whether the off state is stored. The server's callbacks feed the
 * bridge version and the activity signals. lifecycle_ guards server_ and retired_, while mutex_
 * guards the published values; where both are held, lifecycle_ is taken first, and that order must
 * be kept. Signals are emitted after mutex_ is released.
 */
#include "connector/server/ConnectorController.h"

#include <algorithm>
#include <system_error>

#include "connector/protocol/RPCErrorBody.h"
#include "connector/server/ConnectorDesktop.h"
#include "connector/server/ConnectorPairing.h"
#include "connector/server/ConnectorServer.h"
#include "logs/FileLogManager.h"
#include "support/UserDefaults.h"

namespace kelvora {

namespace {

constexpr const char* enabledKey = "connector.enabled";
constexpr const char* legacyScopesKey = "connector.scopes";

// Resolves the running binary through Linux's /proc link. An empty path means failure, which
// callers must check before appending to it.
std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path();
}

// Built on first use and shared by the controllers that bring no desktop of their own.
SystemConnectorDesktop& systemDesktop() {
    static SystemConnectorDesktop desktop;
    return desktop;
}

} // namespace

ConnectorController::ConnectorController(ConnectorOrgProvider orgProvider, std::shared_ptr<ConnectorBackend> backend,
                                         UserDefaults& defaults, ConnectorControllerEnvironment environment)
    : orgProvider_(std::move(orgProvider)), backend_(std::move(backend)), defaults_(defaults),
      env_(std::move(environment)) {
    if (!env_.clock) env_.clock = &Clock::system();
    if (!env_.desktop) env_.desktop = &systemDesktop();
    if (env_.discoveryFolder.empty()) env_.discoveryFolder = connectorFolder();
    if (env_.socketPath.empty()) env_.socketPath = connectorSocketURL();
    // With the binary at /opt/k/bin/app, resources default to /opt/k/share/kelvora and the bridge
    // to /opt/k/bin/kelvora-mcp-bridge. If the binary's folder is unknown, both paths stay empty
    // and the lookups below return none.
    if (env_.resourcesFolder.empty() && !executableFolder().empty())
        env_.resourcesFolder = executableFolder().parent_path() / "share" / "kelvora";
    if (env_.bridgeExecutable.empty() && !executableFolder().empty())
        env_.bridgeExecutable = executableFolder() / "kelvora-mcp-bridge";
    if (!env_.bridgeLogsDirectory)
        env_.bridgeLogsDirectory = [] { return std::optional(FileLogManager::bridgeLogsDirectory()); };
    if (!env_.bridgeLogFiles)
        env_.bridgeLogFiles = [dir = env_.bridgeLogsDirectory] {
            const auto folder = dir();
            return folder ? FileLogManager::bridgeLogFiles(*folder) : std::vector<std::filesystem::path>{};
        };
    if (!env_.appInfo) env_.appInfo = [] { return ConnectorAppInfo::current(); };
    // Stored scopes are dropped here and never read: start() grants all scopes.
    defaults_.remove(legacyScopesKey);
}

// Destroys the servers explicitly, while the members their callbacks use still exist. The stored
// enabled flag stays as it was, so destruction doesn't count as switching the connector off.
ConnectorController::~ConnectorController() {
    std::lock_guard lock(lifecycle_);
    server_.reset();
    retired_.clear();
}

ConnectorStatus ConnectorController::status() const {
    std::lock_guard lock(mutex_);
    return status_;
}

std::optional<std::string> ConnectorController::connectedBridgeVersion() const {
    std::lock_guard lock(mutex_);
    return connectedBridgeVersion_;
}

std::optional<TimePoint> ConnectorController::lastActivityAt() const {
    std::lock_guard lock(mutex_);
    return lastActivityAt_;
}

bool ConnectorController::isServerRunning() const {
    std::lock_guard lock(lifecycle_);
    return server_ != nullptr;
}

std::optional<std::filesystem::path> ConnectorController::bridgePackageURL() const {
    if (env_.resourcesFolder.empty()) return std::nullopt;
    auto file = env_.resourcesFolder / "klvr-mcp-bridge.mcpb";
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return std::nullopt;
    return file;
}

std::optional<std::filesystem::path> ConnectorController::bridgeExecutableURL() const {
    std::error_code ec;
    if (env_.bridgeExecutable.empty() || !std::filesystem::is_regular_file(env_.bridgeExecutable, ec)) return std::nullopt;
    return env_.bridgeExecutable;
}

// Any difference counts, a newer bridge included: with the app at 2.1 and the bridge at 2.2 the
// result is true. No bridge yet, "unknown" and "0" carry no version to compare and give false.
bool ConnectorController::bridgeNeedsUpdate() const {
    const auto version = connectedBridgeVersion();
    if (!version || *version == "unknown" || *version == "0") return false;
    return *version != env_.appInfo().version;
}

void ConnectorController::setStatus(ConnectorStatus status) {
    {
        std::lock_guard lock(mutex_);
        // An unchanged status emits nothing, so observers hear only real changes.
        if (status_ == status) return;
        status_ = status;
    }
    // Emitted outside the lock so that a slot calling status() doesn't block on mutex_.
    statusChanged.emit(status);
}

void ConnectorController::setConnectedBridgeVersion(std::optional<std::string> version) {
    {
        std::lock_guard lock(mutex_);
        if (connectedBridgeVersion_ == version) return;
        connectedBridgeVersion_ = version;
    }
    connectedBridgeVersionChanged.emit(version);
}

void ConnectorController::recordActivity(const std::string& method) {
    logger_.info("klvr request: " + method);
    const std::optional<TimePoint> now = env_.clock->now();
    bool changed = false;
    {
        std::lock_guard lock(mutex_);
        if (lastActivityAt_ != now) {
            lastActivityAt_ = now;
            changed = true;
        }
    }
    if (changed) lastActivityAtChanged.emit(now);
    // The tokens count up so that each request emits a new value, even when the time of last
    // activity hasn't changed. A hello advances only the handshake token.
    if (method == "connector.hello") handshakeTokenChanged.emit(++handshakeToken_);
    else activityTokenChanged.emit(++activityToken_);
}

// Stops a server but keeps the object until it is idle, because destroying it joins its workers
// and would hold up the caller. Idle ones are swept only on later calls here or in the destructor,
// and lifecycle_ must be held.
void ConnectorController::retire(std::unique_ptr<ConnectorServer> server) {
    if (!server) return;
    server->stop();
    retired_.push_back(std::move(server));
    std::erase_if(retired_, [](const auto& s) { return s->isIdle(); });
}

void ConnectorController::start() {
    std::lock_guard lifecycle(lifecycle_);
    const auto org = orgProvider_ ? orgProvider_() : std::nullopt;
    if (!org) {
        setStatus(ConnectorStatus::error("Sign in to an organization first"));
        throw ConnectorError("no current organization");
    }
    if (!env_.keychain) throw ConnectorError("no keychain to keep the pairing token in");
    // Comes before the old server is retired, so an exception here leaves that server running.
    prepareConnectorPairing(*env_.keychain, env_.discoveryFolder, env_.socketPath);

    const bool hadServer = server_ != nullptr;
    // The old server is stopped before the new one starts, as both use the same socketPath. The
    // move leaves server_ null, so isServerRunning() is false if the new start fails.
    retire(std::move(server_));

    ConnectorServerOptions options;
    options.socketPath = env_.socketPath;
    options.org = *org;
    options.orgProvider = orgProvider_;
    options.grantedScopes = ConnectorProtocol::allScopes();
    options.backend = backend_;
    options.requestTimeout = env_.requestTimeout;
    options.clock = env_.clock;
    options.appInfo = env_.appInfo;
    // Holds the keychain itself rather than the token, so each check goes through
    // verifyPairingToken anew.
    options.tokenVerifier = [keychain = env_.keychain](std::string_view token) {
        return verifyPairingToken(*keychain, token);
    };
    // The server is destroyed (its workers joined) before the controller, so these never
    // outlive it.
    options.onClientHello = [this](const std::string& version) { setConnectedBridgeVersion(version); };
    options.onActivity = [this](const std::string& method) { recordActivity(method); };

    auto server = std::make_unique<ConnectorServer>(std::move(options));
    try {
        server->start();
    } catch (...) {
        // Observers still believe in the retired server, so they are told that it is gone before
        // the error is passed on. When a replacement succeeds, they get only the final true.
        if (hadServer) serverChanged.emit(false);
        throw;
    }
    server_ = std::move(server);
    serverChanged.emit(true);
    setStatus(ConnectorStatus::listening());
    // Stored only after a successful start, so a failed one doesn't change the remembered choice.
    defaults_.setBool(enabledKey, true);
    logger_.info("connector listening");
}

void ConnectorController::stop() { stopServer(true); }

void ConnectorController::suspend() { stopServer(false); }

// Works without a running server too: the status and bridge version are still reset, but
// serverChanged is emitted only if there was one.
void ConnectorController::stopServer(bool rememberOff) {
    std::lock_guard lifecycle(lifecycle_);
    const bool hadServer = server_ != nullptr;
    retire(std::move(server_));
    if (hadServer) serverChanged.emit(false);
    setStatus(ConnectorStatus::off());
    setConnectedBridgeVersion(std::nullopt);
    // suspend() skips this, so the connector stays remembered as enabled.
    if (rememberOff) defaults_.setBool(enabledKey, false);
    logger_.info("connector stopped");
}

void ConnectorController::revealBridgePackage() {
    const auto package = bridgePackageURL();
    if (!package) {
        logger_.error("bundled .mcpb not found in app resources");
        return;
    }
    env_.desktop->open(*package);
}

// Reveals the most recently written bridge log, or opens the log folder when there are no files.
// Without a folder either, nothing happens.
void ConnectorController::revealBridgeLog() {
    const auto files = env_.bridgeLogFiles();
    if (!files.empty()) {
        const std::filesystem::path* pick = nullptr;
        std::filesystem::file_time_type pickTime = std::filesystem::file_time_type::min();
        for (const auto& f : files) {
            std::error_code ec;
            auto t = std::filesystem::last_write_time(f, ec);
            if (ec) t = std::filesystem::file_time_type::min();
            // The first file is taken whatever its time, so pick is never null after the loop,
            // even if no time could be read. On equal times the earlier entry stays.
            if (!pick || t > pickTime) {
                pick = &f;
                pickTime = t;
            }
        }
        env_.desktop->reveal(*pick);
        return;
    }
    if (const auto folder = env_.bridgeLogsDirectory()) env_.desktop->open(*folder);
}

} // namespace kelvora
