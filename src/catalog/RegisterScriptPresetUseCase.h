#pragma once

#include <string>
#include <vector>

#include "catalog/CatalogWritePath.h"
#include "domain/script/PresetStep.h"
#include "domain/script/ScriptPreset.h"
#include "support/AppLogger.h"

namespace kelvora {

class ScriptPresetRepositoryProtocol;

// Creates a personal preset (local scope, draft, version 0) locally, stored pending together
// with its queued "create" row; sharing it with the team is a separate copy. Blocking.
class RegisterScriptPresetUseCase {
public:
    RegisterScriptPresetUseCase(ScriptPresetRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                                CurrentUserIdProvider currentUserIdProvider,
                                AppLogger logger = AppLogger("RegisterScriptPresetUseCase"));

    // The new preset. `name` and `description` are trimmed; `steps` are kept in order. Throws
    // AppError.validation for an empty name or no steps, the store's errors; nothing is
    // stored then.
    ScriptPreset execute(const std::string& name, const std::string& description, const std::vector<PresetStep>& steps);

    // The trimmed name; AppError.validation for an empty name, then for no steps.
    static std::string checkedName(const std::string& name, const std::vector<PresetStep>& steps);

private:
    ScriptPresetRepositoryProtocol& repository_;
    CatalogLocalWrite localWrite_;
    CurrentUserIdProvider currentUserIdProvider_;
    AppLogger logger_;
};

} // namespace kelvora
