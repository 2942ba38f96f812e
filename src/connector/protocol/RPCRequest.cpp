/*
 * Reads request bodies into RPCRequest, builds reply envelopes as JSONValue objects and renders
 * ids for log lines. The id stays the JSONValue that arrived, whatever its type, so an envelope
 * can echo it; a request without one is answered with a null id.
 */
#include "connector/protocol/RPCRequest.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kelvora {

std::optional<RPCRequest> RPCRequest::decode(std::string_view body) {
    auto value = JSONValue::parse(body);
    if (!value || !value->isObject()) return std::nullopt;
    const JSONValue* method = value->member("method");
    if (!method || !method->isString()) return std::nullopt;
    RPCRequest request;
    request.method = *method->asString();
    // Neither member is checked for its type: an id may be an array and params a plain string, and
    // both are passed on as they came.
    if (const JSONValue* id = value->member("id"); id && !id->isNull()) request.id = *id;
    if (const JSONValue* params = value->member("params"); params && !params->isNull()) request.params = *params;
    return request;
}

JSONValue resultEnvelope(const std::optional<JSONValue>& id, JSONValue result) {
    return JSONValue::object({{"jsonrpc", "2.0"}, {"id", id.value_or(JSONValue())}, {"result", std::move(result)}});
}

JSONValue errorEnvelope(const std::optional<JSONValue>& id, std::int64_t code, std::string message,
                        const std::optional<JSONValue>& data) {
    auto error = JSONValue::object({{"code", static_cast<double>(code)}, {"message", std::move(message)}});
    if (data) error.set("data", *data);
    return JSONValue::object({{"jsonrpc", "2.0"}, {"id", id.value_or(JSONValue())}, {"error", std::move(error)}});
}

std::string describeRequestId(const std::optional<JSONValue>& id) {
    if (!id) return "-";
    if (const auto* s = id->asString()) return *s;
    if (const auto* n = id->asNumber()) {
        // 7.9 is written "7" and -7.9 is written "-7".
        const double t = std::trunc(*n);
        if (std::isnan(t)) return "-";
        constexpr double lo = static_cast<double>(std::numeric_limits<std::int64_t>::min());
        constexpr double hi = 9223372036854775808.0; // 2^63, not representable as int64
        // Converting a double outside the int64 range is undefined, so such values, infinities
        // included, are clamped before the cast. The lower bound is itself representable and
        // passes, while 2^63 is not, hence < here and >= below.
        if (t < lo) return std::to_string(std::numeric_limits<std::int64_t>::min());
        if (t >= hi) return std::to_string(std::numeric_limits<std::int64_t>::max());
        return std::to_string(static_cast<std::int64_t>(t));
    }
    return "-";
}

} // namespace kelvora
