#pragma once

#include <stop_token>

#include "domain/TestCase.h"
#include "support/AppLogger.h"

namespace kelvora {

class RegisterTestCaseUseCase;
class TestCaseRepositoryProtocol;
class TestedApplicationRepositoryProtocol;

// Copies a test case through the registration, as if the user had added it by hand: same
// application, description, script and origin, " (copy)" after the title. Blocking.
class DuplicateTestCaseUseCase {
public:
    DuplicateTestCaseUseCase(RegisterTestCaseUseCase& registerUseCase, TestCaseRepositoryProtocol& testCaseRepository,
                             TestedApplicationRepositoryProtocol& applicationRepository,
                             AppLogger logger = AppLogger("DuplicateTestCaseUseCase"));

    // The copy as the registration stored it. AppError.validation when the source or its
    // application is gone; the repositories' and the registration's errors unchanged.
    TestCase execute(const Uuid& id, std::stop_token stop = {});

    const RegisterTestCaseUseCase& registerUseCase() const { return register_; }

private:
    RegisterTestCaseUseCase& register_;
    TestCaseRepositoryProtocol& testCaseRepository_;
    TestedApplicationRepositoryProtocol& applicationRepository_;
    AppLogger logger_;
};

} // namespace kelvora
