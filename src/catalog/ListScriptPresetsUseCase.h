#pragma once

#include <vector>

#include "domain/script/ScriptPreset.h"

namespace kelvora {

class ScriptPresetRepositoryProtocol;

// The local presets, newest first; archived ones only when asked for. Read-only; the repository's errors reach the caller.
class ListScriptPresetsUseCase {
public:
    explicit ListScriptPresetsUseCase(ScriptPresetRepositoryProtocol& repository) : repository_(repository) {}
    std::vector<ScriptPreset> execute(bool includeArchived) const;

private:
    ScriptPresetRepositoryProtocol& repository_;
};

} // namespace kelvora
