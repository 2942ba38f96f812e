/*
 * Keeps the user's own presets and the team presets in two lists, and turns each create, edit,
 * archive, restore and copy into a call through the function table in Services. Those operations
 * run through backgroundCall; their success handlers reload the lists with loadItems, and their
 * failure handlers store the error text for the page. loadItems itself runs inline on its caller
 * and is the one place here where the lists are replaced. State changes are announced with
 * changed(), after the members have been set. An edit refused by the team's policy takes its own
 * path: it is held as a pending rescue, which can then be saved as a new preset.
 */
#include "ui/presets/TeamPresetListViewModel.h"

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "catalog/CopyPresetToTeamUseCase.h"
#include "catalog/ListScriptPresetsUseCase.h"
#include "catalog/RegisterScriptPresetUseCase.h"
#include "catalog/ScriptPresetArchiveUseCase.h"
#include "catalog/UpdateScriptPresetUseCase.h"
#include "config/AppSignals.h"
#include "support/Text.h"
#include "support/UserDefaults.h"
#include "team/TeamApiError.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

std::string presetFlag(bool value) { return value ? "true" : "false"; }

// An error that holds no TeamApiError gives null here and so counts as an ordinary failure.
bool isEditPolicyRefusal(const WorkError& error) {
    const auto* team = error.as<TeamApiError>();
    return team && team->kind() == TeamApiError::Case::teamPresetEditForbidden;
}

} // namespace

// The lambdas capture the use cases by reference, so these must outlive the returned table and
// every copy of its functions, including copies held by running background calls. copyToTeam alone
// receives the stop token; the other adapters drop it, so a stop request does not reach into a
// call that has begun.
TeamPresetListViewModel::UseCases TeamPresetListViewModel::UseCases::through(
    ListScriptPresetsUseCase& list, RegisterScriptPresetUseCase& registerPreset, UpdateScriptPresetUseCase& update,
    ScriptPresetArchiveUseCase<true>& archive, ScriptPresetArchiveUseCase<false>& restore,
    CopyPresetToTeamUseCase& copyToTeam) {
    UseCases u;
    u.list = [&list](bool includeArchived) { return list.execute(includeArchived); };
    u.registerPreset = [&registerPreset](const std::string& name, const std::string& description,
                                         const std::vector<PresetStep>& steps,
                                         std::stop_token) { return registerPreset.execute(name, description, steps); };
    u.update = [&update](const Uuid& id, const std::string& name, const std::string& description,
                         const std::vector<PresetStep>& steps, std::stop_token) {
        update.execute(id, name, description, steps);
    };
    u.archive = [&archive](const Uuid& id, std::stop_token) { archive.execute(id, std::nullopt); };
    u.restore = [&restore](const Uuid& id, std::stop_token) { restore.execute(id); };
    u.copyToTeam = [&copyToTeam](const Uuid& id, std::stop_token stop) { return copyToTeam.execute(id, std::move(stop)); };
    return u;
}

TeamPresetListViewModel::TeamPresetListViewModel(Services services, WorkExecutor& executor, QObject* parent)
    : QObject(parent), services_(std::move(services)), executor_(executor) {
    // The signals and the stored-presets source are both optional. Without them the model still
    // works, but reloads only on its own operations and on direct calls to loadItems.
    if (services_.signals)
        syncObserver_ = poster_.relay(services_.signals->teamSyncDidComplete,
                                      [this](int processed) { handleTeamSyncDidComplete(processed); });
    if (services_.presetsStored) storedObserver_ = poster_.relay(*services_.presetsStored, [this] { loadItems(); });
}

TeamPresetListViewModel::~TeamPresetListViewModel() { permissionStop_.request_stop(); }

// The counter is shared by all operations: with requests_ at 4, a create becomes "createMyPreset
// #5" and an archive after it "archive() #6". refreshPermissions uses a fixed kind instead,
// because there a newer request has to replace the older one.
std::string TeamPresetListViewModel::nextKind(const char* operation) {
    // Every request its own kind: each one's result and reply land, whatever runs beside it.
    return std::string(operation) + " #" + std::to_string(++requests_);
}

void TeamPresetListViewModel::clearErrorMessage() {
    if (!errorMessage_) return;
    errorMessage_.reset();
    Q_EMIT changed();
}

// Drops the held edit and its error together. A draft save already under way is not stopped; it
// works on its own copy of the rescue.
void TeamPresetListViewModel::dismissRescue() {
    if (!pendingRescue_ && !rescueErrorMessage_) return;
    pendingRescue_.reset();
    rescueErrorMessage_.reset();
    Q_EMIT changed();
}

