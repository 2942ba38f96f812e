#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

class KeychainStore;

// The keychain as the pairing token needs it: one generic-password item per service and
// account. Failures are numeric statuses, as the platform's keychain reports them, so that
// the connector's messages can quote them.
class ConnectorKeychain {
public:
    static constexpr int success = 0;
    static constexpr int itemNotFound = -25300;

    struct ReadResult {
        int status = success;
        std::optional<std::string> data; // the item's bytes on success
    };

    virtual ~ConnectorKeychain() = default;
    virtual ReadResult read(std::string_view service, std::string_view account) = 0;
    // Outcome ignored by the callers; returns the status.
    virtual int remove(std::string_view service, std::string_view account) = 0;
    // Adds the item, local to this machine (never synchronised); returns the status.
    virtual int add(std::string_view service, std::string_view account, std::string_view data) = 0;
};

// The connector's keychain over the application's secret store. A missing item reads as
// itemNotFound; a store failure carries its code (never 0, so it cannot pass for success).
class KeychainStoreConnectorKeychain final : public ConnectorKeychain {
public:
    explicit KeychainStoreConnectorKeychain(KeychainStore& store) : store_(store) {}

    ReadResult read(std::string_view service, std::string_view account) override;
    int remove(std::string_view service, std::string_view account) override;
    int add(std::string_view service, std::string_view account, std::string_view data) override;

private:
    KeychainStore& store_;
};

} // namespace kelvora
