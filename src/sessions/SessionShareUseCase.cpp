/*
 * Shares a session with a teammate or withdraws the share, with one execute serving both
 * directions: it checks the stored session, sends the request, applies the answer and logs the
 * resulting recipient count.
 */
#include "sessions/SessionShareUseCase.h"

#include <string>
#include <vector>

#include "support/AppError.h"
#include "team/TeamApiClientProtocol.h"

namespace kelvora {

SessionShareUseCase::SessionShareUseCase(Dependencies deps, Direction direction)
    : SessionOnlineUseCase(deps, direction == Direction::share ? "ShareTestSessionUseCase" : "UnshareTestSessionUseCase"), direction_(direction) {}

void SessionShareUseCase::execute(const Uuid& sessionId, const Uuid& recipientUserId, std::stop_token stop) {
    // Comes first so that an unknown id fails before any request, and supplies the owner for the
    // check below.
    const auto session = write_.fetchOrFail(sessionId);
    const auto s = sessionId.toString();
    const auto r = recipientUserId.toString();
    const bool share = direction_ == Direction::share;
    if (share) {
        // An owner that is not UUID text skips the check.
        const auto owner = session.ownerID ? Uuid::parse(*session.ownerID) : std::nullopt;
        // An empty owner never equals a recipient, so a session without a usable owner passes.
        if (owner == recipientUserId) throw AppError::validation("You can't share a session with yourself.");
        logger.info("Sharing session " + s + " with recipient " + r);
    } else {
        logger.info("Removing recipient " + r + " from session " + s);
    }
    const auto answer = share ? deps_.apiClient.addTestSessionShare(sessionId, recipientUserId, stop)
                              : deps_.apiClient.removeTestSessionShare(sessionId, recipientUserId, stop);
    // The count comes from the applied record when there is one, otherwise from the answer; an
    // answer without a recipient list then counts as 0.
    const auto applied = write_.apply(sessionId, answer);
    const auto count = std::to_string(applied ? applied->sharedRecipientIds().size()
                                              : answer.sharedRecipientIds.value_or(std::vector<Uuid>{}).size());
    if (share) {
        logger.info("Session " + s + " shared — now " + count + " recipient(s)");
    } else {
        logger.info("Session " + s + " unshared — " + count + " recipient(s) remaining");
    }
}

} // namespace kelvora
