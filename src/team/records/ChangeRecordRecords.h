#pragma once

// The session tag and change-history records of the sync page and the change-history page.
// Decoded only; decode throws DecodingError.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "support/Uuid.h"

namespace kelvora {

struct SessionTagDTO {
    Uuid id;
    Uuid orgId;
    std::string name;
    std::string color; // as received: six hexadecimal digits, possibly after "#"
    std::optional<std::string> createdBy;
    std::string createdAt;
    std::string updatedAt;

    static SessionTagDTO decode(std::string_view json);
    friend bool operator==(const SessionTagDTO&, const SessionTagDTO&) = default;
};

struct ChangeRecordDTO {
    Uuid id;
    Uuid orgId;
    std::string entityType;
    Uuid entityId;
    std::optional<std::string> authorId;
    std::optional<std::string> authorName;
    std::string changeType; // as received; readers match it exactly
    std::optional<std::string> snapshot; // the entity after the change, as received
    std::string createdAt;

    static ChangeRecordDTO decode(std::string_view json);
    friend bool operator==(const ChangeRecordDTO&, const ChangeRecordDTO&) = default;
};

void from_json(const nlohmann::json& j, SessionTagDTO& d);
void from_json(const nlohmann::json& j, ChangeRecordDTO& d);

} // namespace kelvora
