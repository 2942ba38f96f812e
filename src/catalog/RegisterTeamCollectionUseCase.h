#pragma once

#include <string>

#include "catalog/TeamCollectionTraits.h"
#include "support/AppLogger.h"

namespace kelvora {

// Creates a test suite or plan locally: a pending draft with no members, stored together with
// its queued "create" row. Blocking.
template <class T>
class RegisterTeamCollectionUseCase {
public:
    RegisterTeamCollectionUseCase(typename T::Repository& repository, CatalogLocalWrite localWrite,
                                  CurrentUserIdProvider currentUserIdProvider,
                                  AppLogger logger = AppLogger(catalog::collectionCategory<T>("Register")));

    // A plan from a name and a description (both trimmed). Throws AppError.validation for an
    // empty name, the store's errors otherwise; nothing is stored then.
    typename T::Value execute(const std::string& name, const std::string& description)
        requires(!T::hasApplication)
    {
        return create(std::nullopt, name, description);
    }
    // A suite of the given application.
    typename T::Value execute(const Uuid& applicationId, const std::string& name, const std::string& description)
        requires(T::hasApplication)
    {
        return create(applicationId, name, description);
    }

private:
    typename T::Value create(const std::optional<Uuid>& applicationId, const std::string& name,
                             const std::string& description);

    typename T::Repository& repository_;
    CatalogLocalWrite localWrite_;
    CurrentUserIdProvider currentUserIdProvider_;
    AppLogger logger_;
};

using RegisterTestSuiteUseCase = RegisterTeamCollectionUseCase<TestSuiteTraits>;
using RegisterTestPlanUseCase = RegisterTeamCollectionUseCase<TestPlanTraits>;

extern template class RegisterTeamCollectionUseCase<TestSuiteTraits>;
extern template class RegisterTeamCollectionUseCase<TestPlanTraits>;

} // namespace kelvora
