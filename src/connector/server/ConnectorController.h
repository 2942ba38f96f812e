#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "connector/protocol/ConnectorAppInfo.h"
#include "connector/protocol/ConnectorOrg.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/Signal.h"

namespace kelvora {

class ConnectorBackend;
class ConnectorDesktop;
class ConnectorKeychain;
class ConnectorServer;
class UserDefaults;

// off, listening, or error with a message.
struct ConnectorStatus {
    enum class Kind { off, listening, error };
    Kind kind = Kind::off;
    std::string message; // for error only

    static ConnectorStatus off() { return {}; }
    static ConnectorStatus listening() { return {Kind::listening, {}}; }
    static ConnectorStatus error(std::string message) { return {Kind::error, std::move(message)}; }
    friend bool operator==(const ConnectorStatus&, const ConnectorStatus&) = default;
};

// The connector as the settings pane sees it.
class ConnectorControlling {
public:
    virtual ~ConnectorControlling() = default;
    virtual ConnectorStatus status() const = 0;
    virtual std::optional<std::filesystem::path> bridgePackageURL() const = 0;
    virtual std::optional<std::string> connectedBridgeVersion() const = 0;
    virtual bool hasBridgePackage() const = 0;
    virtual bool bridgeNeedsUpdate() const = 0;
    virtual std::int64_t activityToken() const = 0;
    virtual std::int64_t handshakeToken() const = 0;
    virtual std::optional<TimePoint> lastActivityAt() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void revealBridgePackage() = 0;
    virtual void revealBridgeLog() = 0;
};

// What the controller uses beyond its three arguments; empty members take the defaults.
struct ConnectorControllerEnvironment {
    ConnectorKeychain* keychain = nullptr;          // required to start
    ConnectorDesktop* desktop = nullptr;            // SystemConnectorDesktop
    Clock* clock = nullptr;                         // the system clock
    std::filesystem::path discoveryFolder;          // connectorFolder()
    std::filesystem::path socketPath;               // connectorSocketURL()
    std::filesystem::path resourcesFolder;          // <executable>/../share/kelvora
    std::filesystem::path bridgeExecutable;         // kelvora-mcp-bridge beside the executable
    std::function<std::vector<std::filesystem::path>()> bridgeLogFiles;        // bridge_*.log, by name
    std::function<std::optional<std::filesystem::path>()> bridgeLogsDirectory; // FileLogManager::bridgeLogsDirectory
    std::function<ConnectorAppInfo()> appInfo;      // ConnectorAppInfo::current
    Duration requestTimeout = std::chrono::seconds(30);
};

// The one owner of the connector's life: starts and stops the server, remembers under
// "connector.enabled" whether the user wants it on, and offers observable state to the
// settings pane and the sidebar. Thread-safe; every observed field has its signal, told
// only on change (each counter increment always tells).
class ConnectorController final : public ConnectorControlling {
public:
    ConnectorController(ConnectorOrgProvider orgProvider, std::shared_ptr<ConnectorBackend> backend,
                        UserDefaults& defaults, ConnectorControllerEnvironment environment = {});
    // Stops every server it made, open connections included.
    ~ConnectorController() override;

    ConnectorStatus status() const override;
    std::optional<std::filesystem::path> bridgePackageURL() const override;
    std::optional<std::string> connectedBridgeVersion() const override;
    bool hasBridgePackage() const override { return bridgePackageURL().has_value(); }
    bool bridgeNeedsUpdate() const override;
    std::int64_t activityToken() const override { return activityToken_; }
    std::int64_t handshakeToken() const override { return handshakeToken_; }
    std::optional<TimePoint> lastActivityAt() const override;
    bool isServerRunning() const;

    // Throws ConnectorError ("no current organization", socket failures), RPCErrorBody
    // (keychain) or FileError (folder, discovery file).
    void start() override;
    void stop() override;
    // Stops like stop but keeps "connector.enabled" as it is, so the connector comes back at
    // the next start-up (used when the user signs out).
    void suspend();
    void revealBridgePackage() override;
    void revealBridgeLog() override;
    // The assistant's bridge when it is installed, and the discovery file that leads it here.
    std::optional<std::filesystem::path> bridgeExecutableURL() const;
    std::filesystem::path discoveryFileURL() const { return env_.discoveryFolder / "connector.json"; }
    // The bridge's log files, by name (none when its folder is missing).
    std::vector<std::filesystem::path> bridgeLogFiles() const { return env_.bridgeLogFiles(); }

    Signal<const ConnectorStatus&> statusChanged;
    Signal<const std::optional<std::string>&> connectedBridgeVersionChanged;
    Signal<std::int64_t> activityTokenChanged;
    Signal<std::int64_t> handshakeTokenChanged;
    Signal<const std::optional<TimePoint>&> lastActivityAtChanged;
    Signal<bool> serverChanged; // whether a server runs

private:
    void setStatus(ConnectorStatus status);
    void setConnectedBridgeVersion(std::optional<std::string> version);
    void recordActivity(const std::string& method);
    void retire(std::unique_ptr<ConnectorServer> server); // lifecycle lock held
    void stopServer(bool rememberOff);

    ConnectorOrgProvider orgProvider_;
    std::shared_ptr<ConnectorBackend> backend_;
    UserDefaults& defaults_;
    ConnectorControllerEnvironment env_;
    AppLogger logger_{"ConnectorController"};

    mutable std::mutex mutex_; // the observed fields
    ConnectorStatus status_;
    std::optional<std::string> connectedBridgeVersion_;
    std::optional<TimePoint> lastActivityAt_;
    std::atomic<std::int64_t> activityToken_{0};
    std::atomic<std::int64_t> handshakeToken_{0};

    mutable std::mutex lifecycle_; // start and stop, one at a time
    std::unique_ptr<ConnectorServer> server_;
    // Stopped servers still serving their open connections.
    std::vector<std::unique_ptr<ConnectorServer>> retired_;
};

} // namespace kelvora
