#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "support/KelvoraError.h"

namespace kelvora {

// A value that cannot be written as JSON ("Unsupported preflight value type").
class AnyCodableEncodingError : public KelvoraError {
public:
    AnyCodableEncodingError() : KelvoraError("Unsupported preflight value type") {}
};

// One plain JSON value: text, integer, floating-point number, Boolean, object or array; never
// null. Written in that order of kinds; read trying text, integer, number, Boolean, object,
// array, so 3 is an integer, 3.5 a number and "3" a text.
struct AnyCodableValue {
    using Object = std::map<std::string, AnyCodableValue>;
    using Array = std::vector<AnyCodableValue>;
    // monostate is the absent value, which cannot be written.
    using Value = std::variant<std::monostate, std::string, std::int64_t, double, bool, Object, Array>;

    Value value;

    AnyCodableValue() = default;
    AnyCodableValue(std::string v) : value(std::move(v)) {}
    AnyCodableValue(const char* v) : value(std::string(v)) {}
    AnyCodableValue(std::int64_t v) : value(v) {}
    AnyCodableValue(int v) : value(static_cast<std::int64_t>(v)) {}
    AnyCodableValue(double v) : value(v) {}
    AnyCodableValue(bool v) : value(v) {}
    AnyCodableValue(Object v) : value(std::move(v)) {}
    AnyCodableValue(Array v) : value(std::move(v)) {}

    // Throws AnyCodableEncodingError for an absent value anywhere inside.
    nlohmann::json toJson() const;
    // Throws DecodingError("Unsupported preflight value type") for null anywhere inside.
    static AnyCodableValue fromJson(const nlohmann::json& j);
    // The members of a JSON object (a preflight payload); throws as fromJson, and for a non-object.
    static Object objectFrom(const nlohmann::json& j);

    friend bool operator==(const AnyCodableValue&, const AnyCodableValue&) = default;
};

} // namespace kelvora
