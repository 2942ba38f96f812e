/*
 * Reduces auth state, backend state, session records and device liveness to small answers, and
 * wraps callbacks that report or delete. The lookups give an empty optional when there is nothing
 * to tell. The two wrappers return functions that own what they captured, so they can outlive the
 * call that made them.
 */
#include "app/ServiceClosures.h"

#include <exception>

#include "control/DeviceLivenessRegistry.h"
#include "persistence/TestSessionRepositoryProtocol.h"

namespace kelvora::closures {

bool isOnline(const BackendAvailability& availability) {
    return availability.kind == BackendAvailability::Kind::online;
}

std::optional<std::string> signedInUserId(const AuthState& state) {
    // Both checks are needed: the session is optional even in the authenticated state, and the
    // next line dereferences it.
    if (state.kind != AuthState::Kind::authenticated || !state.session) return std::nullopt;
    return state.session->user.id;
}

std::optional<Uuid> signedInUserUuid(const AuthState& state) {
    const auto id = signedInUserId(state);
    if (!id) return std::nullopt;
    return Uuid::parse(*id);
}

std::optional<LocalRecordOwner> currentUser(const AuthState& state) {
    if (state.kind != AuthState::Kind::authenticated || !state.session) return std::nullopt;
    const auto& user = state.session->user;
    // A display name that is set but empty is kept; the e-mail address is used only when none is
    // set.
    return LocalRecordOwner{user.id, user.displayName ? user.displayName : user.email};
}

std::function<void(const std::string&)> prefixedUnreachable(std::string prefix,
                                                            std::function<void(const std::string&)> report) {
    return [prefix = std::move(prefix), report = std::move(report)](const std::string& detail) {
        // No separator is added: "upload " and "timed out" give "upload timed out".
        report(prefix + detail);
    };
}

DeleteRemoteSession unregisterSession(DeleteRemoteSession deleteRemote, AppLogger logger) {
    return [deleteRemote = std::move(deleteRemote), logger = std::move(logger)](const Uuid& sessionId,
                                                                                std::stop_token stop) {
        try {
            deleteRemote(sessionId, stop);
        } catch (const std::exception& e) {
            logger.warning("Could not withdraw session " + sessionId.toString() +
                           " from the backend; it may stay there as an orphan: " + e.what());
        } catch (...) {
            // Covers a throw that does not derive from std::exception, so it ends here too.
            logger.warning("Could not withdraw session " + sessionId.toString() +
                           " from the backend; it may stay there as an orphan: unknown error");
        }
    };
}

std::optional<bool> deviceAliveForSession(const TestSessionRepositoryProtocol& sessions,
                                          const DeviceLivenessRegistry& registry, const Uuid& sessionId) {
    std::optional<TestSession> session;
    try {
        session = sessions.fetch(sessionId);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!session) return std::nullopt;
    // Only an absent AVD name falls back to the simulator's id: avdName "" with simulatorUdid "A1"
    // picks "", and the next line answers none.
    const auto& name = session->avdName ? session->avdName : session->simulatorUdid;
    if (!name || name->empty()) return std::nullopt;
    return registry.isAlive(*name);
}

} // namespace kelvora::closures
