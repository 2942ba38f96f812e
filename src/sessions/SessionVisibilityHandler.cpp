/*
 * Passes hide and unhide requests to the session repository and reports the result through two
 * optional callbacks. A store failure is logged and goes to onError as text, while a success goes
 * to onSessionsChanged. The show-hidden switch is held in memory here and doesn't touch the
 * repository.
 */
#include "sessions/SessionVisibilityHandler.h"

#include <exception>

#include "persistence/TestSessionRepositoryProtocol.h"
#include "support/AppLogger.h"

namespace kelvora {

namespace {

const AppLogger& sessionVisibilityHandlerLog() {
    static const AppLogger logger("SessionVisibilityHandler");
    return logger;
}

} // namespace

SessionVisibilityHandler::SessionVisibilityHandler(TestSessionRepositoryProtocol& repository, const Clock& clock)
    : repository_(repository), clock_(clock) {}

void SessionVisibilityHandler::hide(const Uuid& sessionId) { setHidden(sessionId, true); }

void SessionVisibilityHandler::unhide(const Uuid& sessionId) { setHidden(sessionId, false); }

void SessionVisibilityHandler::setHidden(const Uuid& sessionId, bool hidden) {
    const std::string operation = hidden ? "hide" : "unhide";
    sessionVisibilityHandlerLog().debug(operation + "() -- session=" + sessionId.toString());
    try {
        // Hiding passes the clock's current time along with the flag; unhiding passes no time.
        repository_.setHidden(sessionId, hidden, hidden ? std::optional(clock_.now()) : std::nullopt);
    } catch (const std::exception& e) {
        sessionVisibilityHandlerLog().error(operation + "() failed: " + e.what());
        if (onError) onError(std::string(hidden ? "Failed to hide session" : "Failed to unhide session") + ": " + e.what());
        // Returning here keeps onSessionsChanged from announcing a change the store did not take.
        return;
    }
    if (onSessionsChanged) onSessionsChanged();
}

void SessionVisibilityHandler::toggleShowHidden() {
    const bool next = !showHidden.get();
    sessionVisibilityHandlerLog().debug(std::string("toggleShowHidden() -- new value=") + (next ? "true" : "false"));
    // The new value is in place before the callback runs, so a listener that reads showHidden
    // while reloading gets it.
    showHidden.set(next);
    if (onSessionsChanged) onSessionsChanged();
}

} // namespace kelvora
