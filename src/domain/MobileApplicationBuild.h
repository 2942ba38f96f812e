#pragma once

#include <cstdint>
#include <string>

#include "support/Clock.h"

namespace kelvora {

// Kept in the schema; nothing reads or writes it, and the local data wipe leaves it alone.
struct MobileApplicationBuild {
    std::int64_t rowId = 0; // the store's identity of the record; 0 until stored
    std::string localFilePath{};
    TimePoint createdAt{};
    std::string title{};
    std::string buildDescription{};
    std::string buildHash{}; // unique

    friend bool operator==(const MobileApplicationBuild&, const MobileApplicationBuild&) = default;
};

} // namespace kelvora
