#include "domain/TeamOutboxEntityType.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(TeamOutboxEntityType)

} // namespace kelvora
