#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

// The stored types of a field and their columns: UUID as upper-case TEXT, dates as INTEGER
// milliseconds since 1970 UTC, booleans as INTEGER 0/1.
enum class FieldType { uuid, text, integer, boolean, date };

struct FieldSpec {
    std::string name;
    FieldType type;
    bool optional = false;
    // The declared default as an SQL literal ("'team'", "1"); none when the default is not a
    // constant (a new random UUID, the current time) or there is none.
    std::optional<std::string> defaultValue;
};

// One model of a schema: one table named after the model, one column per stored field.
struct ModelSpec {
    std::string name;
    std::vector<FieldSpec> fields;
    // The one uniqueness constraint (one or several fields), empty when there is none.
    std::vector<std::string> uniqueKey;

    const FieldSpec* field(std::string_view fieldName) const;
};

// An index for a query: on `model`, over `columns` in order.
struct IndexSpec {
    std::string name;
    std::string model;
    std::vector<std::string> columns;
};

// Quotes an identifier of our schema for SQL ("name" with inner quotes doubled).
std::string quoteIdentifier(std::string_view name);
// CREATE TABLE and CREATE INDEX statements of a model and of an index.
std::vector<std::string> createStatements(const ModelSpec& model);
std::string createStatement(const IndexSpec& index);

} // namespace kelvora
