/*
 * Checks a parsed request body against a list of fields and names the first one that breaks it.
 * The fields are taken in their listed order and fits tests each type, so a caller can read a
 * required field afterwards without testing it again.
 */
#include "RecordSchema.h"

#include <nlohmann/json.hpp>

#include "support/Uuid.h"

namespace kelvora::backend {

namespace {
bool isUuid(const nlohmann::json& v) { return v.is_string() && Uuid::parse(v.get<std::string>()).has_value(); }

bool fits(const nlohmann::json& v, RecordSchema::Type type) {
    switch (type) {
    case RecordSchema::Type::text: return v.is_string();
    case RecordSchema::Type::uuid: return isUuid(v);
    // A number written as 3.0 is a float to the JSON library and does not pass.
    case RecordSchema::Type::integer: return v.is_number_integer();
    case RecordSchema::Type::boolean: return v.is_boolean();
    case RecordSchema::Type::uuidList:
        if (!v.is_array()) return false;
        // An empty list passes; one bad element refuses the whole list.
        for (const auto& e : v)
            if (!isUuid(e)) return false;
        return true;
    case RecordSchema::Type::textList:
        if (!v.is_array()) return false;
        for (const auto& e : v)
            if (!e.is_string()) return false;
        return true;
    }
    return false;
}
} // namespace

std::optional<std::string> RecordSchema::check(const nlohmann::json& value) const {
    if (!value.is_object()) return std::string("The body must be a JSON object.");
    for (const auto& field : fields_) {
        auto it = value.find(field.name);
        if (it == value.end() || it->is_null()) {
            if (field.required) return std::string(field.name) + " is required.";
            continue;
        }
        if (!fits(*it, field.type)) return std::string(field.name) + " has the wrong type.";
    }
    return std::nullopt;
}

} // namespace kelvora::backend
