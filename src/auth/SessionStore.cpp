#include "auth/SessionStore.h"

#include "platform/keychain/KeychainStore.h"
#include "support/DecodingError.h"

namespace kelvora {

namespace {
std::string statusText(const KeychainError& e) { return std::to_string(e.code()) + " (" + e.what() + ")"; }
} // namespace

std::optional<AuthSession> InMemorySessionStore::load() {
    std::lock_guard lock(mutex_);
    return session_;
}

void InMemorySessionStore::save(const AuthSession& session) {
    std::lock_guard lock(mutex_);
    session_ = session;
}

void InMemorySessionStore::clear() {
    std::lock_guard lock(mutex_);
    session_.reset();
}

bool InMemorySessionStore::saveIf(const AuthSession& session, const WriteCondition& condition) {
    std::lock_guard lock(mutex_);
    if (!condition(session_)) return false;
    session_ = session;
    return true;
}

KeychainSessionStore::KeychainSessionStore(KeychainStore& keychain, std::string service, std::string account,
                                           AppLogger logger)
    : keychain_(keychain), service_(std::move(service)), account_(std::move(account)), logger_(std::move(logger)) {}

std::optional<AuthSession> KeychainSessionStore::load() {
    std::lock_guard lock(mutex_);
    return loadLocked();
}

void KeychainSessionStore::save(const AuthSession& session) {
    std::lock_guard lock(mutex_);
    saveLocked(session);
}

void KeychainSessionStore::clear() {
    std::lock_guard lock(mutex_);
    clearLocked();
}

bool KeychainSessionStore::saveIf(const AuthSession& session, const WriteCondition& condition) {
    std::lock_guard lock(mutex_);
    std::optional<std::string> data;
    try {
        data = keychain_.read(service_, account_);
    } catch (const KeychainError& e) {
        // Without a readable keychain there is nothing to check against and nowhere to write.
        logger_.error("Keychain read failed with status " + statusText(e));
        throw AuthFailure::sessionPersistenceFailed();
    }
    std::optional<AuthSession> stored;
    if (data) {
        try {
            stored = decodeAuthSession(*data);
        } catch (const DecodingError&) {
            // an unreadable document counts as nothing stored; the save replaces it
        }
    }
    if (!condition(stored)) return false;
    saveLocked(session);
    return true;
}

std::optional<AuthSession> KeychainSessionStore::loadLocked() {
    std::optional<std::string> data;
    try {
        data = keychain_.read(service_, account_);
    } catch (const KeychainError& e) {
        logger_.error("Keychain read failed with status " + statusText(e));
        throw AuthFailure::sessionRestoreFailed();
    }
    if (!data) {
        logger_.info("No session found in Keychain");
        return std::nullopt;
    }
    try {
        auto session = decodeAuthSession(*data);
        logger_.info("Session loaded from Keychain for user " + session.user.id);
        return session;
    } catch (const DecodingError& e) {
        logger_.error("Failed to decode session from Keychain: " + e.description() + " " + e.detail());
        try {
            clearLocked();
        } catch (const AuthFailure&) {
            // clear has logged it
        }
        throw AuthFailure::sessionRestoreFailed();
    }
}

void KeychainSessionStore::saveLocked(const AuthSession& session) {
    std::string json;
    try {
        json = encodeAuthSession(session);
    } catch (const std::exception& e) {
        logger_.error(std::string("Failed to encode session: ") + e.what());
        throw AuthFailure::sessionPersistenceFailed();
    }
    try {
        keychain_.write(service_, account_, json);
    } catch (const KeychainError& e) {
        logger_.error("Keychain update failed with status " + statusText(e));
        throw AuthFailure::sessionPersistenceFailed();
    }
    logger_.info("Session persisted in Keychain for user " + session.user.id);
}

void KeychainSessionStore::clearLocked() {
    try {
        keychain_.remove(service_, account_);
    } catch (const KeychainError& e) {
        logger_.error("Keychain delete failed with status " + statusText(e));
        throw AuthFailure::sessionPersistenceFailed();
    }
    logger_.info("Session cleared from Keychain");
}

} // namespace kelvora
