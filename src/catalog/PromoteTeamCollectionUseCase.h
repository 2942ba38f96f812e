#pragma once

#include <stop_token>

#include "catalog/TeamCollectionTraits.h"
#include "support/AppLogger.h"

namespace kelvora {

class TeamApiClientProtocol;

// Promotes a test suite or plan from draft to ready on the backend, then stores the answer
// over the local collection (its sync state kept; inserted "synced" when not stored yet).
// Reads nothing locally first: whether it may be promoted is the backend's decision. Blocking.
template <class T>
class PromoteTeamCollectionUseCase {
public:
    PromoteTeamCollectionUseCase(TeamApiClientProtocol& apiClient, typename T::Repository& repository,
                                 const Clock& clock = Clock::system(),
                                 AppLogger logger = AppLogger(catalog::collectionCategory<T>("Promote")));

    // The collection as the backend answered it. Throws the client's error unchanged (nothing
    // written), or the store's error.
    typename T::Value execute(const Uuid& id, std::stop_token stop = {});

private:
    TeamApiClientProtocol& apiClient_;
    typename T::Repository& repository_;
    const Clock& clock_;
    AppLogger logger_;
};

using PromoteTestSuiteUseCase = PromoteTeamCollectionUseCase<TestSuiteTraits>;
using PromoteTestPlanUseCase = PromoteTeamCollectionUseCase<TestPlanTraits>;

extern template class PromoteTeamCollectionUseCase<TestSuiteTraits>;
extern template class PromoteTeamCollectionUseCase<TestPlanTraits>;

} // namespace kelvora
