#include "ui/organization/OrganizationSettingsViewModel.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "auth/AuthCoordinator.h"
#include "config/AppSettings.h"
#include "config/AppSignals.h"
#include "domain/LocalCalendar.h"
#include "organization/InviteMembersUseCase.h"
#include "organization/OrganizationApiClient.h"
#include "organization/ResendInvitationUseCase.h"
#include "support/Text.h"
#include "ui/base/DesktopServices.h"
#include "ui/base/Formatting.h"
#include "ui/base/Texts.h"
#include "ui/team/TeamFormatting.h"

namespace kelvora::ui {

namespace {

constexpr std::size_t kLongestOrganizationName = 255;

std::string uiText(std::string_view key, const std::vector<RunTextArg>& args = {}) {
    return localized(key, args).toStdString();
}

bool isOwnerRole(const std::optional<std::string>& role) { return role && text::uppercased(*role) == "OWNER"; }

bool isActive(const OrganizationMemberResponse& member) { return text::uppercased(member.status) == "ACTIVE"; }

std::string policyServerValue(TeamPresetEditPolicy policy) { return std::string(serverValue(policy)); }

} // namespace

// What a request's work gave, and whether a newer request of its kind began meanwhile.
template <class T>
struct OrganizationSettingsViewModel::Answer {
    std::optional<T> value;
    std::optional<WorkError> error;
    bool current = true;
};

OrganizationSettingsViewModel::Services OrganizationSettingsViewModel::Services::of(
    OrganizationApiClient* api, AuthCoordinator* auth, InviteMembersUseCase* invite, ResendInvitationUseCase* resend,
    AppSettings* settings, AppSignals* signals) {
    Services s;
    if (auth) {
        s.authState = [auth] { return auth->state(); };
        s.authStateChanged = &auth->stateChanged();
        s.forceSessionRefresh = [auth] { auth->silentRefresh(true); };
    }
    if (settings) s.lastAuthProvider = [settings] { return settings->lastAuthProvider.get(); };
    if (api) {
        s.getOrganization = [api](const Uuid& id, std::stop_token stop) { return api->getOrganization(id, stop); };
        s.getMembers = [api](const Uuid& id, std::stop_token stop) { return api->getMembers(id, stop); };
        s.myPendingInvitations = [api](std::stop_token stop) { return api->myPendingInvitations(stop); };
        s.renameOrganization = [api](const Uuid& id, const std::string& name, std::stop_token stop) {
            return api->renameOrganization(id, name, stop);
        };
        s.updateSettings = [api](const Uuid& id, TeamPresetEditPolicy policy, std::stop_token stop) {
            return api->updateSettings(id, policy, stop);
        };
        s.removeMember = [api](const Uuid& org, const Uuid& member, std::stop_token stop) {
            api->removeMember(org, member, stop);
        };
        s.cancelInvitation = [api](const Uuid& org, const Uuid& invitation, std::stop_token stop) {
            api->cancelInvitation(org, invitation, stop);
        };
    }
    if (invite)
        s.inviteMembers = [invite](const Uuid& org, const std::vector<std::string>& entries, std::stop_token stop) {
            return invite->execute(org, entries, stop);
        };
    if (resend)
        s.resendInvitation = [resend](const Uuid& org, const Uuid& invitation, std::stop_token stop) {
            return resend->execute(org, invitation, stop);
        };
    if (signals) s.didBecomeActive = &signals->didBecomeActive;
    return s;
}

OrganizationSettingsViewModel::OrganizationSettingsViewModel(Services services, WorkExecutor& executor,
                                                             Scheduler& scheduler, ClipboardService& clipboard,
                                                             QObject* parent)
    : QObject(parent), s_(std::move(services)), executor_(executor), clipboard_(clipboard), timer_(this, scheduler) {
    if (s_.authStateChanged) authConnection_ = poster_.relay(*s_.authStateChanged, [this](const AuthState&) { notify(); });
}

OrganizationSettingsViewModel::~OrganizationSettingsViewModel() { refreshLoop_.cancel(); }

// --- plumbing ---

template <class Work, class Done>
void OrganizationSettingsViewModel::request(const std::string& kind, Work work, Done done) {
    using Result = std::decay_t<decltype(work(std::declval<std::stop_token>()))>;
    const auto generation = generations_.begin(kind);
    executor_.submit(kind, [this, target = poster_.handle(), stop = poster_.stopToken(), kind, generation,
                            work = std::move(work), done = std::move(done)]() mutable {
        Answer<Result> answer;
        try {
            answer.value = work(stop);
        } catch (...) {
            if (stop.stop_requested()) return; // the model is gone
            answer.error = WorkError(std::current_exception());
        }
        // Posting through the handle is dropped once the model is gone, so `this` is alive here.
        target.post([this, kind, generation, done = std::move(done), answer = std::move(answer)]() mutable {
            answer.current = generations_.isCurrent(kind, generation);
            done(std::move(answer));
        });
    });
}

template <class T>
void OrganizationSettingsViewModel::assign(T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    notify();
}

void OrganizationSettingsViewModel::notify() { Q_EMIT changed(); }

void OrganizationSettingsViewModel::startConfirmationReset(bool OrganizationSettingsViewModel::*flag) {
    // Each confirmation clears its flag on its own; a newer one does not extend an older one.
    timer_.after(confirmationLifetime, [this, flag] { assign(this->*flag, false); });
}

void OrganizationSettingsViewModel::setErrorMessage(std::optional<std::string> m) { assign(errorMessage_, std::move(m)); }
void OrganizationSettingsViewModel::setEditingName(bool editing) { assign(isEditingName_, editing); }
void OrganizationSettingsViewModel::setEditingNameText(std::string name) { assign(editingName_, std::move(name)); }
void OrganizationSettingsViewModel::setMemberToRemove(std::optional<OrganizationMemberResponse> m) {
    assign(memberToRemove_, std::move(m));
}
void OrganizationSettingsViewModel::setShowRemoveConfirmation(bool show) { assign(showRemoveConfirmation_, show); }
void OrganizationSettingsViewModel::setShowLeaveConfirmation(bool show) { assign(showLeaveConfirmation_, show); }
void OrganizationSettingsViewModel::setShowInviteSheet(bool show) { assign(showInviteSheet_, show); }
void OrganizationSettingsViewModel::setInviteEmailsInput(std::string input) { assign(inviteEmailsInput_, std::move(input)); }
void OrganizationSettingsViewModel::setInviteErrorMessage(std::optional<std::string> m) {
    assign(inviteErrorMessage_, std::move(m));
}
void OrganizationSettingsViewModel::setResendErrorMessage(std::optional<std::string> m) {
    assign(resendErrorMessage_, std::move(m));
}
void OrganizationSettingsViewModel::setInvitationToRevoke(std::optional<OrganizationInvitation> invitation) {
    assign(invitationToRevoke_, std::move(invitation));
}
void OrganizationSettingsViewModel::setShowRevokeConfirmation(bool show) { assign(showRevokeConfirmation_, show); }
void OrganizationSettingsViewModel::setRevokeErrorMessage(std::optional<std::string> m) {
    assign(revokeErrorMessage_, std::move(m));
}

void OrganizationSettingsViewModel::setHighlightMembers(bool highlight) {
    if (highlight == highlightMembers_) return;
    highlightMembers_ = highlight;
    notify();
    if (highlight) timer_.after(highlightLifetime, [this] { assign(highlightMembers_, false); });
}

// --- derived values ---

std::optional<AuthSession> OrganizationSettingsViewModel::signedInSession() const {
    if (!s_.authState) return std::nullopt;
    auto state = s_.authState();
    if (state.kind != AuthState::Kind::authenticated || !state.session) return std::nullopt;
    return std::move(state.session);
}

std::optional<Uuid> OrganizationSettingsViewModel::currentOrganizationId() const {
    const auto session = signedInSession();
    if (!session) return std::nullopt;
    for (const auto& m : session->memberships) {
        if (!m.organizationType || text::uppercased(*m.organizationType) != "BUSINESS") continue;
        // The first team decides, even when its id does not read.
        return Uuid::parse(m.organizationId);
    }
    return std::nullopt;
}

std::optional<std::string> OrganizationSettingsViewModel::currentRole() const {
    if (!organization_) return std::nullopt;
    const auto session = signedInSession();
    if (!session) return std::nullopt;
    const auto id = organization_->id.toLowerString();
    for (const auto& m : session->memberships)
        if (text::lowercased(m.organizationId) == id) return m.role;
    return std::nullopt;
}

std::optional<std::string> OrganizationSettingsViewModel::currentUserId() const {
    const auto session = signedInSession();
    if (!session) return std::nullopt;
    return session->user.id;
}

bool OrganizationSettingsViewModel::isOwner() const { return isOwnerRole(currentRole()); }

std::string OrganizationSettingsViewModel::roleDisplayName(const std::string& role) {
    const auto upper = text::uppercased(role);
    if (upper == "OWNER") return uiText("Owner");
    if (upper == "BILLING_ADMIN") return uiText("Billing Admin");
    if (upper == "MEMBER") return uiText("Member");
    return role;
}

std::string OrganizationSettingsViewModel::currentRoleDisplayName() const {
    const auto role = currentRole();
    return role ? roleDisplayName(*role) : uiText("Unknown");
}

std::string OrganizationSettingsViewModel::createdDateText() const {
    if (!organization_) return "\u2014";
    const auto created = parseInternetDateTime(organization_->createdAt);
    if (!created) return organization_->createdAt;
    return formatDate(*created, DateStyle::longStyle, false).toStdString();
}

std::vector<OrganizationMemberResponse> OrganizationSettingsViewModel::activeMembers() const {
    std::vector<OrganizationMemberResponse> out;
    std::copy_if(members_.begin(), members_.end(), std::back_inserter(out), isActive);
    return out;
}

bool OrganizationSettingsViewModel::isCurrentUser(const OrganizationMemberResponse& member) const {
    const auto user = currentUserId();
    return user && text::lowercased(*user) == member.userId.toLowerString();
}

std::optional<OrganizationMemberResponse> OrganizationSettingsViewModel::currentMember() const {
    const auto user = currentUserId();
    if (!user) return std::nullopt;
    for (const auto& m : members_)
        if (m.userId.toLowerString() == text::lowercased(*user)) return m;
    return std::nullopt;
}

std::optional<OrganizationMemberResponse> OrganizationSettingsViewModel::ownerMember() const {
    for (const auto& m : members_)
        if (isActive(m) && isOwnerRole(m.role)) return m;
    return std::nullopt;
}

std::optional<OrganizationMemberResponse> OrganizationSettingsViewModel::memberForUserId(const std::string& userId) const {
    for (const auto& m : members_)
        if (isActive(m) && m.userId.toLowerString() == text::lowercased(userId)) return m;
    return std::nullopt;
}

std::optional<std::string> OrganizationSettingsViewModel::memberDisplayName(const OrganizationMemberResponse& m) const {
    if (m.displayName) return m.displayName;
    if (!isCurrentUser(m)) return std::nullopt;
    const auto session = signedInSession();
    return session ? session->user.displayName : std::nullopt;
}

std::optional<std::string> OrganizationSettingsViewModel::memberEmail(const OrganizationMemberResponse& m) const {
    if (m.email) return m.email;
    if (!isCurrentUser(m)) return std::nullopt;
    const auto session = signedInSession();
    return session ? session->user.email : std::nullopt;
}

std::optional<std::string> OrganizationSettingsViewModel::memberProviderLabel(const OrganizationMemberResponse& m) const {
    if (m.authProvider) {
        const auto provider = text::lowercased(*m.authProvider);
        if (provider == "google") return uiText("via %@", std::vector<RunTextArg>{std::string("Google")});
        if (provider == "apple") return uiText("via %@", std::vector<RunTextArg>{std::string("Apple")});
        return std::nullopt;
    }
    if (!isCurrentUser(m) || !s_.lastAuthProvider) return std::nullopt;
    const auto last = s_.lastAuthProvider();
    if (!last) return std::nullopt;
    return uiText("via %@", {std::string(*last == AuthProviderKind::apple ? "Apple" : "Google")});
}

bool OrganizationSettingsViewModel::canLeaveTeam() const {
    const auto own = currentMember();
    if (!own) return false;
    if (!isOwnerRole(own->role)) return true;
    return std::any_of(members_.begin(), members_.end(), [&](const OrganizationMemberResponse& m) {
        return m.id != own->id && isOwnerRole(m.role) && isActive(m);
    });
}

std::string OrganizationSettingsViewModel::joinedText(const std::string& joinedAt, TimePoint now) {
    const auto joined = parseInternetDateTime(joinedAt);
    if (!joined) return joinedAt;
    // An instant ahead of now (clock skew) or within the last second reads as now.
    const auto shown = *joined - now > -std::chrono::seconds(1) ? now : *joined;
    return formatRelativeShortUnits(shown, now).toStdString();
}

std::string OrganizationSettingsViewModel::joinedText(const std::string& joinedAt) const {
    return joinedText(joinedAt, timer_.clock().now());
}

std::string OrganizationSettingsViewModel::expiryText(const OrganizationInvitation& invitation, TimePoint now) {
    if (invitation.isExpired(now)) return uiText("Expired");
    const auto days = invitation.daysUntilExpiry(now, LocalCalendar());
    if (days < 1) return uiText("Expires today");
    return uiText("Expires in %lld day(s)", {static_cast<long long>(days)});
}

std::string OrganizationSettingsViewModel::expiryText(const OrganizationInvitation& invitation) const {
    return expiryText(invitation, timer_.clock().now());
}

std::string OrganizationSettingsViewModel::incomingInvitationDateText(const MyPendingInvitationResponse& invitation) {
    const auto expires = parseInternetDateTime(invitation.expiresAt);
    if (!expires) return "\u2014";
    return formatDate(*expires, DateStyle::medium, false).toStdString();
}

std::string OrganizationSettingsViewModel::shortUserId(const OrganizationMemberResponse& member) {
    return member.userId.toString().substr(0, 12);
}

// --- loading ---

void OrganizationSettingsViewModel::applyOrganization(OrganizationResponse organization) {
    organization_ = std::move(organization);
    notify();
    if (s_.onOrganizationResolved) s_.onOrganizationResolved(organization_->name);
    // A policy save in flight owns the radio group until it ends.
    if (!isSavingPolicy_)
        assign(teamPresetEditPolicy_, teamPresetEditPolicyFromServerValue(organization_->teamPresetEditPolicy));
}

void OrganizationSettingsViewModel::loadOrganization(std::function<void()> then) {
    const auto id = currentOrganizationId();
    if (!id || !s_.getOrganization) {
        setErrorMessage(uiText("No organization found in your account."));
        if (then) then();
        return;
    }
    assign(isLoading_, true);
    setErrorMessage(std::nullopt);
    request(
        "organization", [get = s_.getOrganization, id = *id](std::stop_token stop) { return get(id, stop); },
        [this, then = std::move(then)](Answer<OrganizationResponse> answer) {
            // A newer load owns the flag and the outcome.
            if (answer.current) {
                if (answer.value) {
                    applyOrganization(std::move(*answer.value));
                    logger_.info("Organization loaded: " + organization_->name +
                                 " policy=" + policyServerValue(teamPresetEditPolicy_));
                } else {
                    setErrorMessage(answer.error->text());
                    logger_.error("Failed to load organization: " + answer.error->text());
                }
                assign(isLoading_, false);
            }
            if (then) then();
        });
}

void OrganizationSettingsViewModel::loadMembers(std::function<void()> then) {
    const auto id = currentOrganizationId();
    if (!id || !s_.getMembers) {
        if (then) then();
        return;
    }
    assign(isLoadingMembers_, true);
    assign(membersErrorMessage_, std::optional<std::string>());
    request(
        "members", [get = s_.getMembers, id = *id](std::stop_token stop) { return get(id, stop); },
        [this, then = std::move(then)](Answer<OrganizationMembersListResponse> answer) {
            if (answer.current) {
                if (answer.value) {
                    members_ = std::move(answer.value->members);
                    pendingInvitations_ = std::move(answer.value->pendingInvitations);
                    notify();
                    logger_.info("Loaded " + std::to_string(members_.size()) + " members, " +
                                 std::to_string(pendingInvitations_.size()) + " pending invitations");
                } else {
                    assign(membersErrorMessage_, std::optional<std::string>(answer.error->text()));
                    logger_.error("Failed to load members: " + answer.error->text());
                }
                assign(isLoadingMembers_, false);
            }
            if (then) then();
        });
}

void OrganizationSettingsViewModel::loadIncomingInvitations(std::function<void()> then) {
    if (!s_.myPendingInvitations) {
        if (then) then();
        return;
    }
    request(
        "incoming", [get = s_.myPendingInvitations](std::stop_token stop) { return get(stop); },
        [this, then = std::move(then)](Answer<std::vector<MyPendingInvitationResponse>> answer) {
            if (answer.current) {
                if (answer.value) {
                    incomingInvitations_ = std::move(*answer.value);
                    notify();
                } else {
                    logger_.error("Failed to load incoming invitations: " + answer.error->text());
                }
            }
            if (then) then();
        });
}

void OrganizationSettingsViewModel::refreshAll(std::function<void()> then) {
    const auto refreshOrganization = [this, then = std::move(then)] {
        const auto id = currentOrganizationId();
        // A load in flight brings the same answer; the refresh leaves it the flag and the outcome.
        if (!id || !s_.getOrganization || isLoading_) {
            if (then) then();
            return;
        }
        request(
            "organization", [get = s_.getOrganization, id = *id](std::stop_token stop) { return get(id, stop); },
            [this, then](Answer<OrganizationResponse> answer) {
                if (answer.current && answer.value) applyOrganization(std::move(*answer.value));
                if (then) then();
            });
    };
    const auto id = currentOrganizationId();
    if (!id || !s_.getMembers || isLoadingMembers_) {
        refreshOrganization();
        return;
    }
    request(
        "members", [get = s_.getMembers, id = *id](std::stop_token stop) { return get(id, stop); },
        [this, refreshOrganization](Answer<OrganizationMembersListResponse> answer) {
            if (answer.current && answer.value) {
                members_ = std::move(answer.value->members);
                pendingInvitations_ = std::move(answer.value->pendingInvitations);
                notify();
            }
            refreshOrganization();
        });
}

void OrganizationSettingsViewModel::setShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    const auto generation = ++showGeneration_;
    refreshLoop_.cancel();
    activationConnection_ = {};
    if (!shown) return;
    // The sequence ends where the page was hidden meanwhile.
    const auto stillShown = [this, generation] { return shown_ && showGeneration_ == generation; };
    loadOrganization([this, stillShown] {
        if (!stillShown()) return;
        loadMembers([this, stillShown] {
            if (!stillShown()) return;
            loadIncomingInvitations([this, stillShown] {
                if (!stillShown()) return;
                refreshLoop_ = timer_.every(refreshInterval, [this] { refreshAll(); });
            });
        });
    });
    if (s_.didBecomeActive) activationConnection_ = poster_.relay(*s_.didBecomeActive, [this] { refreshAll(); });
}

