/*
 * Turns the declared models and indexes into the SQL text that creates them. The fields are walked
 * in order, so their order in the spec becomes the column order of the table. Identifiers go
 * through quoteIdentifier, while column types and default literals are appended as they stand.
 * Nothing here touches a database: the caller runs the returned strings.
 */
#include "persistence/ModelSpec.h"

namespace kelvora {

namespace {
std::string_view columnType(FieldType type) {
    switch (type) {
    case FieldType::uuid:
    case FieldType::text: return "TEXT";
    case FieldType::integer:
    case FieldType::boolean:
    case FieldType::date: return "INTEGER";
    }
    return "TEXT";
}

std::string columnList(const std::vector<std::string>& columns) {
    std::string out;
    for (const auto& c : columns) {
        if (!out.empty()) out += ", ";
        out += quoteIdentifier(c);
    }
    return out;
}
} // namespace

const FieldSpec* ModelSpec::field(std::string_view fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

std::string quoteIdentifier(std::string_view name) {
    std::string out = "\"";
    for (const char c : name) {
        // An inner quote is doubled so that it cannot end the identifier: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> createStatements(const ModelSpec& model) {
    std::string table = "CREATE TABLE " + quoteIdentifier(model.name) + " (";
    bool first = true;
    for (const auto& f : model.fields) {
        if (!first) table += ", ";
        first = false;
        table += quoteIdentifier(f.name) + " " + std::string(columnType(f.type));
        if (!f.optional) table += " NOT NULL";
        if (f.defaultValue) table += " DEFAULT " + *f.defaultValue;
        if (f.type == FieldType::boolean) table += " CHECK (" + quoteIdentifier(f.name) + " IN (0, 1))";
    }
    // STRICT makes SQLite refuse a value that does not convert to the column's type, where an
    // ordinary table would store it anyway.
    table += ") STRICT";
    std::vector<std::string> out{table};
    // The table statement comes first because the index refers to it. The ON CONFLICT clause of an
    // upsert needs a unique index over these same columns.
    if (!model.uniqueKey.empty())
        out.push_back("CREATE UNIQUE INDEX " + quoteIdentifier(model.name + "_unique") + " ON " +
                      quoteIdentifier(model.name) + " (" + columnList(model.uniqueKey) + ")");
    return out;
}

std::string createStatement(const IndexSpec& index) {
    return "CREATE INDEX " + quoteIdentifier(index.name) + " ON " + quoteIdentifier(index.model) + " (" +
           columnList(index.columns) + ")";
}

} // namespace kelvora
