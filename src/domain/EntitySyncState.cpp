/*
 * Defines the JSON conversions that the header declares for EntitySyncState.
 */
#include "domain/EntitySyncState.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(EntitySyncState)

} // namespace kelvora