// --- invitations sent ---

void OrganizationSettingsViewModel::sendInvitations() {
    const auto id = currentOrganizationId();
    if (!id) {
        setInviteErrorMessage(uiText("No organization found in your account."));
        return;
    }
    if (isInviting_ || !s_.inviteMembers) return;
    const auto entries = InviteMembersUseCase::parseEmails(inviteEmailsInput_);
    assign(isInviting_, true);
    setInviteErrorMessage(std::nullopt);
    assign(inviteSuccessMessage_, std::optional<std::string>());
    request(
        "invite#" + std::to_string(++actionCounter_),
        [invite = s_.inviteMembers, id = *id, entries](std::stop_token stop) { return invite(id, entries, stop); },
        [this, id = *id](Answer<InvitationBatchResponse> answer) {
            if (answer.value) {
                std::unordered_set<std::string> addresses;
                for (const auto& i : answer.value->invitations) addresses.insert(text::lowercased(i.email));
                std::erase_if(pendingInvitations_, [&](const OrganizationInvitation& i) {
                    return addresses.count(text::lowercased(i.email)) > 0;
                });
                notify();
                pendingInvitations_.insert(pendingInvitations_.end(), answer.value->invitations.begin(),
                                           answer.value->invitations.end());
                notify();
                logger_.info("Invited " + std::to_string(answer.value->acceptedCount) + " member(s) to org " +
                             id.toString());
                assign(inviteSuccessMessage_, std::optional<std::string>(uiText(
                                                  "Invited %lld member(s).",
                                                  {static_cast<long long>(answer.value->acceptedCount)})));
                setInviteEmailsInput({});
                setShowInviteSheet(false);
            } else if (answer.error->as<InviteValidationError>()) {
                setInviteErrorMessage(answer.error->text());
            } else {
                setInviteErrorMessage(answer.error->text());
                logger_.error("Invite failed: " + answer.error->text());
            }
            assign(isInviting_, false);
        });
}

