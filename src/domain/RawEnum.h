#pragma once

#include <nlohmann/json_fwd.hpp>

#include "support/RawEnum.h"

namespace kelvora {

// Declares the JSON coding (the raw string) of an enumeration; the .cpp defines it with
// KELVORA_DEFINE_RAW_ENUM_JSON (domain/RawEnumJson.h). Declared next to every raw enumeration
// so that no caller falls back to the library's integer coding of enumerations.
#define KELVORA_DECLARE_RAW_ENUM_JSON(E)                \
    void to_json(nlohmann::json& j, const E& value);    \
    void from_json(const nlohmann::json& j, E& value);

} // namespace kelvora
