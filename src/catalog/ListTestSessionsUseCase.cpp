/*
 * Forwards the hidden flag to the repository, whose fetch decides which sessions appear.
 */
#include "catalog/ListTestSessionsUseCase.h"

#include "persistence/TestSessionRepositoryProtocol.h"

namespace kelvora {

std::vector<TestSession> ListTestSessionsUseCase::execute(bool includeHidden) const { return repository_.fetchAll(includeHidden); }

} // namespace kelvora
