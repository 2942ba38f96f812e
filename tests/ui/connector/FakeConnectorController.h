/*
 * Stands in for the connector controller with plain fields and signals, so that UI tests can play
 * out any state without a server. A test calls the setters or the public fields; the setters store
 * the new value and then emit the matching signal, while the plain fields change silently. feed()
 * bundles the signals and callables that models and dots subscribe to. It hands out pointers into
 * this object, so the controller has to outlive whatever uses the feed.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "connector/protocol/RPCErrorBody.h"
#include "connector/server/ConnectorController.h"
#include "ui/connector/ConnectorFeed.h"

namespace kelvora::testing {

// A connector controller whose state the test sets; `start` throws `startFailure` when set.
class FakeConnectorController final : public ConnectorControlling {
public:
    ConnectorStatus status() const override { return status_; }
    std::optional<std::filesystem::path> bridgePackageURL() const override { return std::nullopt; }
    std::optional<std::string> connectedBridgeVersion() const override { return version_; }
    bool hasBridgePackage() const override { return false; }
    bool bridgeNeedsUpdate() const override { return needsUpdate; }
    std::int64_t activityToken() const override { return activity_; }
    std::int64_t handshakeToken() const override { return handshake_; }
    std::optional<TimePoint> lastActivityAt() const override { return lastActivity_; }
    void start() override {
        // Recorded before the throw, so a failed attempt shows up in calls as well. On a failure
        // the status is neither changed nor announced.
        calls.push_back("start");
        if (startFailure) std::rethrow_exception(startFailure);
        setStatus(ConnectorStatus::listening());
    }
    void stop() override {
        calls.push_back("stop");
        setStatus(ConnectorStatus::off());
    }
    void revealBridgePackage() override { calls.push_back("revealBridgePackage"); }
    void revealBridgeLog() override { calls.push_back("revealBridgeLog"); }

    void setStatus(ConnectorStatus status) {
        // Stored before the signal is emitted, so a listener that reads status() back gets the new
        // value and not the old one.
        status_ = std::move(status);
        statusChanged.emit(status_);
    }
    void setVersion(std::optional<std::string> version) {
        version_ = std::move(version);
        versionChanged.emit(version_);
    }
    void request(TimePoint at) {
        // The time is stored before the token's signal goes out, so a listener to the token can
        // already read the matching lastActivityAt. The token is raised before it is sent: the
        // first request emits 1.
        lastActivity_ = at;
        activityTokenChanged.emit(++activity_);
        lastActivityAtChanged.emit(lastActivity_);
    }
    void hello() { handshakeTokenChanged.emit(++handshake_); }

    ui::ConnectorFeed feed() {
        ui::ConnectorFeed f;
        f.controller = this;
        f.statusChanged = &statusChanged;
        f.connectedBridgeVersionChanged = &versionChanged;
        f.activityTokenChanged = &activityTokenChanged;
        f.handshakeTokenChanged = &handshakeTokenChanged;
        f.lastActivityAtChanged = &lastActivityAtChanged;
        f.bridgeLogFiles = [this] { return logFiles; };
        f.appVersion = [] { return std::string("3.0.0"); };
        f.bridgeExecutable = [this] { return bridge; };
        // Copied at this moment, unlike the log files and the bridge, which the callables above
        // read afresh. A test must set the path before it calls feed().
        f.discoveryFile = discoveryFile;
        return f;
    }

    // While this is set, each start throws it again. A test sets it to nullptr to let the next
    // start succeed.
    std::exception_ptr startFailure;
    bool needsUpdate = false;
    std::vector<std::filesystem::path> logFiles;
    std::optional<std::filesystem::path> bridge;
    std::filesystem::path discoveryFile;
    std::vector<std::string> calls;

    Signal<const ConnectorStatus&> statusChanged;
    Signal<const std::optional<std::string>&> versionChanged;
    Signal<std::int64_t> activityTokenChanged;
    Signal<std::int64_t> handshakeTokenChanged;
    Signal<const std::optional<TimePoint>&> lastActivityAtChanged;

private:
    ConnectorStatus status_;
    std::optional<std::string> version_;
    std::int64_t activity_ = 0;
    std::int64_t handshake_ = 0;
    std::optional<TimePoint> lastActivity_;
};

} // namespace kelvora::testing
