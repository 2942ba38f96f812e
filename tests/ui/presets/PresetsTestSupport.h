/*
 * Supplies the preset tests with ready-made steps, presets and sign-in states, and with a bed that
 * plays the services behind the presets model. The model calls the functions returned by
 * `services`; these note the call, throw if the test asked for it, and otherwise work on the list
 * in `stored`. They capture the bed itself and read its fields at each call, so a test can change
 * the sign-in state, the policy or a failure after the model is built. For the same reason the bed
 * must stay in place and outlive the models that use it.
 */
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "auth/AuthModel.h"
#include "config/AppSignals.h"
#include "domain/script/ScriptPreset.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/TestUiContext.h"
#include "ui/base/WorkExecutor.h"
#include "ui/presets/TeamPresetListViewModel.h"

namespace kelvora::testing {

inline PresetStep presetStep(BrickType brick) {
    PresetStep step;
    step.id = Uuid::generate();
    step.brickType = brick;
    return step;
}

// A stored preset: local and the user's own unless changed.
inline ScriptPreset storedPreset(const std::string& name, const std::function<void(ScriptPreset&)>& change = nullptr) {
    ScriptPreset p;
    p.id = Uuid::generate();
    p.name = name;
    p.steps = {presetStep(BrickType::launchApp)};
    // A fixed time, 480,000 hours or 20,000 days after the default time point, so that comparisons
    // don't depend on when the test runs.
    p.createdAt = TimePoint{} + std::chrono::hours(480'000);
    p.version = 4;
    p.status = TestEntityStatus::ready;
    // Runs last, so `change` can override every default set above, the steps and the id included.
    // Without a `change` the function object is empty and is skipped.
    if (change) change(p);
    return p;
}

inline AuthState signedIn(const std::string& userId, std::vector<AuthMembership> memberships) {
    AuthSession session;
    session.accessToken = "token";
    session.user.id = userId;
    session.memberships = std::move(memberships);
    return AuthState::authenticated(std::move(session));
}

inline AuthMembership teamMembership(const std::string& organizationId, std::optional<std::string> role,
                                     std::optional<std::string> type = std::string("BUSINESS")) {
    // The initialiser puts the type before the role, while the parameters take the role first.
    // Both are optional strings, so a swap would still compile.
    return {organizationId, std::move(type), std::move(role)};
}

// The presets model over an in-memory list of stored presets (store order, newest first) and
// use cases that record their calls; each can be made to throw. Work runs on `executor`
// (inline unless a test holds it).
struct PresetListBed {
    // One recorded call of the update use case, with the arguments as the model passed them.
    struct Update {
        Uuid id;
        std::string name;
        std::string description;
        std::vector<PresetStep> steps;
    };

    TestUiContext desk;
    AppSignals signals;
    Signal<> presetsStored;
    std::vector<ScriptPreset> stored;
    bool failList = false;
    std::vector<std::vector<std::string>> registered; // name, description
    std::vector<Update> updates;
    std::vector<Uuid> archived;
    std::vector<Uuid> restored;
    std::vector<Uuid> copies;
    // These hooks are empty by default, which means success. A set hook is called after the
    // request is recorded and before `stored` changes, so a failed call is on record but has no
    // effect on the list.
    std::function<void()> registerThrows;
    std::function<void()> updateThrows;
    std::function<void()> archiveThrows;
    std::function<void()> copyThrows;
    AuthState auth = AuthState::signedOut();
    std::vector<Uuid> policyRequests;
    std::optional<std::string> policy;
    std::optional<std::string> policyError;

    ui::TeamPresetListViewModel::Services services() {
        ui::TeamPresetListViewModel::Services s;
        s.useCases.list = [this](bool includeArchived) {
            // Read at each call, so a test can let one load succeed, the next one fail and a later
            // one succeed again.
            if (failList) throw std::runtime_error("The store could not be read.");
            std::vector<ScriptPreset> out;
            for (const auto& p : stored)
                if (includeArchived || !p.isArchived) out.push_back(p);
            return out;
        };
        s.useCases.registerPreset = [this](const std::string& name, const std::string& description,
                                           const std::vector<PresetStep>& steps, std::stop_token) {
            // Keeps the name and description alone; the steps go into the preset created below.
            registered.push_back({name, description});
            if (registerThrows) registerThrows();
            auto created = storedPreset(name, [&](ScriptPreset& p) {
                p.presetDescription = description;
                p.steps = steps;
                p.status = TestEntityStatus::draft;
                p.version = 0;
            });
            // Put in front because the list is ordered newest first.
            stored.insert(stored.begin(), created);
            return created;
        };
        s.useCases.update = [this](const Uuid& id, const std::string& name, const std::string& description,
                                   const std::vector<PresetStep>& steps,
                                   std::stop_token) {
            // Records the edit but leaves `stored` as it is, so a reload after an update still
            // returns the old preset.
            updates.push_back({id, name, description, steps});
            if (updateThrows) updateThrows();
        };
        s.useCases.archive = [this](const Uuid& id, std::stop_token) {
            archived.push_back(id);
            if (archiveThrows) archiveThrows();
            for (auto& p : stored)
                if (p.id == id) p.isArchived = true;
        };
        s.useCases.restore = [this](const Uuid& id, std::stop_token) {
            restored.push_back(id);
            for (auto& p : stored)
                if (p.id == id) p.isArchived = false;
        };
        s.useCases.copyToTeam = [this](const Uuid& id, std::stop_token) {
            copies.push_back(id);
            if (copyThrows) copyThrows();
            // The copy has a fixed name and doesn't look up the source, so any id can be copied,
            // even one that is not in `stored`.
            auto copy = storedPreset("Team copy", [](ScriptPreset& p) { p.sharingScope = SharingScope::team; });
            stored.insert(stored.begin(), copy);
            return copy.id;
        };
        s.authState = [this] { return auth; };
        s.fetchEditPolicy = [this](const Uuid& organization, std::stop_token) {
            policyRequests.push_back(organization);
            // A set error wins over a set policy; the request has been recorded by then.
            if (policyError) throw std::runtime_error(*policyError);
            return policy;
        };
        // These are pointers into the bed. Models built from the same bed therefore share the
        // signals and the defaults, and what one stores in the defaults another can find.
        s.signals = &signals;
        s.presetsStored = &presetsStored;
        s.defaults = &desk.defaults;
        return s;
    }

    std::vector<std::string> names(const std::vector<ScriptPreset>& list) const {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(p.name);
        return out;
    }
};

// The bed with its model on the inline executor.
struct PresetListFixture : PresetListBed {
    // Being in the derived struct, the model is built after the bed's members and destroyed before
    // them, which its captured services rely on.
    ui::TeamPresetListViewModel model{services(), desk.executor};
};

} // namespace kelvora::testing
