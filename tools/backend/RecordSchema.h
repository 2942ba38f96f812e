#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace kelvora::backend {

// The shape of a request record: which keys it needs and their JSON types. Keys not listed
// are ignored; a listed optional key may be absent or null.
class RecordSchema {
public:
    enum class Type { text, uuid, integer, boolean, uuidList, textList };
    struct Field {
        const char* name;
        Type type;
        bool required;
    };

    RecordSchema(std::initializer_list<Field> fields) : fields_(fields) {}

    // The reason the value breaks the record, or nullopt when it fits.
    std::optional<std::string> check(const nlohmann::json& value) const;

private:
    std::vector<Field> fields_;
};

} // namespace kelvora::backend
