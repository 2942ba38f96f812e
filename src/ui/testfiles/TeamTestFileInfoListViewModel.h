#pragma once

#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>

#include "domain/TeamOutboxEntityType.h"
#include "domain/TestFileInfo.h"
#include "domain/TestedApplication.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class AppSignals;
class FileStorageServiceProtocol;
class TestFileInfoRepositoryProtocol;
class TestedApplicationRepositoryProtocol;
} // namespace kelvora

namespace kelvora::ui {

class ClipboardService;

// What the test files list shows instead of rows.
enum class TestFileListEmptyState { none, empty, filteredEmpty };

// The organization's test file records as their screen lists them: read from the store with
// the applications of the filter chips, filtered by application and search, archived and
// restored through the catalogue's use cases on the executor, local-only records deleted with
// their stored copy, and reloaded after every team sync. Kept by the factory for the life of
// the process. UI thread only.
class TeamTestFileInfoListViewModel : public QObject {
    Q_OBJECT

public:
    // Archives or restores a team entity by kind and id. Blocking; throws its error.
    using EntityAction = std::function<void(TeamOutboxEntityType, const Uuid&, std::stop_token)>;

    // `applications` null: no chips. `storage` null: local copies are never removed.
    // `signals` null: no reload after a sync.
    TeamTestFileInfoListViewModel(TestFileInfoRepositoryProtocol& repository, EntityAction archiveUseCase,
                                  EntityAction restoreUseCase, const TestedApplicationRepositoryProtocol* applications,
                                  FileStorageServiceProtocol* storage, ClipboardService& clipboard,
                                  AppSignals* signals, WorkExecutor& executor, QObject* parent = nullptr);
    ~TeamTestFileInfoListViewModel() override;

    const std::vector<TestFileInfo>& items() const { return items_; }
    const std::vector<TestedApplication>& applications() const { return applications_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<std::string> message);

    bool showArchived() const { return showArchived_; }
    // Every assignment reloads, the same value too.
    void setShowArchived(bool value);
    const std::string& searchText() const { return searchText_; }
    void setSearchText(std::string text);
    const std::set<Uuid>& selectedApplicationIds() const { return selectedApplicationIds_; }
    void setSelectedApplicationIds(std::set<Uuid> ids);
    bool showAddSheet() const { return showAddSheet_; }
    void setShowAddSheet(bool value);
    const std::set<Uuid>& inFlightIds() const { return inFlightIds_; }

    std::vector<TestFileInfo> filteredItems() const;
    bool hasActiveFilters() const;
    TestFileListEmptyState emptyState() const;

    // Reads the store on the executor; `isLoading` until the newest request has answered.
    void loadItems();
    // One record as stored now; nothing when it is gone or the store cannot be read.
    std::optional<TestFileInfo> fetch(const Uuid& id) const;
    // A local-only record is deleted instead.
    void archive(const Uuid& id);
    void restore(const Uuid& id);
    // Deletes the record, then its stored copy; a copy outside the storage folder stays.
    void deleteLocal(const TestFileInfo& record);
    void copyDownloadURL(const TestFileInfo& record);

    void handleTeamSyncDidComplete(int entitiesProcessed);

Q_SIGNALS:
    // Any published field changed.
    void changed();

private:
    void change(const Uuid& id, bool archive);

    TestFileInfoRepositoryProtocol& repository_;
    EntityAction archiveUseCase_;
    EntityAction restoreUseCase_;
    const TestedApplicationRepositoryProtocol* applicationRepository_;
    FileStorageServiceProtocol* storage_;
    ClipboardService& clipboard_;
    WorkExecutor& executor_;
    AppLogger logger_{"TeamTestFileInfoListViewModel"};

    std::vector<TestFileInfo> items_;
    std::vector<TestedApplication> applications_;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    bool showArchived_ = false;
    std::string searchText_;
    std::set<Uuid> selectedApplicationIds_;
    bool showAddSheet_ = false;
    std::set<Uuid> inFlightIds_;

    UiPoster poster_{this};
    RequestGenerations generations_;
    Connection syncObserver_;
};

} // namespace kelvora::ui
