#pragma once

#include <string_view>
#include <vector>

#include "persistence/ModelSpec.h"

namespace SQLite {
class Database;
}

namespace kelvora {

// Version 1.0.0 of the store: its 21 models in their fixed order, each with its stored fields,
// declared defaults and uniqueness constraint, and the indexes the queries need.
// Frozen once shipped: a later schema is a new class with a migration stage to it.
class SchemaV1 {
public:
    static constexpr std::string_view versionIdentifier = "1.0.0";
    // The value of PRAGMA user_version of a store at this schema.
    static constexpr int version = 1;

    static const std::vector<ModelSpec>& models();
    // Throws std::out_of_range for a name that is not a model of the schema.
    static const ModelSpec& model(std::string_view name);
    static const std::vector<IndexSpec>& indexes();

    // Creates every table and index in an empty database (the caller's transaction).
    static void create(SQLite::Database& db);
};

} // namespace kelvora
