#pragma once

#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>

#include "auth/AuthModel.h"
#include "domain/TeamPresetEditPolicy.h"
#include "domain/script/ScriptPreset.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/scripteditor/TestScriptEditorModel.h"

namespace kelvora {
class AppSignals;
class CopyPresetToTeamUseCase;
class ListScriptPresetsUseCase;
class RegisterScriptPresetUseCase;
class UpdateScriptPresetUseCase;
class UserDefaults;
template <bool archive>
class ScriptPresetArchiveUseCase;
} // namespace kelvora

namespace kelvora::ui {

// The presets screen's model: the user's own presets and the team's, who may edit which team
// preset under the organization's policy, and the catalogue changes through the preset use
// cases (blocking ones on the executor). An edit the backend refuses by that policy becomes a
// pending rescue that the user may keep as a draft copy of their own. Kept by the factory for
// the life of the process; reloads after every team sync. UI thread only.
class TeamPresetListViewModel : public QObject {
    Q_OBJECT

public:
    // An update refused by the edit policy, waiting for the user's decision. `id` is fresh for
    // each refusal, so each one presents its own sheet.
    struct PendingRescue {
        Uuid id;
        std::string originalName;
        ScriptPreset editedPreset;
        friend bool operator==(const PendingRescue&, const PendingRescue&) = default;
    };

    // The preset use cases, blocking and throwing their errors. `list` reads the store at once.
    struct UseCases {
        std::function<std::vector<ScriptPreset>(bool includeArchived)> list;
        std::function<ScriptPreset(const std::string& name, const std::string& description,
                                   const std::vector<PresetStep>& steps, std::stop_token)>
            registerPreset;
        std::function<void(const Uuid& id, const std::string& name, const std::string& description,
                           const std::vector<PresetStep>& steps, std::stop_token)>
            update;
        std::function<void(const Uuid& id, std::stop_token)> archive;
        std::function<void(const Uuid& id, std::stop_token)> restore;
        // The id of the team copy.
        std::function<Uuid(const Uuid& id, std::stop_token)> copyToTeam;

        static UseCases through(ListScriptPresetsUseCase& list, RegisterScriptPresetUseCase& registerPreset,
                                UpdateScriptPresetUseCase& update, ScriptPresetArchiveUseCase<true>& archive,
                                ScriptPresetArchiveUseCase<false>& restore, CopyPresetToTeamUseCase& copyToTeam);
    };

    struct Services {
        UseCases useCases;
        // The sign-in state as the permission refresh reads it; empty: no coordinator, and the
        // refresh changes nothing.
        std::function<AuthState()> authState;
        // The organization's preset edit policy text as its record holds it. Blocking, throws;
        // empty: no organization client, so no request.
        std::function<std::optional<std::string>(const Uuid& organizationId, std::stop_token)> fetchEditPolicy;
        // Null: no reload after a team sync.
        AppSignals* signals = nullptr;
        // Told when presets were stored elsewhere (the script editor's store); null: not followed.
        Signal<>* presetsStored = nullptr;
        // Where the team copy made of each own preset is remembered; null: nothing remembered.
        UserDefaults* defaults = nullptr;
    };

    // The user-defaults entry: own preset id → id of its latest team copy (upper-case texts).
    static constexpr const char* teamCopiesKey = "presetTeamCopies";

    TeamPresetListViewModel(Services services, WorkExecutor& executor, QObject* parent = nullptr);
    ~TeamPresetListViewModel() override;

    const std::vector<ScriptPreset>& myPresets() const { return myPresets_; }
    const std::vector<ScriptPreset>& teamPresets() const { return teamPresets_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void clearErrorMessage();

    const std::optional<PendingRescue>& pendingRescue() const { return pendingRescue_; }
    bool isRescuingAsDraft() const { return isRescuingAsDraft_; }
    const std::optional<std::string>& rescueErrorMessage() const { return rescueErrorMessage_; }
    // Drops the rescue and its error (the sheet's dismiss).
    void dismissRescue();

    bool showArchived() const { return showArchived_; }
    // Every assignment reloads, the same value included.
    void setShowArchived(bool value);

    TeamPresetEditPolicy teamPresetEditPolicy() const { return teamPresetEditPolicy_; }
    const std::optional<std::string>& currentUserID() const { return currentUserID_; }
    bool isOrgOwner() const { return isOrgOwner_; }

    // Refills both lists from the store at once.
    void loadItems();
    // The user and owner flag at once from the sign-in state, then the policy of the team
    // organization on the executor.
    void refreshPermissions();
    // A policy fetch still running is dropped (the screen went away).
    void cancelPermissionRefresh();
    // May the user edit, archive or restore this preset.
    bool canEdit(const ScriptPreset& preset) const;

    // `reply`, when given, hears how the save went (the preset editor closes on success).
    void createMyPreset(const ScriptPreset& preset, PresetSaveReply reply = {});
    void updateMyPreset(const ScriptPreset& preset, PresetSaveReply reply = {});
    // The preset editor's result for a stored preset: its name, description and steps over
    // the stored value (the editor builds a fresh local draft), then the update.
    void saveEdit(const ScriptPreset& stored, const ScriptPreset& edited, PresetSaveReply reply = {});
    static ScriptPreset mergedEdit(const ScriptPreset& stored, const ScriptPreset& edited);

    void saveRescueAsDraft();
    void archive(const ScriptPreset& preset);
    void restore(const ScriptPreset& preset);

    // Asks the backend for a team copy of an own preset. A request for a preset whose copy is
    // still being made does nothing.
    void publishToTeam(const Uuid& id);
    bool isCopyingToTeam(const Uuid& id) const { return copying_.count(id) > 0; }
    // The team copy made earlier of this own preset, if one is remembered.
    std::optional<Uuid> teamCopyOf(const Uuid& id) const;

    void handleTeamSyncDidComplete(int entitiesProcessed);

Q_SIGNALS:
    // Any published field changed.
    void changed();
    // A team sync cycle completed (after the reload it started).
    void teamSyncCompleted();

private:
    std::string nextKind(const char* operation);
    void changeArchived(const Uuid& id, bool archive);
    void rememberTeamCopy(const Uuid& id, const Uuid& copy);

    Services services_;
    WorkExecutor& executor_;
    AppLogger logger_{"TeamPresetListViewModel"};

    std::vector<ScriptPreset> myPresets_;
    std::vector<ScriptPreset> teamPresets_;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    std::optional<PendingRescue> pendingRescue_;
    bool isRescuingAsDraft_ = false;
    std::optional<std::string> rescueErrorMessage_;
    bool showArchived_ = false;
    TeamPresetEditPolicy teamPresetEditPolicy_ = TeamPresetEditPolicy::everyone;
    std::optional<std::string> currentUserID_;
    bool isOrgOwner_ = false;
    std::set<Uuid> copying_;

    UiPoster poster_{this};
    RequestGenerations generations_;
    unsigned long long requests_ = 0;
    std::stop_source permissionStop_;
    Connection syncObserver_;
    Connection storedObserver_;
};

} // namespace kelvora::ui
