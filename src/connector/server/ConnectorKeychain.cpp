/*
 * Puts the application's secret store behind the status-based keychain interface: each call turns
 * a KeychainError into its numeric code and an absent item into itemNotFound. Other exception
 * types pass through to the caller.
 */
#include "connector/server/ConnectorKeychain.h"

#include "platform/keychain/KeychainStore.h"

namespace kelvora {

namespace {

// A KeychainError whose code is 0 becomes -1, since callers compare with success; code -50 stays
// -50.
int statusOf(const KeychainError& error) { return error.code() == ConnectorKeychain::success ? -1 : error.code(); }

} // namespace

ConnectorKeychain::ReadResult KeychainStoreConnectorKeychain::read(std::string_view service, std::string_view account) {
    try {
        auto data = store_.read(std::string(service), std::string(account));
        if (!data) return {itemNotFound, std::nullopt};
        return {success, std::move(data)};
    } catch (const KeychainError& error) {
        return {statusOf(error), std::nullopt};
    }
}

int KeychainStoreConnectorKeychain::remove(std::string_view service, std::string_view account) {
    try {
        // The store's false means there was nothing to remove.
        return store_.remove(std::string(service), std::string(account)) ? success : itemNotFound;
    } catch (const KeychainError& error) {
        return statusOf(error);
    }
}

int KeychainStoreConnectorKeychain::add(std::string_view service, std::string_view account, std::string_view data) {
    try {
        store_.write(std::string(service), std::string(account), std::string(data));
        return success;
    } catch (const KeychainError& error) {
        return statusOf(error);
    }
}

} // namespace kelvora
