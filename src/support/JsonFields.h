#pragma once

// Reading and writing the fields of a coded record; include only from .cpp files.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Clock.h"
#include "support/DecodingError.h"
#include "support/DateTime.h"
#include "support/Uuid.h"

namespace kelvora::jsonfields {

// What a reader expects; a record's wording names it in its errors.
enum class Kind { string, integer, number, boolean, identifier, date, array, object };

// Why a key gave no value: absent, null, a JSON value of another type, or a value of the right
// JSON type that does not parse (an identifier or date text).
enum class Fault { missing, null, wrongType, badValue };

// The outcome of reading one value: the value, or why there is none.
template <class T>
struct Read {
    std::optional<T> value;
    Fault fault = Fault::wrongType;

    static Read of(T v) { return {std::move(v), Fault::wrongType}; }
    static Read failed(Fault f) { return {std::nullopt, f}; }
};

template <class T>
struct Reader;

template <>
struct Reader<std::string> {
    static constexpr Kind kind = Kind::string;
    static Read<std::string> read(const nlohmann::json& v) {
        if (!v.is_string()) return Read<std::string>::failed(Fault::wrongType);
        return Read<std::string>::of(v.get<std::string>());
    }
};
template <>
struct Reader<std::int64_t> {
    static constexpr Kind kind = Kind::integer;
    // A whole number in signed 64 bits. "3.0" and "3e2" are whole and read; a fraction, a text,
    // or a value beyond 64 signed bits (as an integer or as a decimal) does not.
    static Read<std::int64_t> read(const nlohmann::json& v) {
        using R = Read<std::int64_t>;
        if (v.is_number_unsigned()) {
            const auto u = v.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return R::failed(Fault::wrongType);
            return R::of(static_cast<std::int64_t>(u));
        }
        if (v.is_number_integer()) return R::of(v.get<std::int64_t>());
        if (v.is_number_float()) {
            const double d = v.get<double>();
            // 2^63 is exact as a double; every double below it and at or above -2^63 fits.
            constexpr double kLimit = 9223372036854775808.0;
            if (!std::isfinite(d) || d != std::trunc(d) || d < -kLimit || d >= kLimit) return R::failed(Fault::wrongType);
            return R::of(static_cast<std::int64_t>(d));
        }
        return R::failed(Fault::wrongType);
    }
};
template <>
struct Reader<double> {
    static constexpr Kind kind = Kind::number;
    // Any JSON number; an integer beyond 53 bits rounds to the nearest double.
    static Read<double> read(const nlohmann::json& v) {
        if (!v.is_number()) return Read<double>::failed(Fault::wrongType);
        return Read<double>::of(v.get<double>());
    }
};
template <>
struct Reader<bool> {
    static constexpr Kind kind = Kind::boolean;
    // Only true and false: 0, 1 and "true" are not Booleans.
    static Read<bool> read(const nlohmann::json& v) {
        if (!v.is_boolean()) return Read<bool>::failed(Fault::wrongType);
        return Read<bool>::of(v.get<bool>());
    }
};
template <>
struct Reader<Uuid> {
    static constexpr Kind kind = Kind::identifier;
    static Read<Uuid> read(const nlohmann::json& v) {
        if (!v.is_string()) return Read<Uuid>::failed(Fault::wrongType);
        auto id = Uuid::parse(v.get_ref<const std::string&>());
        if (!id) return Read<Uuid>::failed(Fault::badValue);
        return Read<Uuid>::of(*id);
    }
};
template <>
struct Reader<TimePoint> {
    static constexpr Kind kind = Kind::date;
    static Read<TimePoint> read(const nlohmann::json& v) {
        if (!v.is_string()) return Read<TimePoint>::failed(Fault::wrongType);
        auto time = parseIso8601(v.get_ref<const std::string&>());
        if (!time) return Read<TimePoint>::failed(Fault::badValue);
        return Read<TimePoint>::of(*time);
    }
};
template <class T>
struct Reader<std::vector<T>> {
    static constexpr Kind kind = Kind::array;
    // Every element must read: one bad element fails the whole list with the element's fault.
    static Read<std::vector<T>> read(const nlohmann::json& v) {
        using R = Read<std::vector<T>>;
        if (!v.is_array()) return R::failed(Fault::wrongType);
        std::vector<T> out;
        out.reserve(v.size());
        for (const auto& e : v) {
            auto item = Reader<T>::read(e);
            if (!item.value) return R::failed(item.fault);
            out.push_back(std::move(*item.value));
        }
        return R::of(std::move(out));
    }
};

// Looks a key up and reads it, without throwing: for readers that ignore what does not fit.
template <class T>
Read<T> readKey(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return Read<T>::failed(Fault::missing);
    const auto it = object.find(key);
    if (it == object.end()) return Read<T>::failed(Fault::missing);
    if (it->is_null()) return Read<T>::failed(Fault::null);
    return Reader<T>::read(*it);
}

inline const char* expectedText(Kind kind) {
    switch (kind) {
    case Kind::string: return "a string";
    case Kind::integer: return "a whole number";
    case Kind::number: return "a number";
    case Kind::boolean: return "a Boolean";
    case Kind::identifier: return "an identifier";
    case Kind::date: return "an ISO-8601 date";
    case Kind::array: return "an array";
    case Kind::object: return "an object";
    }
    return "a value";
}

inline std::string plainDetail(Fault fault, const char* key, Kind kind) {
    switch (fault) {
    case Fault::missing: return std::string("The key \"") + key + "\" is missing.";
    case Fault::null: return std::string("The value of \"") + key + "\" is null, not " + expectedText(kind) + ".";
    case Fault::wrongType:
    case Fault::badValue: break;
    }
    return std::string("The value of \"") + key + "\" is not " + expectedText(kind) + ".";
}

// How a record words its decoding errors. `lead` starts the error's description ("The run text
// could not be read: ") when the caller shows it; empty keeps DecodingError's generic one.
struct Wording {
    std::string_view lead;
    std::string (*detail)(Fault, const char* key, Kind) = plainDetail;
};
inline constexpr Wording kPlainWording{};

[[noreturn]] inline void fail(const Wording& wording, const std::string& detail) {
    if (wording.lead.empty()) throw DecodingError(detail);
    throw DecodingError(std::string(wording.lead) + detail, detail);
}

[[noreturn]] inline void missingKey(const char* key, const Wording& wording = kPlainWording) {
    fail(wording, wording.detail(Fault::missing, key, Kind::object));
}

// A required key: missing, null or unreadable fails the whole decode.
template <class T>
T requiredKey(const nlohmann::json& j, const char* key, const Wording& wording = kPlainWording) {
    if (!j.is_object()) fail(wording, "Expected an object.");
    auto read = readKey<T>(j, key);
    if (!read.value) fail(wording, wording.detail(read.fault, key, Reader<T>::kind));
    return std::move(*read.value);
}

// An optional key: missing or null gives no value; a present value that does not read fails.
template <class T>
std::optional<T> optionalKey(const nlohmann::json& j, const char* key, const Wording& wording = kPlainWording) {
    auto read = readKey<T>(j, key);
    if (!read.value && read.fault != Fault::missing && read.fault != Fault::null)
        fail(wording, wording.detail(read.fault, key, Reader<T>::kind));
    return std::move(read.value);
}

// A required key holding an object (a nested record).
inline const nlohmann::json& requiredObject(const nlohmann::json& j, const char* key,
                                            const Wording& wording = kPlainWording) {
    if (!j.is_object()) fail(wording, "Expected an object.");
    const auto it = j.find(key);
    if (it == j.end()) missingKey(key, wording);
    if (!it->is_object()) fail(wording, wording.detail(it->is_null() ? Fault::null : Fault::wrongType, key, Kind::object));
    return *it;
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
