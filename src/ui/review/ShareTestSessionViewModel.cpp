/*
 * Holds the state the share sheet draws and announces changes to it through changed(). Loading and
 * toggling follow one pattern: update the state and emit, run the backend call with copied values,
 * then store the answer or the error and emit again. The shared set always comes from a session
 * object, at construction or when read back after a request, and is never edited by hand. The
 * pending set tells which members have a request under way.
 */
#include "ui/review/ShareTestSessionViewModel.h"

#include <algorithm>
#include <cctype>

#include "ui/base/Texts.h"
#include "ui/review/SessionOverviewContent.h"

namespace kelvora::ui {

namespace {

// A set drops repeated ids, so statusText counts a recipient once, and lookups per row stay cheap.
std::set<Uuid> recipientsOf(const TestSession& session) {
    const auto ids = session.sharedRecipientIds();
    return {ids.begin(), ids.end()};
}

// Works byte by byte, enough for comparing with an ASCII word. The unsigned char parameter
// matters: std::tolower is undefined for negative values.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// shared_ is built from session_, not from the parameter, which has been moved from by then. This
// relies on session_ being declared before shared_.
ShareTestSessionViewModel::ShareTestSessionViewModel(TestSession session, Uuid currentOrgId,
                                                     std::optional<Uuid> currentUserId, Operations operations,
                                                     WorkExecutor& executor, QObject* parent)
    : QObject(parent), session_(std::move(session)), currentOrgId_(currentOrgId), currentUserId_(currentUserId),
      operations_(std::move(operations)), executor_(executor), shared_(recipientsOf(session_)) {}

void ShareTestSessionViewModel::clearError() {
    if (!errorMessage_) return;
    errorMessage_.reset();
    Q_EMIT changed();
}

std::vector<OrganizationMemberResponse> ShareTestSessionViewModel::shareable(
    const std::vector<OrganizationMemberResponse>& members, const std::optional<std::string>& ownerId,
    const std::optional<Uuid>& currentUserId) {
    // A missing owner id, or one that does not parse, gives no owner, and the owner check below
    // then drops nobody.
    const auto owner = ownerId ? Uuid::parse(*ownerId) : std::nullopt;
    std::vector<OrganizationMemberResponse> kept;
    for (const auto& member : members) {
        if (lowered(member.status) != "active") continue;
        if (owner && member.userId == *owner) continue;
        if (currentUserId && member.userId == *currentUserId) continue;
        kept.push_back(member);
    }
    return kept;
}

// The old members stay in place while a reload runs; they are replaced on success and cleared on
// failure.
void ShareTestSessionViewModel::loadOrgMembers() {
    isLoading_ = true;
    errorMessage_.reset();
    Q_EMIT changed();
    backgroundCall(
        executor_, poster_, generations_, "members",
        [load = operations_.loadMembers, org = currentOrgId_](std::stop_token stop) {
            // Runs off the UI thread, so it uses its own copies of the operation and the
            // organization id. An unset operation counts as an empty answer.
            return load ? load(org, std::move(stop)) : std::vector<OrganizationMemberResponse>{};
        },
        [this](const std::vector<OrganizationMemberResponse>& all) {
            members_ = shareable(all, session_.ownerID, currentUserId_);
            logger_.info("loadOrgMembers — " + std::to_string(members_.size()) + " active member(s) (filtered from " +
                         std::to_string(all.size()) + ")");
            isLoading_ = false;
            Q_EMIT changed();
        },
        [this](const WorkError& error) {
            errorMessage_ = localized("Failed to load team members: ") + QString::fromStdString(error.text());
            logger_.error("loadOrgMembers failed: " + error.text());
            members_.clear();
            isLoading_ = false;
            Q_EMIT changed();
        });
}

// The direction is fixed at the click from shared_, which stays unchanged until the answer, so a
// failure has nothing to roll back.
void ShareTestSessionViewModel::toggle(const OrganizationMemberResponse& member) {
    const Uuid user = member.userId;
    if (pending_.contains(user)) return;
    pending_.insert(user);
    const bool unsharing = shared_.contains(user);
    if (unsharing) logger_.info("Unsharing session " + session_.id.toString() + " from " + user.toString());
    else logger_.info("Sharing session " + session_.id.toString() + " with " + user.toString());
    Q_EMIT changed();
    // A kind per member: requests for different members run side by side.
    backgroundCall(
        executor_, poster_, generations_, "toggle:" + user.toString(),
        [call = unsharing ? operations_.unshare : operations_.share, fetch = operations_.fetchSession,
         sessionId = session_.id, user](std::stop_token stop) {
            // The fetch must come after the call, since it reads the session that the call has
            // updated.
            if (call) call(sessionId, user, stop);
            return fetch ? fetch(sessionId) : std::nullopt;
        },
        [this, user](const std::optional<TestSession>& stored) {
            // With no stored session, session_ and shared_ keep their previous values.
            if (stored) {
                session_ = *stored;
                shared_ = recipientsOf(session_); // the server's list, others' changes included
            }
            // Both outcomes must erase the user; otherwise the row would stay disabled and further
            // clicks would be ignored.
            pending_.erase(user);
            Q_EMIT changed();
        },
        [this, user](const WorkError& error) {
            // There is one error slot: a later failure replaces the text, and a successful toggle
            // does not clear it.
            errorMessage_ = QString::fromStdString(error.text());
            logger_.error("toggle failed for " + user.toString() + ": " + error.text());
            pending_.erase(user);
            Q_EMIT changed();
        });
}

// Counts recipients, not rows, so it can exceed the number of ticked members when someone shared
// with is not in the filtered list. One gives "Shared with 1 person", three give "Shared with 3
// people".
QString ShareTestSessionViewModel::statusText() const {
    if (shared_.empty()) return localized("Not shared yet");
    const auto count = static_cast<std::int64_t>(shared_.size());
    return localized("Shared with %lld %@", {count, std::string(count == 1 ? "person" : "people")});
}

QString ShareTestSessionViewModel::primaryName(const OrganizationMemberResponse& member) {
    if (member.displayName) return QString::fromStdString(*member.displayName);
    if (member.email) return QString::fromStdString(*member.email);
    return QString::fromStdString(member.userId.toString());
}

// Without a display name the email is already the first line, so it is not repeated here.
std::optional<QString> ShareTestSessionViewModel::secondaryName(const OrganizationMemberResponse& member) {
    if (!member.displayName || !member.email || member.email->empty()) return std::nullopt;
    return QString::fromStdString(*member.email);
}

QString ShareTestSessionViewModel::roleBadge(const std::string& role) { return overview::capitalizedWords(role); }

} // namespace kelvora::ui
