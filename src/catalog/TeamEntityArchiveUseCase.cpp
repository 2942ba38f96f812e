#include "catalog/TeamEntityArchiveUseCase.h"

#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/AppError.h"
#include "team/TeamApiClientProtocol.h"
#include "team/records/ISO8601Date.h"
#include "team/sync/TeamRecordMapping.h"

namespace kelvora {

namespace {

std::string entityText(TeamOutboxEntityType kind, const Uuid& id) {
    return std::string(toRaw(kind)) + " " + id.toString();
}

} // namespace

template <bool archive>
TeamEntityArchiveUseCase<archive>::TeamEntityArchiveUseCase(TeamApiClientProtocol& apiClient,
                                                            TestedApplicationRepositoryProtocol& applicationRepository,
                                                            TestFileInfoRepositoryProtocol& testFileInfoRepository,
                                                            CatalogLocalWrite localWrite,
                                                            CurrentUserIdProvider currentUserIdProvider,
                                                            AppLogger logger)
    : apiClient_(apiClient), applicationRepository_(applicationRepository),
      testFileInfoRepository_(testFileInfoRepository), localWrite_(localWrite),
      currentUserIdProvider_(std::move(currentUserIdProvider)), logger_(std::move(logger)) {}

template <bool archive>
void TeamEntityArchiveUseCase<archive>::execute(TeamOutboxEntityType kind, const Uuid& id, std::stop_token stop) {
    if (kind != TeamOutboxEntityType::testedApplication && kind != TeamOutboxEntityType::testFileInfo)
        throw AppError::validation("Cannot archive or restore entities of kind " + std::string(toRaw(kind)));
    logger_.info((archive ? "Archiving " : "Restoring ") + entityText(kind, id));
    if (kind == TeamOutboxEntityType::testedApplication)
        changeApplication(id, stop);
    else
        changeTestFileInfo(id, stop);
}

template <bool archive>
void TeamEntityArchiveUseCase<archive>::queue(const std::function<void()>& write, TeamOutboxEntityType kind,
                                              const Uuid& id) {
    localWrite_.commit([&] {
        write();
        return QueuedCatalogChange{kind, id, archive ? TeamOutboxOperation::archive : TeamOutboxOperation::restore, {}};
    });
    logger_.info((archive ? "Archived " : "Restored ") + entityText(kind, id) + " locally, mutation queued");
}

template <bool archive>
void TeamEntityArchiveUseCase<archive>::changeApplication(const Uuid& id, std::stop_token stop) {
    constexpr auto kind = TeamOutboxEntityType::testedApplication;
    if (auto application = applicationRepository_.fetch(id)) {
        queue(
            [&] {
                application->isArchived = archive;
                application->archivedAt = archive ? std::optional(localWrite_.clock().now()) : std::nullopt;
                application->archivedBy = archive ? catalog::currentUserId(currentUserIdProvider_) : std::nullopt;
                application->syncStateRaw = std::string(toRaw(EntitySyncState::pending));
                applicationRepository_.save(*application);
            },
            kind, id);
        return;
    }
    const auto record = archive ? apiClient_.archiveApplication(id, stop) : apiClient_.restoreApplication(id, stop);
    if (auto stored = applicationRepository_.fetch(id)) {
        updateTestedApplication(*stored, record);
        stored->isArchived = record.isArchived;
        stored->archivedAt = parseISO8601Date(record.archivedAt);
        stored->archivedBy = record.archivedBy;
        applicationRepository_.save(*stored);
    }
    logger_.info((archive ? "Archived " : "Restored ") + entityText(kind, id));
}

template <bool archive>
void TeamEntityArchiveUseCase<archive>::changeTestFileInfo(const Uuid& id, std::stop_token stop) {
    constexpr auto kind = TeamOutboxEntityType::testFileInfo;
    const auto archiveRecord = [&](std::optional<std::string> archivedBy, bool markPending) {
        auto record = testFileInfoRepository_.fetch(id);
        if (!record) throw AppError::database("TestFileInfo not found for id: " + id.toString());
        record->isArchived = archive;
        record->archivedAt = archive ? std::optional(localWrite_.clock().now()) : std::nullopt;
        record->archivedBy = archive ? std::move(archivedBy) : std::nullopt;
        if (markPending) record->syncStateRaw = std::string(toRaw(EntitySyncState::pending));
        testFileInfoRepository_.save(*record);
    };
    if (testFileInfoRepository_.fetch(id)) {
        queue([&] { archiveRecord(catalog::currentUserId(currentUserIdProvider_), true); }, kind, id);
        return;
    }
    if (archive)
        apiClient_.deleteTestFileInfo(id, stop);
    else
        apiClient_.restoreTestFileInfo(id, stop);
    if (testFileInfoRepository_.fetch(id)) archiveRecord(std::nullopt, false);
    logger_.info((archive ? "Archived " : "Restored ") + entityText(kind, id));
}

template class TeamEntityArchiveUseCase<true>;
template class TeamEntityArchiveUseCase<false>;

} // namespace kelvora
