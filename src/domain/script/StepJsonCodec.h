#pragma once

// The JSON form of step fields, shared by script steps and preset steps. Include only from
// source files: it pulls in the full JSON library.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "domain/RawEnum.h"
#include "support/DecodingError.h"
#include "support/DateTime.h"
#include "support/JsonFields.h"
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
        if (!object.is_object()) jsonfields::fail(kWording, "a step is not a JSON object");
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
    // Step texts' own wording of the shared field rules ("\"timeout\" must be a number").
    static std::string detail(jsonfields::Fault fault, const char* key, jsonfields::Kind kind) {
        using jsonfields::Fault;
        using jsonfields::Kind;
        const std::string quoted = std::string("\"") + key + "\"";
        if (fault == Fault::missing || fault == Fault::null) return quoted + " is missing";
        if (fault == Fault::badValue) {
            if (kind == Kind::identifier) return quoted + " is not a valid identifier";
            if (kind == Kind::date) return quoted + " is not an ISO-8601 date";
        }
        switch (kind) {
        case Kind::integer: return quoted + " must be an integer";
        case Kind::number: return quoted + " must be a number";
        case Kind::boolean: return quoted + " must be true or false";
        case Kind::identifier: return quoted + " must be an identifier string";
        case Kind::date: return quoted + " must be an ISO-8601 date string";
        default: return quoted + " must be " + jsonfields::expectedText(kind);
        }
    }
    static constexpr jsonfields::Wording kWording{{}, detail};

    // For fields read by hand, in the same wording.
    [[noreturn]] static void wrongType(const char* key, const char* expected) {
        jsonfields::fail(kWording, std::string("\"") + key + "\" must be " + expected);
    }

    // Required fields: missing or null is an error; optional ones may be missing or null.
    template <class T>
    static void readField(const nlohmann::json& object, const char* key, T& out) {
        out = fromText<T>(jsonfields::requiredKey<Stored<T>>(object, key, kWording), key);
    }
    template <class T>
    static void readField(const nlohmann::json& object, const char* key, std::optional<T>& out) {
        auto stored = jsonfields::optionalKey<Stored<T>>(object, key, kWording);
        if (!stored) {
            out.reset();
            return;
        }
        out = fromText<T>(std::move(*stored), key);
    }

private:
    // Raw-value enumerations are stored as their raw text.
    template <class T>
    using Stored = std::conditional_t<RawEnum<T>, std::string, T>;

    template <class T>
    static T fromText(Stored<T> stored, const char* key) {
        if constexpr (RawEnum<T>) {
            auto parsed = fromRaw<T>(stored);
            if (!parsed) {
                const bool longText = text::graphemeCount(stored) > 40;
                throw DecodingError(std::string("\"") + key + "\" has the unknown value \"" +
                                    text::graphemePrefix(stored, 40) + (longText ? "…" : "") + "\"");
            }
            return *parsed;
        } else {
            (void)key;
            return stored;
        }
    }
};

} // namespace kelvora
