/*
 * Keeps the list's state in step with the store: the archived switch, a debounced search, a
 * finished team sync and a successful archive or restore all end in loadItems(), which reads the
 * repository on the calling thread and replaces the rows. Member loading, archiving and restoring
 * can be slow, so they go through backgroundCall() to the executor, and their callbacks update the
 * fields here. Listeners get no details from changed(); they read the getters again.
 */
#include "ui/applications/TeamApplicationListViewModel.h"

#include <exception>
#include <utility>

#include "config/AppSignals.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/Text.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

std::string flag(bool value) { return value ? "true" : "false"; }

} // namespace

TeamApplicationListViewModel::TeamApplicationListViewModel(const TestedApplicationRepositoryProtocol& repository,
                                                           EntityAction archiveUseCase, EntityAction restoreUseCase,
                                                           MemberLoader loadMembers, AppSignals* signals,
                                                           WorkExecutor& executor, Scheduler& scheduler, QObject* parent)
    : QObject(parent), repository_(repository), archiveUseCase_(std::move(archiveUseCase)),
      restoreUseCase_(std::move(restoreUseCase)), loadMembers_(std::move(loadMembers)), executor_(executor),
      timer_(this, scheduler) {
    if (signals)
        syncObserver_ = poster_.relay(signals->teamSyncDidComplete,
                                      [this](int processed) { handleTeamSyncDidComplete(processed); });
}

TeamApplicationListViewModel::~TeamApplicationListViewModel() = default;

void TeamApplicationListViewModel::clearErrorMessage() {
    // With no error showing, nothing is emitted, so listeners are spared a needless redraw.
    if (!errorMessage_) return;
    errorMessage_.reset();
    Q_EMIT changed();
}

void TeamApplicationListViewModel::setShowArchived(bool value) {
    showArchived_ = value;
    // A debounced search still waiting is not cancelled here, so its reload follows this one. Both
    // read the search text as it stands when they run.
    loadItems();
}

void TeamApplicationListViewModel::setSearchText(std::string text) {
    // Compared before the move, because afterwards the old text is gone.
    const bool differs = text != searchText_;
    searchText_ = std::move(text);
    cancelPendingSearch();
    // Taken after cancelPendingSearch() has raised the counter; a number read before it would
    // never match and the reload would be skipped. For example, with the counter at 4, this call
    // raises it to 5 and captures 5. Another keystroke within 300 ms raises it to 6, and the first
    // callback finds 5 != 6 and does nothing.
    const auto generation = searchGeneration_;
    searchTask_ = timer_.after(searchDebounce, [this, generation] {
        // A reload already handed to this thread when the search was cancelled stays undone.
        if (generation == searchGeneration_) loadItems();
    });
    // Assigning the same text again restarts the timer but changes nothing on screen, so it stays
    // silent.
    if (differs) Q_EMIT changed();
}

void TeamApplicationListViewModel::cancelPendingSearch() {
    ++searchGeneration_;
    searchTask_.cancel();
    searchTask_ = {};
}

void TeamApplicationListViewModel::setShowAddSheet(bool value) {
    // Writing the current value back, for instance from a changed() handler, ends here instead of
    // starting another round of signals.
    if (showAddSheet_ == value) return;
    showAddSheet_ = value;
    Q_EMIT changed();
}

bool TeamApplicationListViewModel::hasActiveSearch() const {
    // Trimmed the same way as in loadItems(), so a text of blanks counts as no search in both
    // places.
    return !text::trimWhitespaceAndNewlines(searchText_).empty();
}

ApplicationListEmptyState TeamApplicationListViewModel::emptyState() const {
    // Rows win over any hint, so a failed reload that kept its rows still shows them. The search
    // text is read live: on an empty list, typing turns empty into filteredEmpty before the
    // debounced reload has run.
    if (isLoading_ || !items_.empty()) return ApplicationListEmptyState::none;
    return hasActiveSearch() ? ApplicationListEmptyState::filteredEmpty : ApplicationListEmptyState::empty;
}

