#pragma once

#include <stop_token>

#include "domain/script/ScriptPreset.h"
#include "support/AppLogger.h"
#include "support/Clock.h"

namespace kelvora {

class ScriptPresetRepositoryProtocol;
class TeamApiClientProtocol;
struct PresetDTO;

// Shares a personal preset with the team: the backend makes a team copy with an id of its
// own, stored here as a further preset; the personal one is unchanged. Blocking.
class CopyPresetToTeamUseCase {
public:
    CopyPresetToTeamUseCase(TeamApiClientProtocol& apiClient, ScriptPresetRepositoryProtocol& repository,
                            const Clock& clock = Clock::system(),
                            AppLogger logger = AppLogger("CopyPresetToTeamUseCase"));

    // The id of the stored team copy. Throws AppError.database when the preset is not stored,
    // AppError.validation when it is not personal (no request made), the client's errors
    // unchanged and the store's errors.
    Uuid execute(const Uuid& id, std::stop_token stop = {});

    // The team copy as this use case stores it. Unlike the sync's preset mapping, the status is
    // not read: a scope of "local" in any letter case gives local and draft, every other scope
    // team and ready.
    static ScriptPreset teamCopyValue(const PresetDTO& record, const Clock& clock);

private:
    TeamApiClientProtocol& apiClient_;
    ScriptPresetRepositoryProtocol& repository_;
    const Clock& clock_;
    AppLogger logger_;
};

} // namespace kelvora
