/*
 * Looks up the source test case and its application locally, then hands the copied fields to the
 * registration. Nothing is written here: storing the copy is left to the registration, and both
 * lookups must succeed before it is called.
 */
#include "catalog/DuplicateTestCaseUseCase.h"

#include "catalog/RegisterTestCaseUseCase.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/AppError.h"

namespace kelvora {

DuplicateTestCaseUseCase::DuplicateTestCaseUseCase(RegisterTestCaseUseCase& registerUseCase,
                                                   TestCaseRepositoryProtocol& testCaseRepository,
                                                   TestedApplicationRepositoryProtocol& applicationRepository,
                                                   AppLogger logger)
    : register_(registerUseCase), testCaseRepository_(testCaseRepository),
      applicationRepository_(applicationRepository), logger_(std::move(logger)) {}

TestCase DuplicateTestCaseUseCase::execute(const Uuid& id, std::stop_token stop) {
    const auto source = testCaseRepository_.fetch(id);
    if (!source) {
        logger_.error("Duplicate failed — source test case " + id.toString() + " not found");
        throw AppError::validation("Cannot duplicate: the test case no longer exists");
    }
    // A source without an application id yields nothing without a lookup, so an absent reference
    // and one that leads nowhere end in the same error; only the log tells them apart, with
    // "<nil>" for the first.
    const auto application =
        source->applicationId ? applicationRepository_.fetch(*source->applicationId) : std::nullopt;
    if (!application) {
        logger_.error("Duplicate failed — application " +
                      (source->applicationId ? source->applicationId->toString() : std::string("<nil>")) +
                      " not found (broken case)");
        throw AppError::validation("Cannot duplicate: the application this test case belongs to no longer exists");
    }
    // The suffix is added without looking at the title, so copying "Login (copy)" gives "Login
    // (copy) (copy)".
    const std::string title = source->title + " (copy)";
    logger_.info("Duplicating test case " + id.toString() + " → \"" + title + "\"");
    return register_.execute(std::nullopt, title, source->testDescription, source->testScript, *application,
                             source->createdVia, stop);
}

} // namespace kelvora
