#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>

#include "domain/TeamOutboxEntityType.h"
#include "domain/TestedApplication.h"
#include "support/AppLogger.h"
#include "support/Scheduler.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/shared/TeamOwnerNames.h"
#include "ui/base/ModelTimer.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class AppSignals;
class TestedApplicationRepositoryProtocol;
} // namespace kelvora

namespace kelvora::ui {

// What the list shows instead of rows.
enum class ApplicationListEmptyState { none, empty, filteredEmpty };

// The organization's tested applications as their screen lists them: read from the store
// (the search debounced on the model's clock, the archived switch at once), archived and
// restored through the catalogue's use cases on the executor, owners named after the team's
// members, and reloaded after every team sync. Kept by the factory for the life of the
// process. UI thread only.
class TeamApplicationListViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds searchDebounce{300};
    // Archives or restores a team entity by kind and id. Blocking; throws its error.
    using EntityAction = std::function<void(TeamOutboxEntityType, const Uuid&, std::stop_token)>;

    // `loadMembers` empty: owners are never named. `signals` null: no reload after a sync.
    TeamApplicationListViewModel(const TestedApplicationRepositoryProtocol& repository, EntityAction archiveUseCase,
                                 EntityAction restoreUseCase, MemberLoader loadMembers, AppSignals* signals,
                                 WorkExecutor& executor, Scheduler& scheduler, QObject* parent = nullptr);
    ~TeamApplicationListViewModel() override;

    const std::vector<TestedApplication>& items() const { return items_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void clearErrorMessage();

    bool showArchived() const { return showArchived_; }
    // Every assignment reloads at once.
    void setShowArchived(bool value);
    const std::string& searchText() const { return searchText_; }
    // Every assignment restarts the debounced reload.
    void setSearchText(std::string text);
    // The debounced reload still to come, if any.
    bool hasPendingSearch() const { return searchTask_.pending(); }
    void cancelPendingSearch();

    bool showAddSheet() const { return showAddSheet_; }
    void setShowAddSheet(bool value);

    const std::optional<Uuid>& currentOrgID() const { return currentOrgID_; }
    void setCurrentOrgID(std::optional<Uuid> id) { currentOrgID_ = std::move(id); }
    const std::map<std::string, std::string>& memberNames() const { return memberNames_; }

    bool hasActiveSearch() const;
    ApplicationListEmptyState emptyState() const;

    // A synchronous read of the store.
    void loadItems();
    // Fills the member names on the executor; nothing without a loader or an organization.
    void loadMembersIfPossible();
    void archive(const Uuid& id);
    void restore(const Uuid& id);
    std::string ownerDisplayName(const TestedApplication& application) const;

    void handleTeamSyncDidComplete(int entitiesProcessed);

Q_SIGNALS:
    // Any published field changed.
    void changed();

private:
    void change(TeamOutboxEntityType kind, const Uuid& id, bool archive);

    const TestedApplicationRepositoryProtocol& repository_;
    EntityAction archiveUseCase_;
    EntityAction restoreUseCase_;
    MemberLoader loadMembers_;
    WorkExecutor& executor_;
    AppLogger logger_{"TeamApplicationListViewModel"};

    std::vector<TestedApplication> items_;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    bool showArchived_ = false;
    std::string searchText_;
    bool showAddSheet_ = false;
    std::map<std::string, std::string> memberNames_;
    std::optional<Uuid> currentOrgID_;

    UiPoster poster_{this};
    ModelTimer timer_;
    ScheduledWork searchTask_;
    unsigned long long searchGeneration_ = 0;
    RequestGenerations generations_;
    Connection syncObserver_;
};

} // namespace kelvora::ui