void TeamPresetListViewModel::setShowArchived(bool value) {
    showArchived_ = value;
    loadItems();
}

// Fetches synchronously, so the new lists are in place when it returns. It also clears
// errorMessage_: a handler that wants its error shown must not call this after setting the text.
void TeamPresetListViewModel::loadItems() {
    isLoading_ = true;
    errorMessage_.reset();
    Q_EMIT changed();
    try {
        // With no list function the result is empty, which empties both lists without reporting an
        // error.
        auto fetched = services_.useCases.list ? services_.useCases.list(showArchived_) : std::vector<ScriptPreset>{};
        std::vector<ScriptPreset> mine;
        std::vector<ScriptPreset> team;
        for (auto& preset : fetched) {
            // The team scope is tested first, so a built-in preset with that scope lands in the
            // team list, while other built-ins go into neither. Five fetched presets, one of them
            // built-in, three own and one team, give my=3 and team=1.
            if (preset.sharingScope == SharingScope::team) team.push_back(preset);
            else if (!preset.isBuiltIn) mine.push_back(preset);
        }
        const auto previousMine = myPresets_.size();
        const auto previousTeam = teamPresets_.size();
        // Assigned only after fetching and sorting have succeeded, so an exception leaves the
        // previous lists on screen.
        myPresets_ = std::move(mine);
        teamPresets_ = std::move(team);
        logger_.info("📋 loadItems — fetched=" + std::to_string(fetched.size()) + ", my=" +
                     std::to_string(myPresets_.size()) + " (was " + std::to_string(previousMine) + "), team=" +
                     std::to_string(teamPresets_.size()) + " (was " + std::to_string(previousTeam) +
                     "), showArchived=" + presetFlag(showArchived_));
    } catch (const std::exception& e) {
        errorMessage_ = e.what();
        logger_.error("📋 loadItems — fetch failed, keeping previous my=" + std::to_string(myPresets_.size()) +
                      " team=" + std::to_string(teamPresets_.size()) + ": " + e.what());
    }
    isLoading_ = false;
    Q_EMIT changed();
}

// Works in two stages: user and ownership come at once from the auth state and are announced, then
// the edit policy follows from a background fetch. Until that answers, canEdit goes by the policy
// already held.
void TeamPresetListViewModel::refreshPermissions() {
    if (!services_.authState) return;
    const AuthState state = services_.authState();
    const std::optional<AuthSession> session =
        state.kind == AuthState::Kind::authenticated ? state.session : std::optional<AuthSession>{};
    currentUserID_ = session ? std::optional(session->user.id) : std::nullopt;
    const AuthMembership* team = nullptr;
    if (session)
        for (const auto& membership : session->memberships)
            if (membership.organizationType && text::uppercased(*membership.organizationType) == "BUSINESS") {
                // The first business membership wins, and one without a type is skipped. The
                // pointer refers into the local session, so it must not be captured by the
                // background call.
                team = &membership;
                break;
            }
    isOrgOwner_ = team && team->role && text::uppercased(*team->role) == "OWNER";
    Q_EMIT changed();

    const auto organization = team ? Uuid::parse(team->organizationId) : std::nullopt;
    if (!services_.fetchEditPolicy || !organization) return;
    // The old fetch must be cancelled before the stop source is replaced, since afterwards its
    // token could no longer be reached. A new source is needed because a stopped one cannot be
    // reset.
    cancelPermissionRefresh();
    permissionStop_ = std::stop_source();
    backgroundCall(
        executor_, poster_, generations_, "refreshPermissions",
        [fetch = services_.fetchEditPolicy, organization = *organization,
         own = permissionStop_.get_token()](std::stop_token modelGone) {
            // Joins two reasons to stop, a cancelled refresh and a vanished model, into the one
            // token that fetch accepts. The source is declared before the callbacks so that they
            // are destroyed first and cannot touch a dead object. If a token was stopped already,
            // its callback runs on construction.
            std::stop_source stop;
            const std::stop_callback leave(own, [&stop] { stop.request_stop(); });
            const std::stop_callback gone(modelGone, [&stop] { stop.request_stop(); });
            return fetch(organization, stop.get_token());
        },
        [this](const std::optional<std::string>& policy) {
            teamPresetEditPolicy_ = teamPresetEditPolicyFromServerValue(policy);
            logger_.info("🔐 refreshPermissions — userId=" + currentUserID_.value_or("nil") +
                         " isOrgOwner=" + presetFlag(isOrgOwner_) +
                         " policy=" + std::string(serverValue(teamPresetEditPolicy_)));
            Q_EMIT changed();
        },
        [this](const WorkError& error) { logger_.error("refreshPermissions — org fetch failed: " + error.text()); });
}

