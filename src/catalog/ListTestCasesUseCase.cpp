/*
 * Leaves filtering and ordering of the test cases to the repository's fetch.
 */
#include "catalog/ListTestCasesUseCase.h"

#include "persistence/TestCaseRepositoryProtocol.h"

namespace kelvora {

std::vector<TestCase> ListTestCasesUseCase::execute(bool includeArchived) const { return repository_.fetchAll(includeArchived); }

} // namespace kelvora