// --- organization info ---

void OrganizationSettingsViewModel::beginEditingName() {
    if (!isOwner() || !organization_) return;
    setEditingNameText(organization_->name);
    setEditingName(true);
    assign(saveSucceeded_, false);
}

void OrganizationSettingsViewModel::saveOrganizationName() {
    // Return in the name field while a save runs would send the same name again.
    if (isSaving_) return;
    const auto name = text::trimWhitespaceAndNewlines(editingName_);
    if (name.empty()) {
        setErrorMessage(uiText("Organization name cannot be empty."));
        return;
    }
    if (text::graphemeCount(name) > kLongestOrganizationName) {
        setErrorMessage(uiText("Organization name must be at most 255 characters."));
        return;
    }
    if (!organization_ || !s_.renameOrganization) return;
    if (name == organization_->name) {
        setEditingName(false);
        return;
    }
    assign(isSaving_, true);
    setErrorMessage(std::nullopt);
    request(
        "rename",
        [rename = s_.renameOrganization, id = organization_->id, name](std::stop_token stop) {
            return rename(id, name, stop);
        },
        [this, name](Answer<OrganizationResponse> answer) {
            if (answer.value) {
                organization_ = std::move(*answer.value);
                notify();
                setEditingName(false);
                assign(saveSucceeded_, true);
                logger_.info("Organization renamed to '" + name + "'");
                startConfirmationReset(&OrganizationSettingsViewModel::saveSucceeded_);
            } else {
                setErrorMessage(answer.error->text());
                logger_.error("Failed to rename organization: " + answer.error->text());
            }
            assign(isSaving_, false);
        });
}

