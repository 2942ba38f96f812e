#pragma once

#include <optional>
#include <string>

#include <QObject>

#include "support/Signal.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class CreateOrganizationUseCase;
}

namespace kelvora::ui {

// The team-creation form of a signed-in user without a team: the name typed so far, whether a
// creation runs, and the last error. One lives per signed-in user, so what was typed survives
// every redraw of the root.
class CreateTeamModel {
public:
    CreateTeamModel(CreateOrganizationUseCase* useCase, WorkExecutor& executor);

    const std::string& name() const { return name_; }
    void setName(std::string name);
    bool isCreating() const { return creating_; }
    const std::optional<std::string>& error() const { return error_; }
    // A name of more than blanks and no creation running.
    bool canCreate() const;
    // Creates the team; the refreshed session then carries the membership.
    void create();

    Signal<> changed;

private:
    CreateOrganizationUseCase* useCase_;
    WorkExecutor& executor_;
    QObject anchor_;
    UiPoster poster_{&anchor_};
    RequestGenerations generations_;
    std::string name_;
    bool creating_ = false;
    std::optional<std::string> error_;
};

} // namespace kelvora::ui
