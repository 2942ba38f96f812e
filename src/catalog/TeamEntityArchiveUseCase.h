#pragma once

#include <stop_token>

#include "catalog/CatalogWritePath.h"
#include "support/AppLogger.h"

namespace kelvora {

class TeamApiClientProtocol;
class TestFileInfoRepositoryProtocol;
class TestedApplicationRepositoryProtocol;

// Archives (`archive` true) or restores a tested application or a test file record. A local
// fetch alone picks the road: a stored entity is changed locally (pending, with a queued row);
// one that is not stored is changed on the backend, and a local copy that has appeared
// meanwhile takes the result. A failed backend call is never turned into a queued row.
// Blocking.
template <bool archive>
class TeamEntityArchiveUseCase {
public:
    // The archiving user comes from the provider; a restore has none.
    TeamEntityArchiveUseCase(TeamApiClientProtocol& apiClient, TestedApplicationRepositoryProtocol& applicationRepository,
                             TestFileInfoRepositoryProtocol& testFileInfoRepository, CatalogLocalWrite localWrite,
                             CurrentUserIdProvider currentUserIdProvider = {},
                             AppLogger logger = AppLogger(archive ? "ArchiveTeamEntityUseCase"
                                                                  : "RestoreTeamEntityUseCase"));

    // `kind` is testedApplication or testFileInfo (any other is refused with
    // AppError.validation). Throws the store's errors and the client's errors unchanged.
    void execute(TeamOutboxEntityType kind, const Uuid& id, std::stop_token stop = {});

private:
    void changeApplication(const Uuid& id, std::stop_token stop);
    void changeTestFileInfo(const Uuid& id, std::stop_token stop);
    void queue(const std::function<void()>& write, TeamOutboxEntityType kind, const Uuid& id);

    TeamApiClientProtocol& apiClient_;
    TestedApplicationRepositoryProtocol& applicationRepository_;
    TestFileInfoRepositoryProtocol& testFileInfoRepository_;
    CatalogLocalWrite localWrite_;
    CurrentUserIdProvider currentUserIdProvider_;
    AppLogger logger_;
};

using ArchiveTeamEntityUseCase = TeamEntityArchiveUseCase<true>;
using RestoreTeamEntityUseCase = TeamEntityArchiveUseCase<false>;

extern template class TeamEntityArchiveUseCase<true>;
extern template class TeamEntityArchiveUseCase<false>;

} // namespace kelvora
