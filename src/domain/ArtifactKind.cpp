/*
 * Defines the JSON conversions that the header declares for ArtifactKind.
 */
#include "domain/ArtifactKind.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(ArtifactKind)

} // namespace kelvora
