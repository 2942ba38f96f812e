#pragma once

// Reading and writing the fields of a coded record; include only from .cpp files.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Clock.h"
#include "support/DecodingError.h"
#include "support/DateTime.h"
#include "support/Uuid.h"

namespace kelvora::jsonfields {

template <class T>
struct Reader;

// Each reader names what it expects, for the error's detail.
template <>
struct Reader<std::string> {
    static constexpr const char* expected = "a string";
    static std::optional<std::string> read(const nlohmann::json& v) {
        if (!v.is_string()) return std::nullopt;
        return v.get<std::string>();
    }
};
template <>
struct Reader<std::int64_t> {
    static constexpr const char* expected = "a whole number";
    // Integers only: a fraction, a text or a value beyond 64 signed bits does not read.
    static std::optional<std::int64_t> read(const nlohmann::json& v) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
            return static_cast<std::int64_t>(u);
        }
        if (!v.is_number_integer()) return std::nullopt;
        return v.get<std::int64_t>();
    }
};
template <>
struct Reader<bool> {
    static constexpr const char* expected = "a Boolean";
    static std::optional<bool> read(const nlohmann::json& v) {
        if (!v.is_boolean()) return std::nullopt;
        return v.get<bool>();
    }
};
template <>
struct Reader<Uuid> {
    static constexpr const char* expected = "an identifier";
    static std::optional<Uuid> read(const nlohmann::json& v) {
        if (!v.is_string()) return std::nullopt;
        return Uuid::parse(v.get_ref<const std::string&>());
    }
};
template <>
struct Reader<TimePoint> {
    static constexpr const char* expected = "an ISO-8601 date";
    static std::optional<TimePoint> read(const nlohmann::json& v) {
        if (!v.is_string()) return std::nullopt;
        return parseIso8601(v.get_ref<const std::string&>());
    }
};
template <class T>
struct Reader<std::vector<T>> {
    static constexpr const char* expected = "an array";
    static std::optional<std::vector<T>> read(const nlohmann::json& v) {
        if (!v.is_array()) return std::nullopt;
        std::vector<T> out;
        for (const auto& e : v) {
            auto item = Reader<T>::read(e);
            if (!item) return std::nullopt;
            out.push_back(std::move(*item));
        }
        return out;
    }
};

[[noreturn]] inline void missingKey(const char* key) {
    throw DecodingError(std::string("The key \"") + key + "\" is missing.");
}
template <class T>
[[noreturn]] void wrongType(const char* key) {
    throw DecodingError(std::string("The value of \"") + key + "\" is not " + Reader<T>::expected + ".");
}

// A required key: missing or mistyped fails the whole decode.
template <class T>
T requiredKey(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) throw DecodingError("Expected an object.");
    const auto it = j.find(key);
    if (it == j.end()) missingKey(key);
    auto v = Reader<T>::read(*it);
    if (!v) wrongType<T>(key);
    return std::move(*v);
}

// An optional key: missing or null gives no value; a present value of the wrong type fails.
template <class T>
std::optional<T> optionalKey(const nlohmann::json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    auto v = Reader<T>::read(*it);
    if (!v) wrongType<T>(key);
    return v;
}

inline nlohmann::json write(const std::string& v) { return v; }
inline nlohmann::json write(bool v) { return v; }
inline nlohmann::json write(const Uuid& v) { return v.toString(); }
inline nlohmann::json write(TimePoint v) { return formatIso8601(v, true); }
template <class T>
nlohmann::json write(const std::vector<T>& v) {
    auto out = nlohmann::json::array();
    for (const auto& e : v) out.push_back(write(e));
    return out;
}

// Writes the key only when the value is present.
template <class T>
void putOptional(nlohmann::json& j, const char* key, const std::optional<T>& v) {
    if (v) j[key] = write(*v);
}

} // namespace kelvora::jsonfields
