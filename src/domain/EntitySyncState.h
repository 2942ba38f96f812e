#pragma once

#include <string_view>

#include "domain/RawEnum.h"

namespace kelvora {

// How a local record stands with the backend. A pull leaves a record alone when its
// stored state is exactly "pending" or "failed".
enum class EntitySyncState { synced, pending, failed };

template <>
struct RawEnumTraits<EntitySyncState> {
    static constexpr std::array<std::pair<EntitySyncState, std::string_view>, 3> values{{
        {EntitySyncState::synced, "synced"},
        {EntitySyncState::pending, "pending"},
        {EntitySyncState::failed, "failed"},
    }};
};
KELVORA_DECLARE_RAW_ENUM_JSON(EntitySyncState)

} // namespace kelvora
