#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "connector/protocol/JSONValue.h"

namespace kelvora {

// One decoded request. "jsonrpc" and other members are ignored.
struct RPCRequest {
    std::optional<JSONValue> id;     // absent or null: none (a notification)
    std::string method;
    std::optional<JSONValue> params; // absent or null: none

    // Reads a body: one JSON object with a string "method"; anything else gives none.
    static std::optional<RPCRequest> decode(std::string_view body);
};

// The result envelope: {"jsonrpc":"2.0","id":<id or null>,"result":<result>}.
JSONValue resultEnvelope(const std::optional<JSONValue>& id, JSONValue result);
// The error envelope; "data" is written only when present.
JSONValue errorEnvelope(const std::optional<JSONValue>& id, std::int64_t code, std::string message,
                        const std::optional<JSONValue>& data = std::nullopt);

// How a request id is written in log lines: a string as itself, a number as a whole number
// cut toward zero (clamped to the 64-bit range), anything else "-".
std::string describeRequestId(const std::optional<JSONValue>& id);

} // namespace kelvora
