#include "persistence/KelvoraMigrationPlan.h"

#include "persistence/SchemaV1.h"

namespace kelvora {

const MigrationPlan& KelvoraMigrationPlan::plan() {
    static const MigrationPlan plan{
        {VersionedSchema{SchemaV1::version, std::string(SchemaV1::versionIdentifier), &SchemaV1::create}},
        {},
    };
    return plan;
}

} // namespace kelvora
