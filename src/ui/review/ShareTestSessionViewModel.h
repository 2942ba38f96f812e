#pragma once

#include <functional>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "domain/TestSession.h"
#include "organization/OrganizationRecords.h"
#include "support/AppLogger.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

// The share sheet of one session: the organization's active members other than the owner and
// the signed-in user, and one share or unshare request per click. Backend calls run on the
// executor; results come back on the UI thread. UI thread only.
class ShareTestSessionViewModel : public QObject {
    Q_OBJECT
public:
    struct Operations {
        std::function<std::vector<OrganizationMemberResponse>(const Uuid& organizationId, std::stop_token)> loadMembers;
        std::function<void(const Uuid& sessionId, const Uuid& recipientId, std::stop_token)> share;
        std::function<void(const Uuid& sessionId, const Uuid& recipientId, std::stop_token)> unshare;
        // The stored session, read again after a request (the use case wrote the backend's answer).
        std::function<std::optional<TestSession>(const Uuid&)> fetchSession;
    };

    ShareTestSessionViewModel(TestSession session, Uuid currentOrgId, std::optional<Uuid> currentUserId,
                              Operations operations, WorkExecutor& executor, QObject* parent = nullptr);

    const TestSession& session() const { return session_; }
    const std::vector<OrganizationMemberResponse>& members() const { return members_; }
    bool isLoading() const { return isLoading_; }
    const std::optional<QString>& errorMessage() const { return errorMessage_; }
    void clearError();
    const std::set<Uuid>& pendingRecipientIds() const { return pending_; }
    const std::set<Uuid>& sharedRecipientIds() const { return shared_; }

    void loadOrgMembers();
    // Shares with the member, or unshares when already shared; nothing while its request runs.
    void toggle(const OrganizationMemberResponse& member);

    // "Not shared yet", or "Shared with N person/people".
    QString statusText() const;
    // The member's first line: display name, else email, else the user id.
    static QString primaryName(const OrganizationMemberResponse& member);
    // The email under a display name; none without both.
    static std::optional<QString> secondaryName(const OrganizationMemberResponse& member);
    // The role with each word capitalized.
    static QString roleBadge(const std::string& role);
    // Kept: active (any case), not the owner, not the signed-in user; in the answer's order.
    static std::vector<OrganizationMemberResponse> shareable(const std::vector<OrganizationMemberResponse>& members,
                                                             const std::optional<std::string>& ownerId,
                                                             const std::optional<Uuid>& currentUserId);

Q_SIGNALS:
    void changed();

private:
    TestSession session_;
    Uuid currentOrgId_;
    std::optional<Uuid> currentUserId_;
    Operations operations_;
    WorkExecutor& executor_;
    std::vector<OrganizationMemberResponse> members_;
    bool isLoading_ = false;
    std::optional<QString> errorMessage_;
    std::set<Uuid> pending_;
    std::set<Uuid> shared_;
    AppLogger logger_{"ShareTestSessionVM"};
    RequestGenerations generations_;
    UiPoster poster_{this};
};

} // namespace kelvora::ui
