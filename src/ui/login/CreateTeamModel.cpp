/*
 * Holds the rules of the team-creation form and runs its two background calls. create() takes the
 * trimmed name and, when the new team is not yet in the session, remembers its id;
 * retrySessionRefresh() then works from that id alone. canCreate() is the gate for creation, and
 * changed is emitted after the flags are set, so listeners read a consistent model.
 */
#include "ui/login/CreateTeamModel.h"

#include "support/Text.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

namespace {

// Counted in user-perceived characters, not bytes: an accented letter or a joined emoji counts as
// one.
constexpr std::size_t kLongestTeamName = 255;

} // namespace

// Fills only the two calls the use case can serve; the other members stay empty for the caller to
// set. The pointer is captured, so the use case must outlive these functions.
CreateTeamModel::Services CreateTeamModel::Services::of(CreateOrganizationUseCase* useCase) {
    Services s;
    if (!useCase) return s;
    s.create = [useCase](const std::string& name, std::stop_token stop) { return useCase->execute(name, stop); };
    s.refreshMembership = [useCase](const Uuid& id) { return useCase->refreshMembership(id); };
    return s;
}

CreateTeamModel::CreateTeamModel(Services services, WorkExecutor& executor)
    : s_(std::move(services)), executor_(executor) {}

void CreateTeamModel::setName(std::string name) {
    if (name == name_) return;
    name_ = std::move(name);
    changed.emit();
}

bool CreateTeamModel::canCreate() const {
    if (!s_.create || creating_ || createdOrganization_) return false;
    // Outer whitespace does not count: "  QA  " has length 2, and a name of blanks has length 0
    // and is refused.
    const auto count = text::graphemeCount(text::trimWhitespaceAndNewlines(name_));
    return count > 0 && count <= kLongestTeamName;
}

void CreateTeamModel::create() {
    if (!canCreate()) return;
    // Edits made while the request runs do not change what is created.
    auto name = text::trimWhitespaceAndNewlines(name_);
    // Set before the signal, so a redraw already finds canCreate() false and a second press cannot
    // start another request.
    creating_ = true;
    error_.reset();
    changed.emit();
    backgroundCall(
        executor_, poster_, generations_, "createTeam",
        [create = s_.create, name](std::stop_token stop) { return create(name, stop); },
        [this, name](CreateOrganizationUseCase::Result result) {
            logger_.info("Team '" + name + "' created successfully");
            if (s_.onTeamCreated) s_.onTeamCreated(name);
            // The form stays busy until the root shows the main content.
            if (!result.membershipListed) createdOrganization_ = result.organization.id;
            changed.emit();
        },
        [this](const WorkError& error) {
            logger_.error("Failed to create team: " + error.text());
            error_ = error.text();
            // Only a failure frees the form again; the typed name is kept for another attempt.
            creating_ = false;
            changed.emit();
        });
}

std::string CreateTeamModel::sessionRefreshNotice() {
    return localized("Your team was created, but your session could not be refreshed.").toStdString();
}

void CreateTeamModel::retrySessionRefresh() {
    // Needs a created team whose membership is still unlisted, and lets one refresh run at a time.
    if (!createdOrganization_ || refreshing_ || !s_.refreshMembership) return;
    refreshing_ = true;
    changed.emit();
    backgroundCall(
        executor_, poster_, generations_, "refreshMembership",
        [refresh = s_.refreshMembership, id = *createdOrganization_](std::stop_token) { return refresh(id); },
        [this](bool listed) {
            refreshing_ = false;
            // When the team is still not listed the id stays, and with it the notice and its
            // button. When it is listed the notice goes, but creating_ remains true, so no second
            // team can be created.
            if (listed) createdOrganization_.reset();
            changed.emit();
        },
        [this](const WorkError& error) {
            logger_.error("Session refresh after team creation failed: " + error.text());
            refreshing_ = false;
            changed.emit();
        });
}

std::optional<std::string> CreateTeamModel::accessRevokedMessage() const {
    if (!s_.accessRevoked || !s_.accessRevoked()) return std::nullopt;
    // The name is optional twice over: the service may be empty, or it may know none. Either way
    // the text without a name is used.
    const auto name = s_.lastKnownTeamName ? s_.lastKnownTeamName() : std::nullopt;
    if (name)
        return localized("You no longer have access to the team «%@». Create a new team or ask its owner for an "
                         "invitation.",
                         std::vector<RunTextArg>{*name})
            .toStdString();
    return localized("You no longer have access to your team. Create a new team or ask its owner for an invitation.")
        .toStdString();
}

} // namespace kelvora::ui
