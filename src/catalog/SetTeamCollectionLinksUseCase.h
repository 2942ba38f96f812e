#pragma once

#include <vector>

#include "catalog/TeamCollectionTraits.h"
#include "support/AppLogger.h"

namespace kelvora {

// Replaces the ordered member list of a suite (its cases) or a plan (its suites) locally and
// queues a "setLinks" row. The ids are not looked up: the backend judges them. Blocking.
template <class T>
class SetTeamCollectionLinksUseCase {
public:
    SetTeamCollectionLinksUseCase(typename T::Repository& repository, CatalogLocalWrite localWrite,
                                  AppLogger logger = AppLogger(catalog::collectionCategory<T>("Set", T::linksTitle)));

    // The changed collection, pending. Throws AppError.validation for a list naming an id
    // twice, AppError.database when the collection is not stored, the store's errors.
    typename T::Value execute(const Uuid& id, const std::vector<Uuid>& memberIds);

private:
    typename T::Repository& repository_;
    CatalogLocalWrite localWrite_;
    AppLogger logger_;
};

using SetTestSuiteCasesUseCase = SetTeamCollectionLinksUseCase<TestSuiteTraits>;
using SetTestPlanSuitesUseCase = SetTeamCollectionLinksUseCase<TestPlanTraits>;

extern template class SetTeamCollectionLinksUseCase<TestSuiteTraits>;
extern template class SetTeamCollectionLinksUseCase<TestPlanTraits>;

} // namespace kelvora
