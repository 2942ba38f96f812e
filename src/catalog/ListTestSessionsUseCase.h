#pragma once

#include <vector>

#include "domain/TestSession.h"

namespace kelvora {

class TestSessionRepositoryProtocol;

// The local sessions, newest first; hidden ones only when asked for. Read-only; the repository's errors reach the caller.
class ListTestSessionsUseCase {
public:
    explicit ListTestSessionsUseCase(TestSessionRepositoryProtocol& repository) : repository_(repository) {}
    std::vector<TestSession> execute(bool includeHidden) const;

private:
    TestSessionRepositoryProtocol& repository_;
};

} // namespace kelvora
