#include "platform/keychain/KeychainStore.h"

#include <libsecret/secret.h>

namespace kelvora {

namespace {

const SecretSchema* schema() {
    static const SecretSchema s = [] {
        SecretSchema out{};
        out.name = "com.kelvora.Secret";
        out.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        out.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        out.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        out.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
        return out;
    }();
    return &s;
}

struct ErrorGuard {
    GError* error = nullptr;
    ~ErrorGuard() {
        if (error) g_error_free(error);
    }
    [[noreturn]] void raise(const char* what) const {
        if (!error) throw KeychainError(-1, std::string(what) + ": no answer from the Secret Service");
        throw KeychainError(error->code, std::string(what) + ": " + (error->message ? error->message : "unknown error"));
    }
};

GHashTable* attributesFor(const std::string& service, const std::string& account) {
    return secret_attributes_build(schema(), "service", service.c_str(), "account", account.c_str(), nullptr);
}

struct HashTableGuard {
    GHashTable* table;
    ~HashTableGuard() { g_hash_table_unref(table); }
};

} // namespace

struct SecretServiceKeychainStore::Impl {
    std::mutex mutex;
    SecretService* service = nullptr;

    // The service connection, opened on first use and kept; a failed open is retried next time.
    SecretService* open() {
        if (service) return service;
        ErrorGuard g;
        service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &g.error);
        if (!service) g.raise("Secret Service unavailable");
        return service;
    }
};

SecretServiceKeychainStore::SecretServiceKeychainStore() : impl_(new Impl) {}

SecretServiceKeychainStore::~SecretServiceKeychainStore() {
    if (impl_->service) g_object_unref(impl_->service);
    delete impl_;
}

std::optional<std::string> SecretServiceKeychainStore::read(const std::string& service, const std::string& account) {
    std::lock_guard lock(impl_->mutex);
    SecretService* s = impl_->open();
    HashTableGuard attributes{attributesFor(service, account)};
    ErrorGuard g;
    SecretValue* value = secret_service_lookup_sync(s, schema(), attributes.table, nullptr, &g.error);
    if (g.error) g.raise("Secret lookup failed");
    if (!value) return std::nullopt;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string out(bytes ? bytes : "", bytes ? length : 0);
    secret_value_unref(value);
    return out;
}

void SecretServiceKeychainStore::write(const std::string& service, const std::string& account,
                                       const std::string& secret) {
    std::lock_guard lock(impl_->mutex);
    SecretService* s = impl_->open();
    HashTableGuard attributes{attributesFor(service, account)};
    SecretValue* value = secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain");
    const std::string label = service + " (" + account + ")";
    ErrorGuard g;
    // Storing with the same attributes replaces the item's secret: one item per pair.
    const gboolean ok = secret_service_store_sync(s, schema(), attributes.table, SECRET_COLLECTION_DEFAULT,
                                                  label.c_str(), value, nullptr, &g.error);
    secret_value_unref(value);
    if (!ok) g.raise("Secret store failed");
}

bool SecretServiceKeychainStore::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(impl_->mutex);
    SecretService* s = impl_->open();
    HashTableGuard attributes{attributesFor(service, account)};
    ErrorGuard g;
    const gboolean removed = secret_service_clear_sync(s, schema(), attributes.table, nullptr, &g.error);
    if (g.error) g.raise("Secret removal failed");
    return removed != FALSE;
}

std::size_t SecretServiceKeychainStore::itemCount(const std::string& service, const std::string& account) {
    std::lock_guard lock(impl_->mutex);
    SecretService* s = impl_->open();
    HashTableGuard attributes{attributesFor(service, account)};
    ErrorGuard g;
    GList* items = secret_service_search_sync(s, schema(), attributes.table, SECRET_SEARCH_ALL, nullptr, &g.error);
    if (g.error) g.raise("Secret search failed");
    const std::size_t n = g_list_length(items);
    g_list_free_full(items, g_object_unref);
    return n;
}

std::optional<std::string> InMemoryKeychainStore::read(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    throwIfFailing();
    const auto it = items_.find({service, account});
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

void InMemoryKeychainStore::write(const std::string& service, const std::string& account, const std::string& secret) {
    std::lock_guard lock(mutex_);
    throwIfFailing();
    items_[{service, account}] = secret;
}

bool InMemoryKeychainStore::remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(mutex_);
    throwIfFailing();
    return items_.erase({service, account}) > 0;
}

void InMemoryKeychainStore::setFailure(std::optional<KeychainError> failure) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
}

std::size_t InMemoryKeychainStore::itemCount() const {
    std::lock_guard lock(mutex_);
    return items_.size();
}

void InMemoryKeychainStore::throwIfFailing() const {
    if (failure_) throw *failure_;
}

} // namespace kelvora