void OrganizationSettingsViewModel::copyOrganizationId() {
    if (!organization_) return;
    clipboard_.copyText(organization_->id.toString());
    assign(copiedToClipboard_, true);
    startConfirmationReset(&OrganizationSettingsViewModel::copiedToClipboard_);
}

void OrganizationSettingsViewModel::copySupportEmail() {
    clipboard_.copyText(s_.supportEmailAddress);
    assign(copiedSupportEmail_, true);
    startConfirmationReset(&OrganizationSettingsViewModel::copiedSupportEmail_);
}

void OrganizationSettingsViewModel::copyMemberId(const OrganizationMemberResponse& member) {
    clipboard_.copyText(member.userId.toString());
}

void OrganizationSettingsViewModel::updateTeamPresetEditPolicy(TeamPresetEditPolicy policy) {
    if (!isOwner()) {
        assign(policyErrorMessage_, std::optional<std::string>(uiText("Only the team owner can change this setting.")));
        return;
    }
    // One change at a time: the rollback of an older one must not undo a newer choice.
    if (!organization_ || policy == teamPresetEditPolicy_ || isSavingPolicy_ || !s_.updateSettings) return;
    const auto previous = teamPresetEditPolicy_;
    assign(teamPresetEditPolicy_, policy);
    assign(isSavingPolicy_, true);
    assign(policyErrorMessage_, std::optional<std::string>());
    assign(policySaveSucceeded_, false);
    request(
        "policy",
        [update = s_.updateSettings, id = organization_->id, policy](std::stop_token stop) {
            return update(id, policy, stop);
        },
        [this, previous](Answer<OrganizationResponse> answer) {
            if (answer.value) {
                organization_ = std::move(*answer.value);
                notify();
                assign(teamPresetEditPolicy_, teamPresetEditPolicyFromServerValue(organization_->teamPresetEditPolicy));
                assign(policySaveSucceeded_, true);
                logger_.info("Team-preset edit policy updated to " + policyServerValue(teamPresetEditPolicy_));
                startConfirmationReset(&OrganizationSettingsViewModel::policySaveSucceeded_);
            } else {
                assign(teamPresetEditPolicy_, previous);
                assign(policyErrorMessage_, std::optional<std::string>(answer.error->text()));
                logger_.error("Failed to update team-preset edit policy: " + answer.error->text());
            }
            assign(isSavingPolicy_, false);
        });
}

