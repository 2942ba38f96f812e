/*
 * Renames a stored test suite and replaces its description, leaving the fetch, save and queuing to
 * the shared collection helper. This code supplies the checked texts and a callback that edits the
 * suite and returns the encoded request.
 */
#include "catalog/UpdateTestSuiteUseCase.h"

#include "support/AppError.h"
#include "support/Text.h"
#include "team/records/CatalogueRequestRecords.h"

namespace kelvora {

UpdateTestSuiteUseCase::UpdateTestSuiteUseCase(TestSuiteRepositoryProtocol& repository, CatalogLocalWrite localWrite,
                                               AppLogger logger)
    : repository_(repository), localWrite_(localWrite), logger_(std::move(logger)) {}

TestSuite UpdateTestSuiteUseCase::execute(const Uuid& id, const std::string& name, const std::string& description) {
    const std::string trimmedName = text::trimWhitespaceAndNewlines(name);
    // Checked before the helper is called, so a name of whitespace alone never reaches the
    // repository.
    if (trimmedName.empty()) throw AppError::validation("Test Suite name must not be empty");
    const std::string trimmedDescription = text::trimWhitespaceAndNewlines(description);

    auto suite = catalog::changeCollectionLocally<TestSuiteTraits>(
        localWrite_, repository_, id, TeamOutboxOperation::update, [&](TestSuite& changed) {
            changed.name = trimmedName;
            changed.suiteDescription = trimmedDescription;
            // Unlike the test case and preset updates, this request is built without a version,
            // from the two edited texts alone.
            return UpdateTestSuiteRequestDTO{trimmedName, catalog::nonEmpty(trimmedDescription)}.encode();
        });
    logger_.info("Test Suite " + id.toString() + " updated locally, mutation queued");
    return suite;
}

} // namespace kelvora
