/*
 * Asks the backend to promote one suite or plan and writes the returned value over the stored one.
 * The traits type supplies the call, the names and the repository, so one body serves both kinds.
 */
#include "catalog/PromoteTeamCollectionUseCase.h"

#include <exception>

#include "support/KelvoraError.h"
#include "team/TeamApiClientProtocol.h"

namespace kelvora {

template <class T>
PromoteTeamCollectionUseCase<T>::PromoteTeamCollectionUseCase(TeamApiClientProtocol& apiClient,
                                                              typename T::Repository& repository, const Clock& clock,
                                                              AppLogger logger)
    : apiClient_(apiClient), repository_(repository), clock_(clock), logger_(std::move(logger)) {}

template <class T>
typename T::Value PromoteTeamCollectionUseCase<T>::execute(const Uuid& id, std::stop_token stop) {
    logger_.info("Promoting " + std::string(T::title) + " " + id.toString() + " DRAFT → READY");
    // Declared outside the try so that the store write stays outside it too: only a failed backend
    // call is logged as a failed promotion.
    typename T::Value promoted;
    try {
        promoted = T::promote(apiClient_, id, stop, clock_);
    } catch (const std::exception& e) {
        logger_.error(std::string(T::promoteOperation) + " failed: " + e.what());
        throw;
    }
    repository_.update(promoted);
    logger_.info(std::string(T::title) + " promoted — id=" + promoted.id.toString() +
                 " status=" + std::string(toRaw(promoted.status)));
    return promoted;
}

// The member bodies live here and the header declares these instantiations extern, so another
// traits type needs its own line here.
template class PromoteTeamCollectionUseCase<TestSuiteTraits>;
template class PromoteTeamCollectionUseCase<TestPlanTraits>;

} // namespace kelvora
