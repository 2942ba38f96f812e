#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "connector/protocol/JSONValue.h"
#include "support/KelvoraError.h"

namespace kelvora {

// Thrown by connector code to answer a request with exactly this JSON-RPC error.
class RPCErrorBody : public KelvoraError {
public:
    RPCErrorBody(std::int64_t code, std::string message, std::optional<JSONValue> data = std::nullopt)
        : KelvoraError(message), code_(code), message_(std::move(message)), data_(std::move(data)) {}

    std::int64_t code() const { return code_; }
    const std::string& message() const { return message_; }
    const std::optional<JSONValue>& data() const { return data_; }

private:
    std::int64_t code_;
    std::string message_;
    std::optional<JSONValue> data_;
};

// Ends the request being handled with this JSON-RPC error.
[[noreturn]] inline void failRequest(std::int64_t code, std::string message) {
    throw RPCErrorBody(code, std::move(message));
}

// A failure of the connector's own set-up (socket, start) that never becomes a reply.
class ConnectorError : public KelvoraError {
public:
    explicit ConnectorError(std::string message) : KelvoraError(std::move(message)) {}
    const std::string& message() const { return description(); }
};

} // namespace kelvora
