#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "connector/server/ConnectorKeychain.h"

namespace kelvora::testing {

// A keychain in memory whose next statuses a test can force.
class InMemoryConnectorKeychain final : public ConnectorKeychain {
public:
    ReadResult read(std::string_view service, std::string_view account) override;
    int remove(std::string_view service, std::string_view account) override;
    int add(std::string_view service, std::string_view account, std::string_view data) override;

    // Every read answers this status (with no data) while set.
    std::optional<int> readStatus;
    // A read that succeeds without data, as a broken keychain might.
    bool readWithoutData = false;
    std::optional<int> addStatus;

    std::optional<std::string> item(const std::string& service, const std::string& account) const;
    void setItem(const std::string& service, const std::string& account, const std::string& data);
    int reads() const;
    int adds() const;

private:
    mutable std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, std::string> items_;
    int reads_ = 0;
    int adds_ = 0;
};

} // namespace kelvora::testing
