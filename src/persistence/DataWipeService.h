#pragma once

#include <string>
#include <vector>

#include "persistence/DataWipeServiceProtocol.h"
#include "support/AppLogger.h"

namespace kelvora {

class ModelStore;

// Removes the user's data from the model store in one transaction: 18 of the 21 models, in a
// fixed order. Queued usage events and the two unused models stay.
class DataWipeService : public DataWipeServiceProtocol {
public:
    explicit DataWipeService(ModelStore& modelContainer, AppLogger logger = AppLogger("DataWipe"));

    // A failure part-way rolls every deletion of the run back, so the store keeps all it held.
    DataWipeResult wipeAllData() override;

    // The wiped models, in deletion order.
    static const std::vector<std::string>& wipedModels();

private:
    ModelStore& modelContainer_;
    AppLogger logger_;
};

} // namespace kelvora
