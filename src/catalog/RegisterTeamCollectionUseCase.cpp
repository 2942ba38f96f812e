/*
 * Builds a new draft suite or plan in memory and passes it, with its create payload, to the shared
 * local write helper. Both public `execute` overloads end in `create`; the traits type decides
 * which overload exists and how the fields are reached.
 */
#include "catalog/RegisterTeamCollectionUseCase.h"

#include "support/AppError.h"
#include "support/Text.h"

namespace kelvora {

template <class T>
RegisterTeamCollectionUseCase<T>::RegisterTeamCollectionUseCase(typename T::Repository& repository,
                                                                CatalogLocalWrite localWrite,
                                                                CurrentUserIdProvider currentUserIdProvider,
                                                                AppLogger logger)
    : repository_(repository), localWrite_(localWrite), currentUserIdProvider_(std::move(currentUserIdProvider)),
      logger_(std::move(logger)) {}

// Throws for a blank name before an id is generated or anything is written. For a plan,
// `applicationId` arrives as nullopt and goes unused.
template <class T>
typename T::Value RegisterTeamCollectionUseCase<T>::create(const std::optional<Uuid>& applicationId,
                                                          const std::string& name, const std::string& description) {
    const std::string trimmedName = text::trimWhitespaceAndNewlines(name);
    if (trimmedName.empty()) throw AppError::validation(std::string(T::title) + " name must not be empty");

    typename T::Value value;
    value.id = Uuid::generate();
    value.name = trimmedName;
    // The accessor yields the description field itself, so the assignment writes into `value`.
    T::description(value) = text::trimWhitespaceAndNewlines(description);
    value.status = TestEntityStatus::draft;
    value.ownerID = catalog::currentUserId(currentUserIdProvider_);
    // The branch is discarded at compile time when the traits have no application, so such a value
    // type needs no `applicationId` member.
    if constexpr (T::hasApplication) value.applicationId = applicationId;
    value.createdAt = localWrite_.clock().now();
    value.updatedAt = localWrite_.clock().now();
    value.syncState = EntitySyncState::pending;

    logger_.info("Creating " + std::string(T::title) + " locally — name=" + trimmedName +
                 ", clientId=" + value.id.toString());
    // The payload is taken from the finished value, so each field, above all the id, must be set
    // before this call.
    catalog::writeCollectionLocally<T>(localWrite_, repository_, value, TeamOutboxOperation::create,
                                       T::createPayload(value));
    return value;
}

// Suites and plans are the two kinds compiled here; the header's extern declarations rely on these
// lines.
template class RegisterTeamCollectionUseCase<TestSuiteTraits>;
template class RegisterTeamCollectionUseCase<TestPlanTraits>;

} // namespace kelvora
