#include "catalog/TeamCollectionArchiveUseCase.h"

namespace kelvora {

template <class T, bool archive>
TeamCollectionArchiveUseCase<T, archive>::TeamCollectionArchiveUseCase(typename T::Repository& repository,
                                                                       CatalogLocalWrite localWrite,
                                                                       CurrentUserIdProvider currentUserIdProvider,
                                                                       AppLogger logger)
    : repository_(repository), localWrite_(localWrite), currentUserIdProvider_(std::move(currentUserIdProvider)),
      logger_(std::move(logger)) {}

template <class T, bool archive>
typename T::Value TeamCollectionArchiveUseCase<T, archive>::execute(const Uuid& id) {
    const auto operation = archive ? TeamOutboxOperation::archive : TeamOutboxOperation::restore;
    auto value =
        catalog::changeCollectionLocally<T>(localWrite_, repository_, id, operation, [&](typename T::Value& changed) {
            changed.isArchived = archive;
            changed.archivedAt = archive ? std::optional(localWrite_.clock().now()) : std::nullopt;
            changed.archivedBy = archive ? catalog::currentUserId(currentUserIdProvider_) : std::nullopt;
            return std::string();
        });
    logger_.info(std::string(T::title) + " " + id.toString() + (archive ? " archived" : " restored") +
                 " locally, mutation queued");
    return value;
}

template class TeamCollectionArchiveUseCase<TestSuiteTraits, true>;
template class TeamCollectionArchiveUseCase<TestPlanTraits, true>;
template class TeamCollectionArchiveUseCase<TestSuiteTraits, false>;
template class TeamCollectionArchiveUseCase<TestPlanTraits, false>;

} // namespace kelvora
