#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include <QObject>

#include "organization/CreateOrganizationUseCase.h"
#include "support/AppLogger.h"
#include "support/Signal.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

// The team-creation form of a signed-in user without a team: the name typed so far, whether a
// creation runs, and the last error. One lives per signed-in user, so what was typed survives
// every redraw of the root.
class CreateTeamModel {
public:
    // What the form needs around it; every member may be empty.
    struct Services {
        // Creates the team (blocking); whether the refreshed session lists it is in the answer.
        std::function<CreateOrganizationUseCase::Result(const std::string& name, std::stop_token)> create = {};
        // Refreshes the session once more (blocking); true when it lists the team.
        std::function<bool(const Uuid& organizationId)> refreshMembership = {};
        std::function<bool()> accessRevoked = {};
        std::function<std::optional<std::string>()> lastKnownTeamName = {};
        std::function<void(const std::string& name)> onTeamCreated = {};

        // The services of the shared use case.
        static Services of(CreateOrganizationUseCase* useCase);
    };

    CreateTeamModel(Services services, WorkExecutor& executor);

    const std::string& name() const { return name_; }
    void setName(std::string name);
    // True from the start of a creation until it fails; a success keeps it until the root
    // shows the main content.
    bool isCreating() const { return creating_; }
    const std::optional<std::string>& error() const { return error_; }
    // A trimmed name of 1 to 255 user-perceived characters, no creation running.
    bool canCreate() const;
    // Creates the team; the refreshed session then carries the membership.
    void create();

    // The team exists but the session did not list it: the notice and its Try again.
    bool needsSessionRefresh() const { return createdOrganization_.has_value(); }
    bool isRefreshing() const { return refreshing_; }
    static std::string sessionRefreshNotice();
    // Refreshes the session again; never posts a second creation.
    void retrySessionRefresh();

    // The notice for a user whose former team is gone, or none.
    std::optional<std::string> accessRevokedMessage() const;

    Signal<> changed;

private:
    Services s_;
    WorkExecutor& executor_;
    AppLogger logger_{"CreateTeamViewModel"};
    QObject anchor_;
    UiPoster poster_{&anchor_};
    RequestGenerations generations_;
    std::string name_;
    bool creating_ = false;
    bool refreshing_ = false;
    std::optional<std::string> error_;
    std::optional<Uuid> createdOrganization_;
};

} // namespace kelvora::ui
