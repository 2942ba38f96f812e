#pragma once

// Coding of the team API records; include only from .cpp files.
#include <concepts>
#include <cstdint>
#include <type_traits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/JsonFields.h"
#include "support/JsonWriter.h"
#include "team/records/RecordEncodingError.h"

namespace kelvora::teamrecords {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;
using jsonfields::optionalKey;
using jsonfields::requiredKey;

// A reply body as a record: it must be JSON; whatever does not fit throws DecodingError.
template <class T>
T decodeBody(std::string_view body) {
    auto json = Json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) throw DecodingError("The data isn’t valid JSON.");
    if (!json.is_object()) throw DecodingError("Expected an object.");
    T record;
    from_json(json, record);
    return record;
}

// One element of a list of records; its error names the list and the position.
template <class T>
T listElement(const Json& element, const char* key, std::size_t index) {
    try {
        if (!element.is_object()) throw DecodingError("Expected an object.");
        T record;
        from_json(element, record);
        return record;
    } catch (const DecodingError& e) {
        throw DecodingError(std::string("In \"") + key + "\"[" + std::to_string(index) + "]: " + e.detail());
    }
}

template <class T>
std::optional<std::vector<T>> optionalList(const Json& j, const char* key) {
    if (!j.is_object()) throw DecodingError("Expected an object.");
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (!it->is_array()) throw DecodingError(jsonfields::plainDetail(jsonfields::Fault::wrongType, key, jsonfields::Kind::array));
    std::vector<T> out;
    out.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) out.push_back(listElement<T>((*it)[i], key, i));
    return out;
}

template <class T>
std::vector<T> requiredList(const Json& j, const char* key) {
    if (!j.is_object()) throw DecodingError("Expected an object.");
    const auto it = j.find(key);
    if (it == j.end()) throw DecodingError(jsonfields::plainDetail(jsonfields::Fault::missing, key, jsonfields::Kind::array));
    if (it->is_null()) throw DecodingError(jsonfields::plainDetail(jsonfields::Fault::null, key, jsonfields::Kind::array));
    return *optionalList<T>(j, key);
}

// A nested record that may be absent or null.
template <class T>
std::optional<T> optionalRecord(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (!it->is_object())
        throw DecodingError(jsonfields::plainDetail(jsonfields::Fault::wrongType, key, jsonfields::Kind::object));
    try {
        T record;
        from_json(*it, record);
        return record;
    } catch (const DecodingError& e) {
        throw DecodingError(std::string("In \"") + key + "\": " + e.detail());
    }
}

// Writing: required fields always, optional ones only with a value, in the order called.
void put(OrderedJson& j, const char* key, const std::string& value);
void put(OrderedJson& j, const char* key, const Uuid& value);
void put(OrderedJson& j, const char* key, std::int64_t value);
void put(OrderedJson& j, const char* key, bool value);
void put(OrderedJson& j, const char* key, const std::vector<Uuid>& value);

template <class T>
void putOptional(OrderedJson& j, const char* key, const std::optional<T>& value) {
    if (value) put(j, key, *value);
}

// Field visitors: a record lists its fields once, in order, as required or optional, and the
// same list writes and reads it.
struct FieldWriter {
    OrderedJson object = OrderedJson::object();
    template <class T>
    void required(const char* key, const T& value) { put(object, key, value); }
    template <class T>
    void optional(const char* key, const std::optional<T>& value) { putOptional(object, key, value); }
};

struct FieldReader {
    const Json& object;
    template <class T>
    void required(const char* key, T& value) { value = requiredKey<T>(object, key); }
    template <class T>
    void optional(const char* key, std::optional<T>& value) { value = optionalKey<T>(object, key); }
};

template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

// Compact JSON as the platform's default encoder writes it. Throws RecordEncodingError when a
// text is not valid UTF-8 (a JSON text cannot carry it).
std::string encodeObject(const OrderedJson& object);

} // namespace kelvora::teamrecords
