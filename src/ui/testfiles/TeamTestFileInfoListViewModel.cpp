/*
 * Holds the state behind a list of test file records and turns user actions into repository,
 * storage and use case calls. Setters store a value and emit changed(), after which a view can
 * read filteredItems() and emptyState() again. Loading, archiving and restoring run through
 * backgroundCall, whose callbacks write the result into the members, while deleting a local record
 * happens directly in the caller. A successful archive, restore or local delete ends in
 * loadItems(), as does a finished team sync, so the list shown comes from the repository and isn't
 * patched in place.
 */
#include "ui/testfiles/TeamTestFileInfoListViewModel.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "config/AppSignals.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "platform/files/FileStorageServiceProtocol.h"
#include "support/Text.h"
#include "ui/base/DesktopServices.h"

namespace kelvora::ui {

namespace {

// Case ignored, accents kept.
bool containsIgnoringCase(const std::optional<std::string>& haystack, const std::string& foldedNeedle) {
    // The needle must already be folded, since only the haystack is folded here. A missing value
    // never matches, but an empty needle would match any present one, so the caller tests for an
    // empty query first.
    return haystack && text::foldCase(*haystack).find(foldedNeedle) != std::string::npos;
}

} // namespace

TeamTestFileInfoListViewModel::TeamTestFileInfoListViewModel(
    TestFileInfoRepositoryProtocol& repository, EntityAction archiveUseCase, EntityAction restoreUseCase,
    const TestedApplicationRepositoryProtocol* applications, FileStorageServiceProtocol* storage,
    ClipboardService& clipboard, AppSignals* signals, WorkExecutor& executor, QObject* parent)
    : QObject(parent), repository_(repository), archiveUseCase_(std::move(archiveUseCase)),
      restoreUseCase_(std::move(restoreUseCase)), applicationRepository_(applications), storage_(storage),
      clipboard_(clipboard), executor_(executor) {
    // Without signals the model still works, but a finished sync no longer reloads the list.
    if (signals)
        syncObserver_ = poster_.relay(signals->teamSyncDidComplete,
                                      [this](int processed) { handleTeamSyncDidComplete(processed); });
}

TeamTestFileInfoListViewModel::~TeamTestFileInfoListViewModel() = default;

void TeamTestFileInfoListViewModel::setErrorMessage(std::optional<std::string> message) {
    if (errorMessage_ == message) return;
    errorMessage_ = std::move(message);
    Q_EMIT changed();
}

// Unlike the other setters this has no equality check, so passing the current value still reloads.
// The flag is applied by the repository query and not by filteredItems(), which is why a reload is
// needed.
void TeamTestFileInfoListViewModel::setShowArchived(bool value) {
    showArchived_ = value;
    loadItems();
}

void TeamTestFileInfoListViewModel::setSearchText(std::string text) {
    if (searchText_ == text) return;
    searchText_ = std::move(text);
    Q_EMIT changed();
}

void TeamTestFileInfoListViewModel::setSelectedApplicationIds(std::set<Uuid> ids) {
    if (selectedApplicationIds_ == ids) return;
    selectedApplicationIds_ = std::move(ids);
    Q_EMIT changed();
}

void TeamTestFileInfoListViewModel::setShowAddSheet(bool value) {
    if (showAddSheet_ == value) return;
    showAddSheet_ = value;
    Q_EMIT changed();
}

std::vector<TestFileInfo> TeamTestFileInfoListViewModel::filteredItems() const {
    // Trimming and folding happen once, before the loop: a search for "  Beta " becomes "beta" and
    // finds "MyBeta.zip". A search of blanks alone becomes empty and filters nothing.
    const auto query = text::foldCase(text::trimWhitespaceAndNewlines(searchText_));
    std::vector<TestFileInfo> shown;
    for (const auto& item : items_) {
        // Both filters must pass. With an application selected, a record that has no application
        // id is left out; with none selected, it stays.
        if (!selectedApplicationIds_.empty() &&
            (!item.applicationId || !selectedApplicationIds_.contains(*item.applicationId)))
            continue;
        // One matching field is enough, so "1.2" finds a record by its version "1.2.0" even when
        // the file name and build number don't contain it.
        if (!query.empty() && !containsIgnoringCase(item.fileName, query) &&
            !containsIgnoringCase(item.shortVersion, query) && !containsIgnoringCase(item.buildNumber, query))
            continue;
        shown.push_back(item);
    }
    return shown;
}

bool TeamTestFileInfoListViewModel::hasActiveFilters() const {
    return !selectedApplicationIds_.empty() || !text::trimWhitespaceAndNewlines(searchText_).empty();
}

// Loading is tested first so that a list still being read isn't reported as empty. With no items
// the result is empty even if a search is set; with three items and a search that matches none of
// them it is filteredEmpty.
TestFileListEmptyState TeamTestFileInfoListViewModel::emptyState() const {
    if (isLoading_) return TestFileListEmptyState::none;
    if (items_.empty()) return TestFileListEmptyState::empty;
    return filteredItems().empty() ? TestFileListEmptyState::filteredEmpty : TestFileListEmptyState::none;
}

void TeamTestFileInfoListViewModel::loadItems() {
    isLoading_ = true;
    // Starting a load drops the current error, so a failure path that wants its message kept must
    // not call loadItems() afterwards.
    errorMessage_.reset();
    Q_EMIT changed();
    struct Loaded {
        std::vector<TestFileInfo> items;
        std::vector<TestedApplication> applications;
    };
    // Read on the executor; only the newest request's answer is applied.
    backgroundCall(
        executor_, poster_, generations_, "loadItems",
        [records = &repository_, applicationRecords = applicationRepository_, archived = showArchived_,
         logger = logger_] {
            Loaded loaded;
            loaded.items = records->fetchAll(archived);
            if (applicationRecords) {
                // The applications are secondary: if they can't be read, the load still succeeds
                // with an empty application list. A failure to fetch the records is not caught
                // here and fails the whole load.
                try {
                    loaded.applications = applicationRecords->fetchAll(true);
                } catch (const std::exception& e) {
                    logger.warning("📋 loadItems — applications could not be read: " + std::string(e.what()));
                }
            }
            std::erase_if(loaded.applications, [](const TestedApplication& a) { return a.isHidden; });
            // Applications whose names compare equal keep the order in which the repository
            // returned them.
            std::stable_sort(loaded.applications.begin(), loaded.applications.end(), [](const auto& a, const auto& b) {
                return text::localizedStandardCompare(a.appName, b.appName) < 0;
            });
            return loaded;
        },
        [this, archived = showArchived_](Loaded loaded) {
            const auto previous = items_.size();
            items_ = std::move(loaded.items);
            applications_ = std::move(loaded.applications);
            logger_.debug("📋 loadItems — fetched " + std::to_string(items_.size()) + " (was " +
                          std::to_string(previous) + "), showArchived=" + (archived ? "true" : "false") +
                          ", apps=" + std::to_string(applications_.size()));
            isLoading_ = false;
            Q_EMIT changed();
        },
        [this](const WorkError& error) {
            // The items and applications of the last successful load stay in place, so the error
            // appears beside the old list. The loading flag has to be cleared here too, or
            // emptyState() would keep returning none.
            errorMessage_ = error.text();
            logger_.error("📋 loadItems — fetch failed, keeping previous " + std::to_string(items_.size()) +
                          " item(s): " + error.text());
            isLoading_ = false;
            Q_EMIT changed();
        });
}

// Reads directly in the caller, not on the executor. A failed read is only logged and yields
// nullopt, leaving errorMessage_ as it was.
std::optional<TestFileInfo> TeamTestFileInfoListViewModel::fetch(const Uuid& id) const {
    try {
        return repository_.fetch(id);
    } catch (const std::exception& e) {
        logger_.warning("fetch — record could not be read: " + std::string(e.what()));
        return std::nullopt;
    }
}

// Chooses by origin: a listed local record is deleted for good, while other records, and ids not
// in items_, go to the archive use case.
void TeamTestFileInfoListViewModel::archive(const Uuid& id) {
    const auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.id == id; });
    if (found != items_.end() && found->origin() == TestFileOrigin::local) {
        // Hands over a copy, so the record stays valid even if items_ is replaced while
        // deleteLocal() is working.
        deleteLocal(TestFileInfo(*found));
        return;
    }
    change(id, true);
}

