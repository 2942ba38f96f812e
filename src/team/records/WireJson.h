#pragma once

// Shared coding of the artifact API's bodies; include only from .cpp files.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/JsonFields.h"
#include "support/JsonWriter.h"

namespace kelvora::wire {

// Compact JSON, slashes escaped as the platform encoder writes them.
inline std::string encodeBody(const nlohmann::json& body) { return JsonWriter::write(body); }

// Parses a body and reads it as T (from_json); anything malformed throws DecodingError.
template <class T>
T decodeBody(std::string_view body) {
    auto json = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) throw DecodingError("the body is not JSON");
    try {
        return json.template get<T>();
    } catch (const nlohmann::json::exception& e) {
        throw DecodingError(e.what());
    }
}

// A required array of records read with their from_json.
template <class T>
std::vector<T> requiredList(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) throw DecodingError("expected an object");
    const auto it = j.find(key);
    if (it == j.end()) throw DecodingError(std::string("missing key \"") + key + "\"");
    if (!it->is_array()) throw DecodingError(std::string("wrong type for key \"") + key + "\"");
    return it->template get<std::vector<T>>();
}

// An absolute URL: a scheme ("https:") followed by something.
std::string requiredUrl(const nlohmann::json& j, const char* key);
std::optional<std::string> optionalUrl(const nlohmann::json& j, const char* key);
// An object of texts; a member that is not a text fails.
std::optional<std::map<std::string, std::string>> optionalHeaders(const nlohmann::json& j, const char* key);
// Timestamps are written with whole seconds and read with or without a fraction.
inline nlohmann::json timestamp(TimePoint t) { return formatIso8601(t); }

} // namespace kelvora::wire
