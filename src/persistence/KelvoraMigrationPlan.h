#pragma once

#include "persistence/MigrationPlan.h"

namespace kelvora {

// The store's migration plan: SchemaV1, then SchemaV2 (the folded copy of log lines), SchemaV3
// (log imports) and SchemaV4 (the team sync cursor).
class KelvoraMigrationPlan {
public:
    static const MigrationPlan& plan();
};

} // namespace kelvora
