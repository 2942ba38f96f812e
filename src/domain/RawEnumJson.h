#pragma once

// JSON coding of raw-string enumerations; include only from .cpp files.
#include <string>

#include <nlohmann/json.hpp>

#include "support/DecodingError.h"
#include "domain/RawEnum.h"

namespace kelvora {

template <RawEnum E>
void rawEnumToJson(nlohmann::json& j, E value) {
    j = std::string(toRaw(value));
}

// Fails with DecodingError unless the value is a string equal to one of the raw strings.
template <RawEnum E>
void rawEnumFromJson(const nlohmann::json& j, E& value) {
    if (!j.is_string()) throw DecodingError("expected a string for an enumeration value");
    const auto& text = j.get_ref<const std::string&>();
    const auto v = fromRaw<E>(text);
    if (!v) throw DecodingError("unknown enumeration value \"" + text + "\"");
    value = *v;
}

// Defines to_json/from_json of an enumeration declared with KELVORA_DECLARE_RAW_ENUM_JSON.
#define KELVORA_DEFINE_RAW_ENUM_JSON(E)                                                     \
    void to_json(nlohmann::json& j, const E& value) { rawEnumToJson(j, value); }          \
    void from_json(const nlohmann::json& j, E& value) { rawEnumFromJson(j, value); }

} // namespace kelvora