// --- members ---

void OrganizationSettingsViewModel::requestRemoveMember(const OrganizationMemberResponse& member) {
    setMemberToRemove(member);
    setShowRemoveConfirmation(true);
}

void OrganizationSettingsViewModel::confirmRemoveMember() {
    if (!memberToRemove_) return;
    const auto organization = currentOrganizationId();
    if (!organization || !s_.removeMember) return;
    const auto member = *memberToRemove_;
    ++removalsInFlight_;
    assign(isRemovingMember_, true);
    assign(membersErrorMessage_, std::optional<std::string>());
    const auto finish = [this, member] {
        if (--removalsInFlight_ == 0) assign(isRemovingMember_, false);
        // A dialog opened meanwhile for another member stays open.
        if (memberToRemove_ && memberToRemove_->id == member.id) {
            setMemberToRemove(std::nullopt);
            setShowRemoveConfirmation(false);
        }
    };
    request(
        "remove#" + std::to_string(++actionCounter_),
        [remove = s_.removeMember, organization = *organization, id = member.id](std::stop_token stop) {
            remove(organization, id, stop);
            return true;
        },
        [this, member, finish](Answer<bool> answer) {
            if (answer.value) {
                logger_.info("Removed member " + member.id.toString());
                loadMembers(finish);
                return;
            }
            assign(membersErrorMessage_, std::optional<std::string>(answer.error->text()));
            logger_.error("Failed to remove member: " + answer.error->text());
            finish();
        });
}

