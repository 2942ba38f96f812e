/*
 * Collects the history page by page, with the offset counting the records received so far.
 * loading_ admits one request at a time, and its success or failure callback ends it and emits
 * `changed`. A reload drops the running request, empties the listing and starts again at offset 0
 * through loadMore.
 */
#include "ui/team/ChangeHistoryViewModel.h"

#include <utility>

#include "team/sync/FetchChangeHistoryUseCase.h"

namespace kelvora::ui {

namespace {
constexpr const char* pageRequest = "changeHistoryPage";
}

ChangeHistoryViewModel::ChangeHistoryViewModel(std::string entityType, Uuid entityId, FetchPage fetch,
                                               WorkExecutor& executor, AppLogger logger)
    : entityType_(std::move(entityType)), entityId_(entityId), fetch_(std::move(fetch)), executor_(executor),
      logger_(std::move(logger)) {}

ChangeHistoryViewModel::~ChangeHistoryViewModel() {
    if (requestStop_) requestStop_->request_stop();
}

// The returned function holds a reference, so the use case must outlive it and the models that use
// it.
ChangeHistoryViewModel::FetchPage ChangeHistoryViewModel::fetchThrough(FetchChangeHistoryUseCase& useCase) {
    return [&useCase](const std::string& type, const Uuid& id, std::int64_t offset, std::int64_t limit,
                      std::stop_token stop) { return useCase.execute(type, id, offset, limit, std::move(stop)); };
}

void ChangeHistoryViewModel::cancelInFlight() {
    // A page of the previous listing must neither land in the new one nor hold the new request back.
    generations_.invalidate(pageRequest);
    if (requestStop_) requestStop_->request_stop();
    requestStop_.reset();
    // Needed for reload: loadMore returns at once while this flag is set.
    loading_ = false;
}

void ChangeHistoryViewModel::reload() {
    cancelInFlight();
    currentOffset_ = 0;
    records_.clear();
    hasMore_ = true;
    loadMore();
}

void ChangeHistoryViewModel::loadMore() {
    if (!hasMore_ || loading_) return;
    loading_ = true;
    errorMessage_.reset();
    changed.emit();

    auto stop = std::make_shared<std::stop_source>();
    requestStop_ = stop;
    const auto offset = currentOffset_;
    // The work captures copies of the fetcher, type, id and offset, so it does not read the
    // model's fields while running.
    backgroundCall(
        executor_, poster_, generations_, pageRequest,
        [fetch = fetch_, type = entityType_, id = entityId_, offset, stop](std::stop_token modelGone) {
            // Either stop reaches the fetch: modelGone is forwarded to the request's own source,
            // the one cancelInFlight and the destructor use. The captured shared pointer keeps
            // that source alive after requestStop_ is reset.
            std::stop_callback forward(modelGone, [stop] { stop->request_stop(); });
            return fetch(type, id, offset, pageSize, stop->get_token());
        },
        [this](std::vector<ChangeRecord> page) {
            const auto n = static_cast<std::int64_t>(page.size());
            records_.insert(records_.end(), std::make_move_iterator(page.begin()), std::make_move_iterator(page.end()));
            currentOffset_ += n;
            // A full page means more may follow. When the total is exactly two pages, a third
            // fetch returns 0 records and ends the listing.
            hasMore_ = n == pageSize;
            loading_ = false;
            requestStop_.reset();
            changed.emit();
        },
        [this](const WorkError& error) {
            // Offset and hasMore_ stay as they were, so the next loadMore asks for the same page
            // again.
            errorMessage_ = error.text();
            logger_.error("Failed to fetch change history: " + error.text());
            loading_ = false;
            requestStop_.reset();
            changed.emit();
        });
}

void ChangeHistoryViewModel::setSelectedRecord(std::optional<ChangeRecord> record) {
    if (selected_ == record) return;
    selected_ = std::move(record);
    changed.emit();
}

void ChangeHistoryViewModel::clearError() {
    if (!errorMessage_) return;
    errorMessage_.reset();
    changed.emit();
}

} // namespace kelvora::ui
