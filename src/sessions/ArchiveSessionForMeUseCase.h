#pragma once

#include "sessions/SessionForMeUseCase.h"

namespace kelvora {

// Archives a session for the signed-in user alone (see SessionForMeUseCase).
class ArchiveSessionForMeUseCase final : public SessionForMeUseCase {
public:
    explicit ArchiveSessionForMeUseCase(Dependencies deps) : SessionForMeUseCase(deps, Direction::archive) {}
};

} // namespace kelvora
