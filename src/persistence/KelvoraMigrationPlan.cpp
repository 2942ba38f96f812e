/*
 * Assembles the store's upgrade path as two lists: four schema versions, each with a function that
 * creates it, and three stages that each lead from one version to the next. The stages form an
 * unbroken chain, so a new version needs an entry in both lists.
 */
#include "persistence/KelvoraMigrationPlan.h"

#include "persistence/SchemaV1.h"
#include "persistence/SchemaV2.h"
#include "persistence/SchemaV3.h"
#include "persistence/SchemaV4.h"

namespace kelvora {

const MigrationPlan& KelvoraMigrationPlan::plan() {
    // Built on the first call and then shared; C++ makes this initialisation safe when threads
    // race to it.
    static const MigrationPlan plan{
        {
            VersionedSchema{SchemaV1::version, std::string(SchemaV1::versionIdentifier), &SchemaV1::create},
            VersionedSchema{SchemaV2::version, std::string(SchemaV2::versionIdentifier), &SchemaV2::create},
            VersionedSchema{SchemaV3::version, std::string(SchemaV3::versionIdentifier), &SchemaV3::create},
            VersionedSchema{SchemaV4::version, std::string(SchemaV4::versionIdentifier), &SchemaV4::create},
        },
        {
            MigrationStage{SchemaV1::version, SchemaV2::version, &SchemaV2::migrateFromV1},
            MigrationStage{SchemaV2::version, SchemaV3::version, &SchemaV3::migrateFromV2},
            MigrationStage{SchemaV3::version, SchemaV4::version, &SchemaV4::migrateFromV3},
        },
    };
    return plan;
}

} // namespace kelvora
