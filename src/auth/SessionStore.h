#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "auth/AuthModel.h"
#include "support/AppLogger.h"

namespace kelvora {

class KeychainStore;

// The one stored backend session. Operations block (keychain I/O) and run one at a time per
// store; call them from worker threads. Failures are AuthFailure: load gives
// sessionRestoreFailed, save and clear sessionPersistenceFailed.
class SessionStore {
public:
    // Decides from the stored session (nothing when none) whether a write may go ahead.
    using WriteCondition = std::function<bool(const std::optional<AuthSession>& stored)>;

    virtual ~SessionStore() = default;
    virtual std::optional<AuthSession> load() = 0;
    virtual void save(const AuthSession& session) = 0;
    virtual void clear() = 0;
    // Saves only when `condition` holds for what is stored at that moment, in one step with
    // the check (a clear cannot come in between). False when the condition refused.
    virtual bool saveIf(const AuthSession& session, const WriteCondition& condition) = 0;
};

// The session in memory for the life of the process; never fails, logs nothing.
class InMemorySessionStore final : public SessionStore {
public:
    std::optional<AuthSession> load() override;
    void save(const AuthSession& session) override;
    void clear() override;
    bool saveIf(const AuthSession& session, const WriteCondition& condition) override;

private:
    std::mutex mutex_;
    std::optional<AuthSession> session_;
};

// The session as a JSON document in one keychain item (service, account).
class KeychainSessionStore final : public SessionStore {
public:
    KeychainSessionStore(KeychainStore& keychain, std::string service, std::string account,
                         AppLogger logger = AppLogger("KeychainSessionStore"));

    std::optional<AuthSession> load() override;
    void save(const AuthSession& session) override;
    void clear() override;
    bool saveIf(const AuthSession& session, const WriteCondition& condition) override;

    const std::string& service() const { return service_; }
    const std::string& account() const { return account_; }

    static constexpr const char* defaultAccount = "backendSession";

private:
    std::optional<AuthSession> loadLocked();
    void saveLocked(const AuthSession& session);
    void clearLocked();

    KeychainStore& keychain_;
    std::string service_;
    std::string account_;
    AppLogger logger_;
    std::mutex mutex_;
};

} // namespace kelvora