void TeamApplicationListViewModel::loadItems() {
    isLoading_ = true;
    // Each reload drops the earlier message, including one left by a failed archive or restore.
    errorMessage_.reset();
    // Emitted before the read, so that directly connected listeners see the loading state while
    // the old rows are still in place.
    Q_EMIT changed();
    const auto query = text::trimWhitespaceAndNewlines(searchText_);
    try {
        // Fetched into a local first: if the repository throws, items_ has not been touched and
        // the previous rows survive.
        auto fetched = query.empty() ? repository_.fetchAll(showArchived_) : repository_.search(query, showArchived_);
        const auto previous = items_.size();
        items_ = std::move(fetched);
        logger_.info("📋 loadItems — fetched=" + std::to_string(items_.size()) + ", shown=" +
                     std::to_string(items_.size()) + " (was " + std::to_string(previous) + "), search=\"" + query +
                     "\", showArchived=" + flag(showArchived_));
    } catch (const std::exception& e) {
        errorMessage_ = e.what();
        logger_.error("📋 loadItems — fetch failed, keeping previous " + std::to_string(items_.size()) +
                      " items: " + e.what());
    }
    isLoading_ = false;
    Q_EMIT changed();
}

void TeamApplicationListViewModel::loadMembersIfPossible() {
    if (!loadMembers_ || !currentOrgID_) return;
    // The loader and the organization id are copied into the task, because it runs on the executor
    // while the UI thread may assign another organization.
    backgroundCall(
        executor_, poster_, generations_, "loadMembers",
        [load = loadMembers_, organization = *currentOrgID_](std::stop_token stop) {
            return memberNamesById(load(organization, stop));
        },
        [this](std::map<std::string, std::string> names) {
            // Replaces the whole map, so a member missing from the new answer loses the cached
            // name.
            memberNames_ = std::move(names);
            logger_.debug("🔄 loadMembersIfPossible() — cached " + std::to_string(memberNames_.size()) +
                          " display name(s)");
            Q_EMIT changed();
        },
        [this](const WorkError& error) {
            // Only logged: names cached earlier stay, and owners without one fall back to the
            // start of their id.
            logger_.warning("⚠️ loadMembersIfPossible() failed (non-fatal): " + error.text());
        });
}

void TeamApplicationListViewModel::archive(const Uuid& id) { change(TeamOutboxEntityType::testedApplication, id, true); }

void TeamApplicationListViewModel::restore(const Uuid& id) { change(TeamOutboxEntityType::testedApplication, id, false); }

void TeamApplicationListViewModel::change(TeamOutboxEntityType kind, const Uuid& id, bool archive) {
    const auto& useCase = archive ? archiveUseCase_ : restoreUseCase_;
    // Without a use case the request is dropped silently, with no message and no signal.
    if (!useCase) return;
    // One kind per application, so two applications changed at once both land.
    backgroundCall(
        executor_, poster_, generations_, std::string(archive ? "archive " : "restore ") + id.toString(),
        [useCase, kind, id](std::stop_token stop) { useCase(kind, id, stop); }, [this] { loadItems(); },
        [this, id, archive](const WorkError& error) {
            errorMessage_ = error.text();
            logger_.error(std::string(archive ? "Failed to archive application " : "Failed to restore application ") +
                          id.toString() + ": " + error.text());
            Q_EMIT changed();
        });
}

std::string TeamApplicationListViewModel::ownerDisplayName(const TestedApplication& application) const {
    // The ui:: prefix is needed because this method's own name hides the free function.
    return ui::ownerDisplayName(application.ownerID, memberNames_, Texts::shared().lookup("testCases.unknown_author"));
}

void TeamApplicationListViewModel::handleTeamSyncDidComplete(int entitiesProcessed) {
    logger_.info("🔔 .teamSyncDidComplete received — entitiesProcessed=" + std::to_string(entitiesProcessed) +
                 ", reloading list");
    loadItems();
}

} // namespace kelvora::ui
