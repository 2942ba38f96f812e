/*
 * Passes the archive flag to the repository, which does the filtering and ordering itself.
 */
#include "catalog/ListScriptPresetsUseCase.h"

#include "persistence/ScriptPresetRepositoryProtocol.h"

namespace kelvora {

std::vector<ScriptPreset> ListScriptPresetsUseCase::execute(bool includeArchived) const { return repository_.fetchAll(includeArchived); }

} // namespace kelvora
