/*
 * Keeps items in a map keyed by service and account, and counts reads and adds so that a test can
 * tell how often they were tried. One mutex guards the map and both counters; the forced statuses
 * are public fields that a test sets without it, so they belong before concurrent use.
 */
#include "connector/InMemoryConnectorKeychain.h"

namespace kelvora::testing {

ConnectorKeychain::ReadResult InMemoryConnectorKeychain::read(std::string_view service, std::string_view account) {
    std::lock_guard lock(mutex_);
    // Counted ahead of the forced answers, so failed reads count too.
    ++reads_;
    if (readStatus) return {*readStatus, std::nullopt};
    if (readWithoutData) return {success, std::nullopt};
    const auto it = items_.find({std::string(service), std::string(account)});
    if (it == items_.end()) return {itemNotFound, std::nullopt};
    return {success, it->second};
}

int InMemoryConnectorKeychain::remove(std::string_view service, std::string_view account) {
    std::lock_guard lock(mutex_);
    return items_.erase({std::string(service), std::string(account)}) ? success : itemNotFound;
}

int InMemoryConnectorKeychain::add(std::string_view service, std::string_view account, std::string_view data) {
    std::lock_guard lock(mutex_);
    ++adds_;
    // A forced status leaves the map as it was, but the attempt has been counted.
    if (addStatus) return *addStatus;
    // Replaces an existing item instead of reporting a duplicate.
    items_[{std::string(service), std::string(account)}] = std::string(data);
    return success;
}

std::optional<std::string> InMemoryConnectorKeychain::item(const std::string& service, const std::string& account) const {
    std::lock_guard lock(mutex_);
    const auto it = items_.find({service, account});
    if (it == items_.end()) return std::nullopt;
    return it->second;
}

// Seeds an item without raising the count of adds.
void InMemoryConnectorKeychain::setItem(const std::string& service, const std::string& account, const std::string& data) {
    std::lock_guard lock(mutex_);
    items_[{service, account}] = data;
}

int InMemoryConnectorKeychain::reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
}

int InMemoryConnectorKeychain::adds() const {
    std::lock_guard lock(mutex_);
    return adds_;
}

} // namespace kelvora::testing
