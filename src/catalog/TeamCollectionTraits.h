#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/CatalogWritePath.h"
#include "domain/TestPlan.h"
#include "domain/TestPlanEntity.h"
#include "domain/TestSuite.h"
#include "domain/TestSuiteEntity.h"
#include "persistence/TestPlanRepositoryProtocol.h"
#include "persistence/TestSuiteRepositoryProtocol.h"
#include "support/Clock.h"

namespace kelvora {

class TeamApiClientProtocol;

// Test suites and test plans are twin collections: a suite orders test cases of one
// application, a plan orders suites. Each table below is everything the twin use cases need
// to tell them apart.
struct TestSuiteTraits {
    using Value = TestSuite;
    using Entity = TestSuiteEntity;
    using Repository = TestSuiteRepositoryProtocol;
    static constexpr bool hasApplication = true;
    static constexpr TeamOutboxEntityType kind = TeamOutboxEntityType::testSuite;
    static constexpr std::string_view typeName = "TestSuite";       // in logger categories
    static constexpr std::string_view title = "Test Suite";         // in messages and log lines
    static constexpr std::string_view notFound = "Test suite not found for id: ";
    static constexpr std::string_view linksTitle = "Cases";          // SetTestSuiteCasesUseCase
    static constexpr std::string_view linksNoun = "cases";           // "... cases updated locally"
    static constexpr std::string_view duplicateLinks = "Case list contains duplicate IDs";
    static constexpr std::string_view promoteOperation = "promoteTestSuite";

    static std::string& description(Value& value) { return value.suiteDescription; }
    static std::vector<Uuid>& links(Value& value) { return value.caseIds; }
    static std::string createPayload(const Value& value);
    static std::string linksPayload(const std::vector<Uuid>& ids);
    // The promoted record as a value (never stored as it is).
    static Value promote(TeamApiClientProtocol& api, const Uuid& id, std::stop_token stop, const Clock& clock);
};

struct TestPlanTraits {
    using Value = TestPlan;
    using Entity = TestPlanEntity;
    using Repository = TestPlanRepositoryProtocol;
    static constexpr bool hasApplication = false;
    static constexpr TeamOutboxEntityType kind = TeamOutboxEntityType::testPlan;
    static constexpr std::string_view typeName = "TestPlan";
    static constexpr std::string_view title = "Test Plan";
    static constexpr std::string_view notFound = "Test plan not found for id: ";
    static constexpr std::string_view linksTitle = "Suites";
    static constexpr std::string_view linksNoun = "suites";
    static constexpr std::string_view duplicateLinks = "Suite list contains duplicate IDs";
    static constexpr std::string_view promoteOperation = "promoteTestPlan";

    static std::string& description(Value& value) { return value.planDescription; }
    static std::vector<Uuid>& links(Value& value) { return value.suiteIds; }
    static std::string createPayload(const Value& value);
    static std::string linksPayload(const std::vector<Uuid>& ids);
    static Value promote(TeamApiClientProtocol& api, const Uuid& id, std::stop_token stop, const Clock& clock);
};

namespace catalog {

// "<Verb><TestSuite|TestPlan><suffix>UseCase", the logger category of a twin use case.
template <class T>
std::string collectionCategory(std::string_view verb, std::string_view suffix = {}) {
    return std::string(verb) + std::string(T::typeName) + std::string(suffix) + "UseCase";
}

// The stored value of the collection; AppError.database "<notFound><id>" when none is stored.
template <class T>
typename T::Value fetchCollection(const typename T::Repository& repository, const Uuid& id);

// The local write of a changed collection: the value upserted (its stored sync state kept),
// then marked pending and its row queued, all in one transaction.
template <class T>
void writeCollectionLocally(const CatalogLocalWrite& localWrite, typename T::Repository& repository,
                            const typename T::Value& value, TeamOutboxOperation operation, std::string payload);

// The local write of a stored collection, in one transaction: the stored value (AppError.database
// when none), changed by `change` (which returns the row's payload), with `updatedAt` now and
// pending, upserted and marked pending, its row queued. Returns the changed value.
template <class T>
typename T::Value changeCollectionLocally(const CatalogLocalWrite& localWrite, typename T::Repository& repository,
                                          const Uuid& id, TeamOutboxOperation operation,
                                          const std::function<std::string(typename T::Value&)>& change);

} // namespace catalog

} // namespace kelvora