void OrganizationSettingsViewModel::confirmLeaveTeam() {
    const auto own = currentMember();
    if (!own) return;
    const auto organization = currentOrganizationId();
    if (!organization || !s_.removeMember || isLeavingTeam_) return;
    assign(isLeavingTeam_, true);
    assign(membersErrorMessage_, std::optional<std::string>());
    request(
        "leave",
        [logger = logger_, remove = s_.removeMember, refresh = s_.forceSessionRefresh, organization = *organization,
         id = own->id](std::stop_token stop) {
            remove(organization, id, stop);
            // Logged before the session refresh starts, which may take a while.
            logger.info("Left organization " + organization.toString() + " (self-removal, member " + id.toString() +
                        ")");
            if (refresh) refresh();
            return true;
        },
        [this](Answer<bool> answer) {
            if (answer.error) {
                assign(membersErrorMessage_, std::optional<std::string>(answer.error->text()));
                logger_.error("Failed to leave team: " + answer.error->text());
            }
            assign(isLeavingTeam_, false);
            setShowLeaveConfirmation(false);
        });
}

// --- invitation actions ---

void OrganizationSettingsViewModel::confirmRevokeInvitation() {
    const auto organization = currentOrganizationId();
    if (!organization || !invitationToRevoke_ || !invitationToRevoke_->invitationId || !s_.cancelInvitation) {
        logger_.warning("confirmRevokeInvitation: missing orgId or invitation");
        return;
    }
    const auto id = *invitationToRevoke_->invitationId;
    assign(isRevokingInvitation_, true);
    setRevokeErrorMessage(std::nullopt);
    request(
        "revoke#" + std::to_string(++actionCounter_),
        [cancel = s_.cancelInvitation, organization = *organization, id](std::stop_token stop) {
            cancel(organization, id, stop);
            return true;
        },
        [this, id](Answer<bool> answer) {
            if (answer.value) {
                std::erase_if(pendingInvitations_,
                              [&](const OrganizationInvitation& i) { return i.invitationId == id; });
                notify();
                logger_.info("Invitation revoked: " + id.toString());
            } else {
                setRevokeErrorMessage(answer.error->text());
                logger_.error("Revoke failed for " + id.toString() + ": " + answer.error->text());
            }
            assign(isRevokingInvitation_, false);
            setInvitationToRevoke(std::nullopt);
        });
}

