#include "catalog/SetTeamCollectionLinksUseCase.h"

#include <set>

#include "support/AppError.h"

namespace kelvora {

template <class T>
SetTeamCollectionLinksUseCase<T>::SetTeamCollectionLinksUseCase(typename T::Repository& repository,
                                                                CatalogLocalWrite localWrite, AppLogger logger)
    : repository_(repository), localWrite_(localWrite), logger_(std::move(logger)) {}

template <class T>
typename T::Value SetTeamCollectionLinksUseCase<T>::execute(const Uuid& id, const std::vector<Uuid>& memberIds) {
    if (std::set<Uuid>(memberIds.begin(), memberIds.end()).size() != memberIds.size())
        throw AppError::validation(std::string(T::duplicateLinks));

    auto value = catalog::changeCollectionLocally<T>(localWrite_, repository_, id, TeamOutboxOperation::setLinks,
                                                     [&](typename T::Value& changed) {
                                                         T::links(changed) = memberIds;
                                                         return T::linksPayload(memberIds);
                                                     });
    logger_.info(std::string(T::title) + " " + id.toString() + " " + std::string(T::linksNoun) +
                 " updated locally (count=" + std::to_string(memberIds.size()) + "), mutation queued");
    return value;
}

template class SetTeamCollectionLinksUseCase<TestSuiteTraits>;
template class SetTeamCollectionLinksUseCase<TestPlanTraits>;

} // namespace kelvora
