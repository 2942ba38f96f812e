#pragma once

#include <algorithm>
#include <stop_token>
#include <string>
#include <vector>

#include "devices/android/avd/AvdStatus.h"

namespace kelvora {

// One way of listing AVD names. Never throws: a failure is an empty list.
class AvdListingStrategy {
public:
    virtual ~AvdListingStrategy() = default;
    virtual std::string label() const = 0;
    virtual AvdListingSource source() const = 0;
    virtual std::vector<std::string> listAvds(std::stop_token stop = {}) const = 0;

protected:
    // The AVD names of the "<name>.ini" pointer files among folder entries, sorted.
    static std::vector<std::string> namesOfIniFiles(const std::vector<std::string>& entries) {
        std::vector<std::string> names;
        for (const auto& entry : entries)
            if (entry.size() > 4 && entry.ends_with(".ini")) names.push_back(entry.substr(0, entry.size() - 4));
        std::sort(names.begin(), names.end());
        return names;
    }
};

} // namespace kelvora
