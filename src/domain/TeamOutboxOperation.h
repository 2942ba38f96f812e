#pragma once

#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// The operation an outbox mutation delivers.
enum class TeamOutboxOperation { create, update, archive, restore, setLinks, archiveForMe, restoreForMe, publish };

template <>
struct RawEnumTraits<TeamOutboxOperation> {
    static constexpr std::array<std::pair<TeamOutboxOperation, std::string_view>, 8> values{{
        {TeamOutboxOperation::create, "create"},
        {TeamOutboxOperation::update, "update"},
        {TeamOutboxOperation::archive, "archive"},
        {TeamOutboxOperation::restore, "restore"},
        {TeamOutboxOperation::setLinks, "setLinks"},
        {TeamOutboxOperation::archiveForMe, "archiveForMe"},
        {TeamOutboxOperation::restoreForMe, "restoreForMe"},
        {TeamOutboxOperation::publish, "publish"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(TeamOutboxOperation)

} // namespace kelvora
