#pragma once

#include "sessions/SessionForMeUseCase.h"

namespace kelvora {

// Restores a session the signed-in user archived for themselves (see SessionForMeUseCase).
class RestoreSessionForMeUseCase final : public SessionForMeUseCase {
public:
    explicit RestoreSessionForMeUseCase(Dependencies deps) : SessionForMeUseCase(deps, Direction::restore) {}
};

} // namespace kelvora