// The stop request asks the running fetch to end early; invalidating the kind covers a fetch that
// finishes anyway, whose reply must not overwrite newer state.
void TeamPresetListViewModel::cancelPermissionRefresh() {
    permissionStop_.request_stop();
    generations_.invalidate("refreshPermissions");
}

// Decides from local knowledge, so the server can still refuse an edit allowed here;
// updateMyPreset handles that case. Under a restrictive policy a non-owner may edit just their own
// team presets, and a missing id on either side means no.
bool TeamPresetListViewModel::canEdit(const ScriptPreset& preset) const {
    if (preset.sharingScope != SharingScope::team) return true;
    if (teamPresetEditPolicy_ == TeamPresetEditPolicy::everyone) return true;
    if (isOrgOwner_) return true;
    if (!currentUserID_ || !preset.ownerID) return false;
    // Ids are compared without regard to case, so "AB12" and "ab12" are the same user.
    return text::lowercased(*preset.ownerID) == text::lowercased(*currentUserID_);
}

void TeamPresetListViewModel::createMyPreset(const ScriptPreset& preset, PresetSaveReply reply) {
    if (!services_.useCases.registerPreset) return;
    backgroundCall(
        executor_, poster_, generations_, nextKind("createMyPreset"),
        [call = services_.useCases.registerPreset, preset](std::stop_token stop) {
            return call(preset.name, preset.presetDescription, preset.steps, stop);
        },
        [this, reply](ScriptPreset created) {
            // The reload comes before the reply, so whoever reacts to the reply finds the lists
            // already refreshed.
            loadItems();
            if (reply) reply(PresetSaveOutcome::saved(std::move(created)));
        },
        [this, reply](const WorkError& error) {
            errorMessage_ = error.text();
            logger_.error("createMyPreset() failed: " + error.text());
            Q_EMIT changed();
            if (reply) reply(PresetSaveOutcome::failed(error.text()));
        });
}

void TeamPresetListViewModel::updateMyPreset(const ScriptPreset& preset, PresetSaveReply reply) {
    if (!services_.useCases.update) return;
    backgroundCall(
        executor_, poster_, generations_, nextKind("updateMyPreset"),
        [call = services_.useCases.update, preset](std::stop_token stop) {
            call(preset.id, preset.name, preset.presetDescription, preset.steps, stop);
        },
        [this, reply, preset] {
            loadItems();
            if (reply) reply(PresetSaveOutcome::saved(preset));
        },
        [this, reply, preset](const WorkError& error) {
            if (isEditPolicyRefusal(error)) {
                // The fresh id tells this refusal from a later one for the same preset, which
                // saveRescueAsDraft relies on when it finishes.
                pendingRescue_ = PendingRescue{Uuid::generate(), preset.name, preset};
                logger_.info("updateMyPreset() — policy locked us out, surfacing rescue sheet for «" + preset.name + "»");
                Q_EMIT changed();
                // The edit lives on in the rescue, so the editor may close.
                if (reply) reply(PresetSaveOutcome::saved(preset));
                // Leaves before errorMessage_ is set, so the refusal appears as a rescue and not
                // also as a general error.
                return;
            }
            errorMessage_ = error.text();
            logger_.error("updateMyPreset() failed: " + error.text());
            Q_EMIT changed();
            if (reply) reply(PresetSaveOutcome::failed(error.text()));
        });
}

// Takes just the name, description and steps from the edit. Everything else, such as id, scope and
// owner, stays as stored, whatever the edited copy carries.
ScriptPreset TeamPresetListViewModel::mergedEdit(const ScriptPreset& stored, const ScriptPreset& edited) {
    ScriptPreset merged = stored;
    merged.name = edited.name;
    merged.presetDescription = edited.presetDescription;
    merged.steps = edited.steps;
    return merged;
}

void TeamPresetListViewModel::saveEdit(const ScriptPreset& stored, const ScriptPreset& edited, PresetSaveReply reply) {
    updateMyPreset(mergedEdit(stored, edited), std::move(reply));
}

