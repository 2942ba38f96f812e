#pragma once

// The mapping of ScriptPresetEntity onto its table, for the preset repository. Include only
// from .cpp files.
#include "domain/script/ScriptPresetEntity.h"
#include "persistence/EntityMappings.h"

namespace kelvora {

template <>
const ModelMapping<ScriptPresetEntity>& modelMapping<ScriptPresetEntity>();

} // namespace kelvora
