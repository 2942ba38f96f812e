#include "domain/TargetKind.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(TargetKind)

} // namespace kelvora