void TeamPresetListViewModel::saveRescueAsDraft() {
    // The running flag keeps a second click from registering the draft twice.
    if (!pendingRescue_ || isRescuingAsDraft_ || !services_.useCases.registerPreset) return;
    isRescuingAsDraft_ = true;
    rescueErrorMessage_.reset();
    Q_EMIT changed();
    // A copy, because pendingRescue_ may be dismissed or replaced while the call runs.
    const auto rescue = *pendingRescue_;
    const auto name = rescue.editedPreset.name + " " + Texts::shared().lookup("preset.draftSuffix");
    backgroundCall(
        executor_, poster_, generations_, nextKind("saveRescueAsDraft"),
        [call = services_.useCases.registerPreset, rescue, name](std::stop_token stop) {
            call(name, rescue.editedPreset.presetDescription, rescue.editedPreset.steps, stop);
        },
        [this, rescue, name] {
            logger_.info("Save-as-draft rescue succeeded — cloned «" + rescue.originalName + "» as «" + name + "»");
            // A newer refusal that arrived meanwhile keeps its own sheet.
            if (pendingRescue_ && pendingRescue_->id == rescue.id) pendingRescue_.reset();
            loadItems();
            // loadItems has already emitted changed() with the flag still set, so the flag's own
            // change needs the emit below.
            isRescuingAsDraft_ = false;
            Q_EMIT changed();
        },
        [this](const WorkError& error) {
            // Kept apart from errorMessage_, and the pending rescue stays, so the save can be
            // tried again.
            rescueErrorMessage_ = error.text();
            logger_.error("Save-as-draft rescue failed: " + error.text());
            isRescuingAsDraft_ = false;
            Q_EMIT changed();
        });
}

void TeamPresetListViewModel::archive(const ScriptPreset& preset) { changeArchived(preset.id, true); }

void TeamPresetListViewModel::restore(const ScriptPreset& preset) { changeArchived(preset.id, false); }

void TeamPresetListViewModel::changeArchived(const Uuid& id, bool archive) {
    const auto& call = archive ? services_.useCases.archive : services_.useCases.restore;
    if (!call) return;
    // Points to a string literal, so the failure handler may keep the pointer after this method
    // returns.
    const char* operation = archive ? "archive()" : "restore()";
    backgroundCall(
        executor_, poster_, generations_, nextKind(operation), [call, id](std::stop_token stop) { call(id, stop); },
        [this] { loadItems(); },
        [this, operation](const WorkError& error) {
            errorMessage_ = error.text();
            logger_.error(std::string(operation) + " failed: " + error.text());
            Q_EMIT changed();
        });
}

void TeamPresetListViewModel::publishToTeam(const Uuid& id) {
    if (!services_.useCases.copyToTeam || isCopyingToTeam(id)) return;
    // Marked before the call starts and removed in both handlers. The guard is per preset, so
    // different presets can be copied at the same time.
    copying_.insert(id);
    Q_EMIT changed();
    backgroundCall(
        executor_, poster_, generations_, nextKind("publishToTeam"),
        [call = services_.useCases.copyToTeam, id](std::stop_token stop) { return call(id, stop); },
        [this, id](const Uuid& copy) {
            copying_.erase(id);
            // Recorded before the reload, so listeners to its changed() already get the new id
            // from teamCopyOf.
            rememberTeamCopy(id, copy);
            loadItems();
        },
        [this, id](const WorkError& error) {
            copying_.erase(id);
            errorMessage_ = error.text();
            logger_.error("publishToTeam() failed: " + error.text());
            Q_EMIT changed();
        });
}

// Reports the copy last recorded, without checking that it still exists in the team list. A
// missing entry or one of the wrong JSON type counts as no copy.
std::optional<Uuid> TeamPresetListViewModel::teamCopyOf(const Uuid& id) const {
    if (!services_.defaults) return std::nullopt;
    const auto copies = services_.defaults->value(teamCopiesKey);
    if (!copies || !copies->is_object()) return std::nullopt;
    const auto it = copies->find(id.toString());
    if (it == copies->end() || !it->is_string()) return std::nullopt;
    return Uuid::parse(it->get<std::string>());
}

// Stores one object that maps source id to copy id and writes it back whole. Copying the same
// preset again replaces its entry; a stored value that is not an object is replaced by an empty
// one first.
void TeamPresetListViewModel::rememberTeamCopy(const Uuid& id, const Uuid& copy) {
    if (!services_.defaults) return;
    auto copies = services_.defaults->value(teamCopiesKey).value_or(nlohmann::json::object());
    if (!copies.is_object()) copies = nlohmann::json::object();
    copies[id.toString()] = copy.toString();
    services_.defaults->setValue(teamCopiesKey, copies);
}

void TeamPresetListViewModel::handleTeamSyncDidComplete(int entitiesProcessed) {
    logger_.info("🔔 .teamSyncDidComplete received — entitiesProcessed=" + std::to_string(entitiesProcessed) +
                 ", reloading presets");
    // Reloads even when the count is 0, and before teamSyncCompleted, so its receivers see the
    // updated lists.
    loadItems();
    Q_EMIT teamSyncCompleted();
}

} // namespace kelvora::ui
