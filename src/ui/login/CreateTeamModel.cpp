#include "ui/login/CreateTeamModel.h"

#include "organization/CreateOrganizationUseCase.h"
#include "support/Text.h"

namespace kelvora::ui {

CreateTeamModel::CreateTeamModel(CreateOrganizationUseCase* useCase, WorkExecutor& executor)
    : useCase_(useCase), executor_(executor) {}

void CreateTeamModel::setName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    changed.emit();
}

bool CreateTeamModel::canCreate() const {
    return useCase_ && !creating_ && !text::trimWhitespaceAndNewlines(name_).empty();
}

void CreateTeamModel::create() {
    if (!canCreate()) return;
    creating_ = true;
    error_.reset();
    changed.emit();
    backgroundCall(
        executor_, poster_, generations_, "createTeam",
        [useCase = useCase_, name = text::trimWhitespaceAndNewlines(name_)](std::stop_token stop) {
            const auto result = useCase->execute(name, stop);
            if (!result.membershipListed) useCase->refreshMembership(result.organization.id);
        },
        [this] {
            creating_ = false;
            changed.emit();
        },
        [this](const WorkError& error) {
            creating_ = false;
            error_ = error.text();
            changed.emit();
        });
}

} // namespace kelvora::ui
