#pragma once

// The JSON form of step fields, shared by script steps and preset steps. Include only from
// source files: it pulls in the full JSON library.

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "domain/RawEnum.h"
#include "support/DecodingError.h"
#include "support/DateTime.h"
#include "support/Text.h"
#include "support/Uuid.h"

namespace kelvora {

class StepJsonCodec {
public:
    // Writes every field of a record that has a value; optional fields that are empty are
    // left out, never written as null.
    template <class Record>
    static nlohmann::json write(const Record& record) {
        nlohmann::json object = nlohmann::json::object();
        Record::forEachField(record, [&](const char* key, const auto& field) { writeField(object, key, field); });
        return object;
    }

    // Reads a record from a step object. Required (non-optional) fields must be present
    // with the right JSON type; optional ones may be missing or null; other keys are
    // ignored. Throws DecodingError.
    template <class Record>
    static void read(const nlohmann::json& object, Record& record) {
        if (!object.is_object()) throw DecodingError("a step is not a JSON object");
        Record::forEachField(record, [&](const char* key, auto& field) { readField(object, key, field); });
    }

    // Whether every decimal is finite and every text valid UTF-8, so that the record's
    // JSON text reads back.
    template <class Record>
    static bool isWritable(const Record& record) {
        bool ok = true;
        Record::forEachField(record, [&](const char*, const auto& field) { ok = ok && writable(field); });
        return ok;
    }

    // Field helpers, also for records written by hand.
    static void writeValue(nlohmann::json& j, std::int64_t v) { j = v; }
    static void writeValue(nlohmann::json& j, double v) { j = v; }
    static void writeValue(nlohmann::json& j, bool v) { j = v; }
    static void writeValue(nlohmann::json& j, const std::string& v) { j = v; }
    static void writeValue(nlohmann::json& j, const Uuid& v) { j = v.toString(); }
    // Dates as ISO-8601 text in UTC, without fractional seconds.
    static void writeValue(nlohmann::json& j, TimePoint v) { j = formatIso8601(v); }
    template <RawEnum E>
    static void writeValue(nlohmann::json& j, E v) {
        j = std::string(toRaw(v));
    }

    template <class T>
    static void writeField(nlohmann::json& object, const char* key, const T& v) {
        writeValue(object[key], v);
    }
    template <class T>
    static void writeField(nlohmann::json& object, const char* key, const std::optional<T>& v) {
        if (v) writeValue(object[key], *v);
    }

private:
    static bool writable(double v) { return std::isfinite(v); }
    static bool writable(const std::string& v) { return text::isValidUtf8(v); }
    template <class T>
    static bool writable(const T&) {
        return true;
    }
    template <class T>
    static bool writable(const std::optional<T>& v) {
        return !v || writable(*v);
    }

public:
    [[noreturn]] static void wrongType(const char* key, const char* expected) {
        throw DecodingError(std::string("\"") + key + "\" must be " + expected);
    }

    static void readValue(const nlohmann::json& j, const char* key, std::int64_t& out) {
        if (j.is_number_integer() && !j.is_number_unsigned()) {
            out = j.get<std::int64_t>();
        } else if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) wrongType(key, "an integer");
            out = static_cast<std::int64_t>(u);
        } else if (j.is_number_float()) {
            // A whole number written with a fraction ("3.0") still reads as an integer.
            const double d = j.get<double>();
            if (!std::isfinite(d) || d != std::trunc(d) || d < -9.2233720368547758e18 || d >= 9.2233720368547758e18)
                wrongType(key, "an integer");
            out = static_cast<std::int64_t>(d);
        } else {
            wrongType(key, "an integer");
        }
    }
    static void readValue(const nlohmann::json& j, const char* key, double& out) {
        if (!j.is_number()) wrongType(key, "a number");
        out = j.get<double>();
    }
    static void readValue(const nlohmann::json& j, const char* key, bool& out) {
        if (!j.is_boolean()) wrongType(key, "true or false");
        out = j.get<bool>();
    }
    static void readValue(const nlohmann::json& j, const char* key, std::string& out) {
        if (!j.is_string()) wrongType(key, "a string");
        out = j.get<std::string>();
    }
    static void readValue(const nlohmann::json& j, const char* key, Uuid& out) {
        if (!j.is_string()) wrongType(key, "an identifier string");
        auto parsed = Uuid::parse(j.get_ref<const std::string&>());
        if (!parsed) throw DecodingError(std::string("\"") + key + "\" is not a valid identifier");
        out = *parsed;
    }
    static void readValue(const nlohmann::json& j, const char* key, TimePoint& out) {
        if (!j.is_string()) wrongType(key, "an ISO-8601 date string");
        auto parsed = parseIso8601(j.get_ref<const std::string&>());
        if (!parsed) throw DecodingError(std::string("\"") + key + "\" is not an ISO-8601 date");
        out = *parsed;
    }
    template <RawEnum E>
    static void readValue(const nlohmann::json& j, const char* key, E& out) {
        if (!j.is_string()) wrongType(key, "a string");
        const auto& raw = j.get_ref<const std::string&>();
        auto parsed = fromRaw<E>(raw);
        if (!parsed) {
            const bool longText = text::graphemeCount(raw) > 40;
            throw DecodingError(std::string("\"") + key + "\" has the unknown value \"" + text::graphemePrefix(raw, 40) +
                                  (longText ? "…" : "") + "\"");
        }
        out = *parsed;
    }

    template <class T>
    static void readField(const nlohmann::json& object, const char* key, T& out) {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) throw DecodingError(std::string("\"") + key + "\" is missing");
        readValue(*it, key, out);
    }
    template <class T>
    static void readField(const nlohmann::json& object, const char* key, std::optional<T>& out) {
        auto it = object.find(key);
        if (it == object.end() || it->is_null()) {
            out.reset();
            return;
        }
        T value{};
        readValue(*it, key, value);
        out = std::move(value);
    }
};

} // namespace kelvora
