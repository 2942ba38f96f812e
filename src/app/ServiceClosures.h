#pragma once

#include <functional>
#include <optional>
#include <stop_token>
#include <string>

#include "auth/AuthModel.h"
#include "backend/BackendAvailability.h"
#include "catalog/CreateLocalTestFileInfoUseCase.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora {

class DeviceLivenessRegistry;
class TestSessionRepositoryProtocol;

// The small answers the composition root hands to services in place of the services
// themselves, written once here so every receiver gets the same rule.
namespace closures {

// True exactly while the backend is online (maintenance, offline and asleep are not).
bool isOnline(const BackendAvailability& availability);

// The signed-in user's id while authenticated; none in every other state, a refresh included.
std::optional<std::string> signedInUserId(const AuthState& state);
// The same id read as a UUID; none when it is not one.
std::optional<Uuid> signedInUserUuid(const AuthState& state);

// The signed-in user with the name to show: the display name, else the e-mail address.
std::optional<LocalRecordOwner> currentUser(const AuthState& state);

// Hands an outage detail on with `prefix` ("upload ", "download ") in front of it.
std::function<void(const std::string&)> prefixedUnreachable(std::string prefix,
                                                            std::function<void(const std::string&)> report);

// Withdraws a session from the backend for the upload. The upload never sees a failure, but
// the failure is not lost either: one WARN line names the session and the error, since an
// orphan session would otherwise stay on the backend without a trace.
using DeleteRemoteSession = std::function<void(const Uuid& sessionId, std::stop_token stop)>;
DeleteRemoteSession unregisterSession(DeleteRemoteSession deleteRemote, AppLogger logger);

// Whether the device of a session is alive: none when the session is unknown, has no device
// name (an empty AVD name counts as the device name given), or the device was never heard
// of; true while booting or running, false in any other state.
std::optional<bool> deviceAliveForSession(const TestSessionRepositoryProtocol& sessions,
                                          const DeviceLivenessRegistry& registry, const Uuid& sessionId);

} // namespace closures

} // namespace kelvora
