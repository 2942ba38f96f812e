#include "domain/TeamOutboxOperation.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(TeamOutboxOperation)

} // namespace kelvora
