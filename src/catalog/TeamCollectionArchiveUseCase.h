#pragma once

#include "catalog/TeamCollectionTraits.h"
#include "support/AppLogger.h"

namespace kelvora {

// Archives (`archive` true) or restores a test suite or plan locally and queues an "archive"
// or "restore" row without payload. Neither looks at the stored archive state first: a second
// archive writes the fields again and queues another row. Blocking.
template <class T, bool archive>
class TeamCollectionArchiveUseCase {
public:
    // The archiving user comes from the provider; a restore has none.
    TeamCollectionArchiveUseCase(typename T::Repository& repository, CatalogLocalWrite localWrite,
                                 CurrentUserIdProvider currentUserIdProvider = {},
                                 AppLogger logger = AppLogger(catalog::collectionCategory<T>(archive ? "Archive"
                                                                                                     : "Restore")));

    // The changed collection, pending. Throws AppError.database when it is not stored, the
    // store's errors; nothing is written then.
    typename T::Value execute(const Uuid& id);

private:
    typename T::Repository& repository_;
    CatalogLocalWrite localWrite_;
    CurrentUserIdProvider currentUserIdProvider_;
    AppLogger logger_;
};

using ArchiveTestSuiteUseCase = TeamCollectionArchiveUseCase<TestSuiteTraits, true>;
using ArchiveTestPlanUseCase = TeamCollectionArchiveUseCase<TestPlanTraits, true>;
using RestoreTestSuiteUseCase = TeamCollectionArchiveUseCase<TestSuiteTraits, false>;
using RestoreTestPlanUseCase = TeamCollectionArchiveUseCase<TestPlanTraits, false>;

extern template class TeamCollectionArchiveUseCase<TestSuiteTraits, true>;
extern template class TeamCollectionArchiveUseCase<TestPlanTraits, true>;
extern template class TeamCollectionArchiveUseCase<TestSuiteTraits, false>;
extern template class TeamCollectionArchiveUseCase<TestPlanTraits, false>;

} // namespace kelvora
