/*
 * Defines the JSON conversion of TestFileOrigin, whose texts the header lists.
 */
#include "domain/TestFileOrigin.h"

#include "domain/RawEnumJson.h"

namespace kelvora {

KELVORA_DEFINE_RAW_ENUM_JSON(TestFileOrigin)

} // namespace kelvora
