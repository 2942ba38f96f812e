#pragma once

#include "persistence/MigrationPlan.h"

namespace kelvora {

// The store's migration plan: SchemaV1 alone, no stages.
class KelvoraMigrationPlan {
public:
    static const MigrationPlan& plan();
};

} // namespace kelvora