void OrganizationSettingsViewModel::resendInvitation(const OrganizationInvitation& invitation) {
    const auto organization = currentOrganizationId();
    if (!organization || !invitation.invitationId || !s_.resendInvitation) {
        setResendErrorMessage(uiText("Cannot resend this invitation."));
        return;
    }
    const auto id = *invitation.invitationId;
    assign(resendingInvitationId_, std::optional<Uuid>(id));
    setResendErrorMessage(std::nullopt);
    request(
        "resend#" + std::to_string(++actionCounter_),
        [resend = s_.resendInvitation, organization = *organization, id](std::stop_token stop) {
            return resend(organization, id, stop);
        },
        [this, id](Answer<OrganizationInvitation> answer) {
            if (answer.value) {
                const auto it = std::find_if(pendingInvitations_.begin(), pendingInvitations_.end(),
                                             [&](const OrganizationInvitation& i) { return i.invitationId == id; });
                if (it != pendingInvitations_.end()) {
                    *it = std::move(*answer.value);
                    notify();
                }
                logger_.info("Resent invitation " + id.toString());
            } else {
                setResendErrorMessage(answer.error->text());
                logger_.error("Resend failed for " + id.toString() + ": " + answer.error->text());
            }
            assign(resendingInvitationId_, std::optional<Uuid>());
        });
}

} // namespace kelvora::ui
