#pragma once

#include <cstdint>

#include "support/Clock.h"

namespace kelvora {

// Kept in the schema; nothing reads or writes it.
struct Item {
    std::int64_t rowId = 0; // the store's identity of the record; 0 until stored
    TimePoint timestamp{};

    friend bool operator==(const Item&, const Item&) = default;
};

} // namespace kelvora
