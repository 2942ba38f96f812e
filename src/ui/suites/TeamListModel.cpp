#include "ui/suites/TeamListModel.h"

#include <algorithm>

#include "config/AppSignals.h"
#include "domain/TestPlan.h"
#include "domain/TestSuite.h"
#include "ui/base/Texts.h"
#include "ui/shared/TeamOwnerNames.h"

namespace kelvora::ui {

template <>
struct TeamListKind<TestSuite> {
    static constexpr const char* category = "TeamTestSuiteListViewModel";
    static constexpr const char* noun = "suite";
};

template <>
struct TeamListKind<TestPlan> {
    static constexpr const char* category = "TeamTestPlanListViewModel";
    static constexpr const char* noun = "plan";
};

std::optional<TeamListFilter> teamListFilterFromRaw(std::string_view raw) {
    if (raw == "all") return TeamListFilter::all;
    if (raw == "drafts") return TeamListFilter::drafts;
    if (raw == "ready") return TeamListFilter::ready;
    return std::nullopt;
}

std::string_view toRaw(TeamListFilter filter) {
    switch (filter) {
    case TeamListFilter::all: return "all";
    case TeamListFilter::drafts: return "drafts";
    case TeamListFilter::ready: return "ready";
    }
    return "all";
}

QString teamListFilterTitle(TeamListFilter filter) {
    switch (filter) {
    case TeamListFilter::all: return localized("filter.all");
    case TeamListFilter::drafts: return localized("filter.drafts");
    case TeamListFilter::ready: return localized("filter.ready");
    }
    return {};
}

template <class Item>
TeamListModel<Item>::TeamListModel(Dependencies deps)
    : logger_(TeamListKind<Item>::category), deps_(std::move(deps)) {
    logger_.info(std::string("🏗️ ") + TeamListKind<Item>::category + " initialized");
    syncConnection_ =
        poster_.relay(deps_.signals.teamSyncDidComplete, [this](int count) { handleTeamSyncDidComplete(count); });
}

template <class Item>
TeamListModel<Item>::~TeamListModel() = default;

template <class Item>
void TeamListModel<Item>::setErrorMessage(std::optional<std::string> message) {
    if (message == errorMessage_) return;
    errorMessage_ = std::move(message);
    notify();
}

template <class Item>
void TeamListModel<Item>::setShowArchived(bool value) {
    const bool changedValue = value != showArchived_;
    showArchived_ = value;
    if (changedValue) notify();
    loadItems();
}

template <class Item>
void TeamListModel<Item>::setFilter(TeamListFilter filter) {
    if (filter == filter_) return;
    filter_ = filter;
    notify();
}

template <class Item>
void TeamListModel<Item>::setShowAddSheet(bool value) {
    if (value == showAddSheet_) return;
    showAddSheet_ = value;
    notify();
}

template <class Item>
void TeamListModel<Item>::loadItems() {
    const std::string noun = TeamListKind<Item>::noun;
    logger_.debug(std::string("🔄 loadItems() — showArchived=") + (showArchived_ ? "true" : "false"));
    isLoading_ = true;
    errorMessage_.reset();
    notify();
    const auto previous = items_.size();
    try {
        items_ = deps_.fetchAll(showArchived_);
        afterLoad();
        logger_.debug("🔄 loadItems() — loaded " + std::to_string(items_.size()) + " " + noun + "(s) (was " +
                      std::to_string(previous) + ")" + loadedSuffix());
    } catch (const std::exception& e) {
        errorMessage_ = e.what();
        logger_.error("❌ loadItems() failed, keeping previous " + std::to_string(previous) + " " + noun +
                      "(s): " + e.what());
    }
    isLoading_ = false;
    notify();
}

template <class Item>
void TeamListModel<Item>::loadMembersIfPossible() {
    if (!deps_.loadMembers || !currentOrgID_) return;
    backgroundCall(
        deps_.executor, poster_, generations_, "loadMembers",
        [load = deps_.loadMembers, org = *currentOrgID_](std::stop_token stop) { return load(org, stop); },
        [this](std::vector<OrganizationMemberResponse> members) {
            memberNames_ = memberDisplayNames(members);
            logger_.debug("🔄 loadMembersIfPossible() — cached " + std::to_string(memberNames_.size()) +
                          " display name(s)");
            notify();
        },
        [this](const WorkError& error) {
            logger_.warning("⚠️ loadMembersIfPossible() failed (non-fatal): " + error.text());
        });
}

template <class Item>
std::vector<Item> TeamListModel<Item>::statusFiltered() const {
    std::vector<Item> kept;
    for (const auto& item : items_) {
        if (filter_ == TeamListFilter::drafts && item.status != TestEntityStatus::draft) continue;
        if (filter_ == TeamListFilter::ready && item.status != TestEntityStatus::ready) continue;
        kept.push_back(item);
    }
    return kept;
}

template <class Item>
std::string TeamListModel<Item>::ownerDisplayName(const Item& item) const {
    return ui::ownerDisplayName(item.ownerID, memberNames_);
}

template <class Item>
std::optional<std::string> TeamListModel<Item>::detailOwnerName(const Item& item) const {
    if (ownerNameIsIdPrefix(item.ownerID, memberNames_)) return std::nullopt;
    return ownerDisplayName(item);
}

template <class Item>
bool TeamListModel<Item>::isOwnedByCurrentUser(const Item& item) const {
    return isOwnedBy(currentUserID_, item.ownerID);
}

template <class Item>
void TeamListModel<Item>::archive(const Uuid& id) {
    runItemAction(id, true);
}

template <class Item>
void TeamListModel<Item>::restore(const Uuid& id) {
    runItemAction(id, false);
}

template <class Item>
void TeamListModel<Item>::runItemAction(const Uuid& id, bool archiving) {
    logger_.info(std::string(archiving ? "🙈 archive() — id=" : "👁️ restore() — id=") + id.toString());
    setErrorMessage(std::nullopt);
    // Each call runs on its own: two archives of one id are two calls.
    static unsigned long long serial = 0;
    backgroundCall(
        deps_.executor, poster_, generations_, (archiving ? "archive." : "restore.") + std::to_string(++serial),
        [action = archiving ? deps_.archive : deps_.restore, id](std::stop_token stop) {
            if (action) action(id, stop);
        },
        [this] { loadItems(); },
        [this, archiving](const WorkError& error) {
            setErrorMessage(error.text());
            logger_.error(std::string(archiving ? "❌ archive() failed: " : "❌ restore() failed: ") + error.text());
        });
}

template <class Item>
void TeamListModel<Item>::handleTeamSyncDidComplete(int entitiesProcessed) {
    logger_.info("🔔 .teamSyncDidComplete received — entitiesProcessed=" + std::to_string(entitiesProcessed) +
                 ", reloading " + TeamListKind<Item>::noun + "s");
    loadItems();
}

template class TeamListModel<TestSuite>;
template class TeamListModel<TestPlan>;

} // namespace kelvora::ui
