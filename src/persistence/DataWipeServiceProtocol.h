#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kelvora {

// One pair per wiped model, in deletion order: its name and the number of records deleted.
using DataWipeResult = std::vector<std::pair<std::string, std::int64_t>>;

class DataWipeServiceProtocol {
public:
    virtual ~DataWipeServiceProtocol() = default;
    // Deletes the user's records of the store, all or none. Throws AppError (database).
    virtual DataWipeResult wipeAllData() = 0;
};

} // namespace kelvora
