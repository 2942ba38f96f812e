#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "connector/protocol/JSONValue.h"
#include "support/Uuid.h"

namespace kelvora {

// Reads a request's params the lenient way every handler shares: members exist only when
// params is an object, and a member of another JSON type than expected (null included)
// counts as missing.
class ConnectorParams {
public:
    explicit ConnectorParams(const std::optional<JSONValue>& params);

    // The member as it is, of any type but null.
    const JSONValue* value(std::string_view key) const;
    std::optional<std::string> string(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<bool> flag(std::string_view key) const;
    // A 36-character hyphenated UUID in either letter case; other texts count as invalid.
    std::optional<Uuid> uuid(std::string_view key) const;
    // A number truncated toward zero, then clamped to [min, max]; `fallback` when missing.
    std::int64_t count(std::string_view key, std::int64_t fallback, std::int64_t min, std::int64_t max) const;

    // Required forms: missing, mistyped, empty or not a UUID throws -32602
    // "<method> requires a valid '<key>'", followed by " (<hint>)" when a hint is given.
    Uuid requireUuid(std::string_view key, std::string_view method, std::string_view hint = {}) const;
    std::string requireString(std::string_view key, std::string_view method, std::string_view hint = {}) const;

    [[noreturn]] static void invalid(std::string_view key, std::string_view method, std::string_view hint = {});

private:
    const JSONValue* object_ = nullptr;
};

} // namespace kelvora
