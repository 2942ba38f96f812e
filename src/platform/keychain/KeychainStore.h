#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "support/KelvoraError.h"

namespace kelvora {

// A keychain operation that did not complete: no Secret Service, a locked collection, a D-Bus
// error. `code` and what() are the store's own code and text, for log lines.
class KeychainError : public KelvoraError {
public:
    KeychainError(int code, std::string text) : KelvoraError(std::move(text)), code_(code) {}
    int code() const noexcept { return code_; }

private:
    int code_;
};

// Secret items, one per service and account. "No item" is an answer of its own (nothing /
// false); every other outcome that is not success throws KeychainError. Thread-safe.
class KeychainStore {
public:
    virtual ~KeychainStore() = default;
    // The item's secret text, or nothing when no item exists.
    virtual std::optional<std::string> read(const std::string& service, const std::string& account) = 0;
    // Creates the item or replaces its secret; there is never a second item for the pair.
    virtual void write(const std::string& service, const std::string& account, const std::string& secret) = 0;
    // True when an item was removed, false when there was none.
    virtual bool remove(const std::string& service, const std::string& account) = 0;
};

// The user's Secret Service (libsecret over D-Bus), items of the schema "com.kelvora.Secret"
// with the attributes "service" and "account", in the default collection. Never falls back
// to a file: without a reachable, unlocked service every operation throws.
class SecretServiceKeychainStore final : public KeychainStore {
public:
    SecretServiceKeychainStore();
    ~SecretServiceKeychainStore() override;
    SecretServiceKeychainStore(const SecretServiceKeychainStore&) = delete;
    SecretServiceKeychainStore& operator=(const SecretServiceKeychainStore&) = delete;

    std::optional<std::string> read(const std::string& service, const std::string& account) override;
    void write(const std::string& service, const std::string& account, const std::string& secret) override;
    bool remove(const std::string& service, const std::string& account) override;
    // How many items of the pair the service holds (at most one, by the way write works).
    std::size_t itemCount(const std::string& service, const std::string& account);

private:
    struct Impl;
    Impl* impl_;
};

// Items kept in the process, for tests and for configurations without a keychain. A test may
// make the next operations fail.
class InMemoryKeychainStore final : public KeychainStore {
public:
    std::optional<std::string> read(const std::string& service, const std::string& account) override;
    void write(const std::string& service, const std::string& account, const std::string& secret) override;
    bool remove(const std::string& service, const std::string& account) override;

    // While set, every operation throws this error.
    void setFailure(std::optional<KeychainError> failure);
    std::size_t itemCount() const;

private:
    void throwIfFailing() const;

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::string> items_;
    std::optional<KeychainError> failure_;
};

} // namespace kelvora
