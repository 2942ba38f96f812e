#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QString>

#include "organization/OrganizationRecords.h"
#include "support/AppLogger.h"
#include "support/RawEnum.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class AppSignals;
}

namespace kelvora::ui {

// The status filter of the suite and plan lists.
enum class TeamListFilter { all, drafts, ready };

// "all", "drafts", "ready"; any other text gives none.
std::optional<TeamListFilter> teamListFilterFromRaw(std::string_view raw);
std::string_view toRaw(TeamListFilter filter);
// Keeps the enumerations' shared toRaw reachable beside this one.
using kelvora::toRaw;
// The localized title (keys filter.all, filter.drafts, filter.ready).
QString teamListFilterTitle(TeamListFilter filter);

// What differs between the suite list and the plan list.
template <class Item>
struct TeamListKind;

// A list of the organization's catalogue items of one kind (suites or plans): loaded
// synchronously from the store, narrowed by status, with the members' display names for the
// owners, archived and restored through the catalog use cases, reloaded after every team sync.
// UI thread only; the use cases and the member listing run on the executor.
template <class Item>
class TeamListModel {
public:
    // Blocking use cases; each throws its error.
    using ItemAction = std::function<void(const Uuid&, std::stop_token)>;
    using LoadMembers = std::function<std::vector<OrganizationMemberResponse>(const Uuid&, std::stop_token)>;

    struct Dependencies {
        std::function<std::vector<Item>(bool includeArchived)> fetchAll;
        ItemAction archive;
        ItemAction restore;
        LoadMembers loadMembers{}; // optional: owners show their id prefix
        AppSignals& signals;
        WorkExecutor& executor;
    };

    explicit TeamListModel(Dependencies deps);
    virtual ~TeamListModel();
    TeamListModel(const TeamListModel&) = delete;
    TeamListModel& operator=(const TeamListModel&) = delete;

    const std::vector<Item>& items() const { return items_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<std::string> message);
    bool showArchived() const { return showArchived_; }
    // Every assignment reloads, of the same value too.
    void setShowArchived(bool value);
    TeamListFilter filter() const { return filter_; }
    void setFilter(TeamListFilter filter);
    bool showAddSheet() const { return showAddSheet_; }
    void setShowAddSheet(bool value);
    const std::map<std::string, std::string>& memberNames() const { return memberNames_; }
    const std::optional<Uuid>& currentOrgID() const { return currentOrgID_; }
    void setCurrentOrgID(std::optional<Uuid> id) { currentOrgID_ = std::move(id); }
    const std::optional<std::string>& currentUserID() const { return currentUserID_; }
    void setCurrentUserID(std::optional<std::string> id) { currentUserID_ = std::move(id); }

    // Reads the store now.
    void loadItems();
    void loadMembersIfPossible();
    // The items that pass the status filter, in their stored order.
    std::vector<Item> statusFiltered() const;
    std::string ownerDisplayName(const Item& item) const;
    // The owner's name for the detail window: none when only the id's prefix is known.
    std::optional<std::string> detailOwnerName(const Item& item) const;
    bool isOwnedByCurrentUser(const Item& item) const;
    void archive(const Uuid& id);
    void restore(const Uuid& id);
    void handleTeamSyncDidComplete(int entitiesProcessed);

    // Any observable value changed.
    Signal<> changed;

protected:
    // After a successful load, before `changed` (the suites read their applications here).
    virtual void afterLoad() {}
    // The number in the load's DEBUG line, and what follows it.
    virtual std::string loadedSuffix() const { return {}; }
    void notify() { changed.emit(); }

    AppLogger logger_;

private:
    void runItemAction(const Uuid& id, bool archiving);

    Dependencies deps_;
    std::vector<Item> items_;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    bool showArchived_ = false;
    TeamListFilter filter_ = TeamListFilter::all;
    bool showAddSheet_ = false;
    std::map<std::string, std::string> memberNames_;
    std::optional<Uuid> currentOrgID_;
    std::optional<std::string> currentUserID_;
    QObject anchor_;
    RequestGenerations generations_;
    UiPoster poster_{&anchor_};
    Connection syncConnection_;
};

} // namespace kelvora::ui
