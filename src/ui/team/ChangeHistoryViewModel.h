#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>

#include "domain/ChangeRecord.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class FetchChangeHistoryUseCase;
}

namespace kelvora::ui {

// The change history of one team entity, page after page, as its sheet shows it: the records
// received since the last reload, whether a page is loading, the last failure and the record
// whose snapshot is open. Pages are fetched on the executor; UI thread only.
class ChangeHistoryViewModel {
public:
    // One page: entity type, entity id, offset, limit. Blocking; throws the request's error.
    using FetchPage = std::function<std::vector<ChangeRecord>(const std::string&, const Uuid&, std::int64_t,
                                                              std::int64_t, std::stop_token)>;
    static constexpr std::int64_t pageSize = 20;

    ChangeHistoryViewModel(std::string entityType, Uuid entityId, FetchPage fetch, WorkExecutor& executor,
                           AppLogger logger = AppLogger("ChangeHistoryViewModel"));
    ~ChangeHistoryViewModel();
    ChangeHistoryViewModel(const ChangeHistoryViewModel&) = delete;
    ChangeHistoryViewModel& operator=(const ChangeHistoryViewModel&) = delete;

    // Pages through the use case of the process.
    static FetchPage fetchThrough(FetchChangeHistoryUseCase& useCase);

    const Uuid& id() const { return id_; }
    const std::string& entityType() const { return entityType_; }
    const Uuid& entityId() const { return entityId_; }
    const std::vector<ChangeRecord>& records() const { return records_; }
    bool isLoading() const { return loading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    bool hasMore() const { return hasMore_; }
    const std::optional<ChangeRecord>& selectedRecord() const { return selected_; }
    std::int64_t currentOffset() const { return currentOffset_; }

    // Starts over from the first page; a page still in flight is stopped and its result dropped.
    void reload();
    // Asks for the next page; nothing while one loads or after a short page.
    void loadMore();
    void setSelectedRecord(std::optional<ChangeRecord> record);
    void clearError();

    Signal<> changed;

private:
    void cancelInFlight();

    Uuid id_ = Uuid::generate();
    std::string entityType_;
    Uuid entityId_;
    FetchPage fetch_;
    WorkExecutor& executor_;
    AppLogger logger_;
    std::vector<ChangeRecord> records_;
    bool loading_ = false;
    std::optional<std::string> errorMessage_;
    bool hasMore_ = true;
    std::optional<ChangeRecord> selected_;
    std::int64_t currentOffset_ = 0;
    std::shared_ptr<std::stop_source> requestStop_;
    QObject anchor_;
    RequestGenerations generations_;
    UiPoster poster_{&anchor_};
};

} // namespace kelvora::ui
