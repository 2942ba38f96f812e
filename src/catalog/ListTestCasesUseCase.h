#pragma once

#include <vector>

#include "domain/TestCase.h"

namespace kelvora {

class TestCaseRepositoryProtocol;

// The local test cases, newest first; archived ones only when asked for. Read-only; the repository's errors reach the caller.
class ListTestCasesUseCase {
public:
    explicit ListTestCasesUseCase(TestCaseRepositoryProtocol& repository) : repository_(repository) {}
    std::vector<TestCase> execute(bool includeArchived) const;

private:
    TestCaseRepositoryProtocol& repository_;
};

} // namespace kelvora