void TeamTestFileInfoListViewModel::restore(const Uuid& id) { change(id, false); }

void TeamTestFileInfoListViewModel::change(const Uuid& id, bool archive) {
    const auto& useCase = archive ? archiveUseCase_ : restoreUseCase_;
    // An empty use case makes the action do nothing: no id is marked and no error is set.
    if (!useCase) return;
    // Marks the record as busy until the operation answers. Both callbacks below must erase the id
    // again, or it would stay marked.
    inFlightIds_.insert(id);
    Q_EMIT changed();
    backgroundCall(
        executor_, poster_, generations_, std::string(archive ? "archive " : "restore ") + id.toString(),
        [useCase, id](std::stop_token stop) { useCase(TeamOutboxEntityType::testFileInfo, id, stop); },
        [this, id] {
            // No signal is needed here, because loadItems() emits changed() as soon as it starts.
            inFlightIds_.erase(id);
            loadItems();
        },
        [this, id](const WorkError& error) {
            inFlightIds_.erase(id);
            // The list isn't reloaded on failure, since that would clear this message at once.
            errorMessage_ = error.text();
            Q_EMIT changed();
        });
}

void TeamTestFileInfoListViewModel::deleteLocal(const TestFileInfo& record) {
    // The record goes first: a record whose deletion failed must not name a copy that is gone.
    try {
        repository_.remove(record.id);
    } catch (const std::exception& e) {
        // Returning here leaves the stored file untouched and the record in the list, so the
        // deletion can be tried again.
        errorMessage_ = e.what();
        Q_EMIT changed();
        return;
    }
    const auto& path = record.localFilePath;
    // The path arrives by sync too, so only a stored name inside Files is ever removed.
    if (storage_ && path && !path->empty() && path->front() != '/') {
        try {
            storage_->deleteFile(*path);
        } catch (const std::exception& e) {
            // The record is already gone by now, so a file that can't be removed is only logged
            // and the list is still reloaded.
            logger_.warning("deleteLocal — stored file could not be removed: " + std::string(e.what()));
        }
    }
    logger_.info("deleteLocal — removed local file id=" + record.id.toString() + " name=" + record.fileName);
    loadItems();
}

void TeamTestFileInfoListViewModel::copyDownloadURL(const TestFileInfo& record) {
    // Without a download URL the clipboard keeps its present content.
    if (!record.downloadURL || record.downloadURL->empty()) return;
    clipboard_.copyText(*record.downloadURL);
    logger_.info("Copied download URL for " + record.fileName);
}

void TeamTestFileInfoListViewModel::handleTeamSyncDidComplete(int entitiesProcessed) {
    logger_.info("🔔 .teamSyncDidComplete received — entitiesProcessed=" + std::to_string(entitiesProcessed) +
                 ", reloading list");
    loadItems();
}

} // namespace kelvora::ui
