/*
 * Attaches a tag to a session or detaches it, with one execute for both directions that sends the
 * request and applies the answer.
 */
#include "sessions/SessionTagUseCase.h"

#include "team/TeamApiClientProtocol.h"

namespace kelvora {

SessionTagUseCase::SessionTagUseCase(Dependencies deps, Direction direction)
    : SessionOnlineUseCase(deps, direction == Direction::assign ? "AssignSessionTagUseCase" : "UnassignSessionTagUseCase"), direction_(direction) {}

void SessionTagUseCase::execute(const Uuid& sessionId, const Uuid& tagId, std::stop_token stop) {
    // Called only for its failure on an unknown id; the record it finds is not used.
    write_.fetchOrFail(sessionId);
    if (direction_ == Direction::assign) {
        logger.info("Assigning tag " + tagId.toString() + " to session " + sessionId.toString());
        // The request runs first, as the argument, so apply is not reached when it throws.
        write_.apply(sessionId, deps_.apiClient.addSessionTag(sessionId, tagId, stop));
    } else {
        logger.info("Removing tag " + tagId.toString() + " from session " + sessionId.toString());
        write_.apply(sessionId, deps_.apiClient.removeSessionTag(sessionId, tagId, stop));
    }
}

} // namespace kelvora
