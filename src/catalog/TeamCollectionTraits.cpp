#include "catalog/TeamCollectionTraits.h"

#include "support/AppError.h"
#include "team/TeamApiClientProtocol.h"
#include "team/records/CatalogueRequestRecords.h"
#include "team/sync/TeamRecordMapping.h"

namespace kelvora {

std::string TestSuiteTraits::createPayload(const Value& value) {
    return CreateTestSuiteRequestDTO{value.id, value.applicationId.value_or(Uuid{}), value.name,
                                     catalog::nonEmpty(value.suiteDescription)}
        .encode();
}

std::string TestSuiteTraits::linksPayload(const std::vector<Uuid>& ids) { return SetSuiteCasesRequestDTO{ids}.encode(); }

TestSuite TestSuiteTraits::promote(TeamApiClientProtocol& api, const Uuid& id, std::stop_token stop,
                                   const Clock& clock) {
    return makeTestSuiteEntity(api.promoteTestSuite(id, stop), clock).toDomain();
}

std::string TestPlanTraits::createPayload(const Value& value) {
    return CreateTestPlanRequestDTO{value.id, value.name, catalog::nonEmpty(value.planDescription)}.encode();
}

std::string TestPlanTraits::linksPayload(const std::vector<Uuid>& ids) { return SetPlanSuitesRequestDTO{ids}.encode(); }

TestPlan TestPlanTraits::promote(TeamApiClientProtocol& api, const Uuid& id, std::stop_token stop, const Clock& clock) {
    return makeTestPlanEntity(api.promoteTestPlan(id, stop), clock).toDomain();
}

namespace catalog {

template <class T>
typename T::Value fetchCollection(const typename T::Repository& repository, const Uuid& id) {
    const auto entity = repository.fetchEntity(id);
    if (!entity) throw AppError::database(std::string(T::notFound) + id.toString());
    return entity->toDomain();
}

template <class T>
void writeCollectionLocally(const CatalogLocalWrite& localWrite, typename T::Repository& repository,
                            const typename T::Value& value, TeamOutboxOperation operation, std::string payload) {
    localWrite.commit([&] {
        repository.update(value);
        repository.updateSyncState(value.id, EntitySyncState::pending);
        return QueuedCatalogChange{T::kind, value.id, operation, std::move(payload)};
    });
}

template <class T>
typename T::Value changeCollectionLocally(const CatalogLocalWrite& localWrite, typename T::Repository& repository,
                                          const Uuid& id, TeamOutboxOperation operation,
                                          const std::function<std::string(typename T::Value&)>& change) {
    typename T::Value value;
    localWrite.commit([&] {
        value = fetchCollection<T>(repository, id);
        std::string payload = change(value);
        value.updatedAt = localWrite.clock().now();
        value.syncState = EntitySyncState::pending;
        repository.update(value);
        repository.updateSyncState(id, EntitySyncState::pending);
        return QueuedCatalogChange{T::kind, id, operation, std::move(payload)};
    });
    return value;
}

template TestSuite fetchCollection<TestSuiteTraits>(const TestSuiteRepositoryProtocol&, const Uuid&);
template TestPlan fetchCollection<TestPlanTraits>(const TestPlanRepositoryProtocol&, const Uuid&);
template void writeCollectionLocally<TestSuiteTraits>(const CatalogLocalWrite&, TestSuiteRepositoryProtocol&,
                                                      const TestSuite&, TeamOutboxOperation, std::string);
template void writeCollectionLocally<TestPlanTraits>(const CatalogLocalWrite&, TestPlanRepositoryProtocol&,
                                                     const TestPlan&, TeamOutboxOperation, std::string);

template TestSuite changeCollectionLocally<TestSuiteTraits>(const CatalogLocalWrite&, TestSuiteRepositoryProtocol&,
                                                            const Uuid&, TeamOutboxOperation,
                                                            const std::function<std::string(TestSuite&)>&);
template TestPlan changeCollectionLocally<TestPlanTraits>(const CatalogLocalWrite&, TestPlanRepositoryProtocol&,
                                                          const Uuid&, TeamOutboxOperation,
                                                          const std::function<std::string(TestPlan&)>&);

} // namespace catalog

} // namespace kelvora
