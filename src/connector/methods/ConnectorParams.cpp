/*
 * Gives handlers typed access to a request's params. Every typed reader goes through value, which
 * folds absent params, a missing member and null into one null pointer; the require forms turn an
 * empty result into a thrown RPCErrorBody by way of invalid.
 */
#include "connector/methods/ConnectorParams.h"

#include <cmath>

#include "connector/protocol/ConnectorProtocol.h"
#include "connector/protocol/RPCErrorBody.h"

namespace kelvora {

// Keeps a pointer into params rather than a copy, so the optional passed in must outlive this
// object.
ConnectorParams::ConnectorParams(const std::optional<JSONValue>& params) {
    if (params && params->isObject()) object_ = &*params;
}

const JSONValue* ConnectorParams::value(std::string_view key) const {
    if (!object_) return nullptr;
    const JSONValue* v = object_->member(key);
    return v && !v->isNull() ? v : nullptr;
}

std::optional<std::string> ConnectorParams::string(std::string_view key) const {
    const JSONValue* v = value(key);
    if (!v || !v->isString()) return std::nullopt;
    return *v->asString();
}

std::optional<double> ConnectorParams::number(std::string_view key) const {
    const JSONValue* v = value(key);
    if (!v || !v->isNumber()) return std::nullopt;
    return *v->asNumber();
}

std::optional<bool> ConnectorParams::flag(std::string_view key) const {
    const JSONValue* v = value(key);
    if (!v || !v->isBool()) return std::nullopt;
    return *v->asBool();
}

std::optional<Uuid> ConnectorParams::uuid(std::string_view key) const {
    const auto text = string(key);
    if (!text) return std::nullopt;
    return Uuid::parse(*text);
}

std::int64_t ConnectorParams::count(std::string_view key, std::int64_t fallback, std::int64_t min,
                                    std::int64_t max) const {
    const auto n = number(key);
    // NaN would fail both range tests below and reach the cast.
    if (!n || std::isnan(*n)) return fallback;
    const double t = std::trunc(*n);
    // Clamps while still a double, since casting an out-of-range double is undefined. The largest
    // int64 rounds up to 2^63 as a double, so >= is needed to keep 2^63 from the cast. With [1,
    // 2000], 0.9 truncates to 0 and gives 1, and 2500 gives 2000.
    if (t <= static_cast<double>(min)) return min;
    if (t >= static_cast<double>(max)) return max;
    return static_cast<std::int64_t>(t);
}

void ConnectorParams::invalid(std::string_view key, std::string_view method, std::string_view hint) {
    std::string message = std::string(method) + " requires a valid '" + std::string(key) + "'";
    if (!hint.empty()) message += " (" + std::string(hint) + ")";
    throw RPCErrorBody(ConnectorErrorCode::invalidParams, std::move(message));
}

Uuid ConnectorParams::requireUuid(std::string_view key, std::string_view method, std::string_view hint) const {
    if (auto u = uuid(key)) return *u;
    invalid(key, method, hint);
}

std::string ConnectorParams::requireString(std::string_view key, std::string_view method,
                                           std::string_view hint) const {
    auto s = string(key);
    if (!s || s->empty()) invalid(key, method, hint);
    return *s;
}

} // namespace kelvora
