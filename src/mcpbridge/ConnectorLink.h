#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "connector/protocol/FrameDecoder.h"
#include "connector/protocol/JSONValue.h"
#include "mcpbridge/BridgeError.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

// The bridge's one connection to Kelvora's connector: reads connector.json, connects to the
// socket it names, says hello with its pairing token, and sends requests one at a time. Any
// fault drops the connection, and the next request connects again, reading connector.json
// afresh. Not thread-safe: one caller at a time.
class ConnectorLink {
public:
    struct Options {
        std::filesystem::path discoveryFile;
        std::string clientName = "kelvora-mcp-bridge";
        std::string clientVersion;
        // How long a request may wait for its reply; the connector answers its own time-out
        // (30 s) before this.
        Duration requestTimeout = std::chrono::seconds(60);
        Clock* clock = nullptr; // the system clock when null
    };

    explicit ConnectorLink(Options options);
    ~ConnectorLink();
    ConnectorLink(const ConnectorLink&) = delete;
    ConnectorLink& operator=(const ConnectorLink&) = delete;

    // Connects and says hello unless connected; returns the hello's result. Throws BridgeError.
    const JSONValue& connect(std::stop_token stop = {});
    // The method's result. Throws BridgeError for a fault, RPCErrorBody for the connector's
    // error reply, CancellationError when stopped (the connection stays).
    JSONValue call(std::string_view method, const std::optional<JSONValue>& params, std::stop_token stop = {});
    void disconnect();
    bool isConnected() const { return fd_ >= 0; }
    // Counts the connections made, so a caller can tell that it talks to a new one.
    std::uint64_t connectionCount() const { return connections_; }

private:
    JSONValue exchange(std::string_view method, const std::optional<JSONValue>& params, std::stop_token stop);
    [[noreturn]] void fail(BridgeError::Kind kind, std::string description);

    Options options_;
    Clock& clock_;
    AppLogger log_{"ConnectorLink"};
    int fd_ = -1;
    FrameDecoder decoder_;
    std::int64_t nextId_ = 1;
    std::uint64_t connections_ = 0;
    JSONValue hello_;
};

} // namespace kelvora
