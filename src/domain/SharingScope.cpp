#include "domain/SharingScope.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(SharingScope)

} // namespace kelvora
