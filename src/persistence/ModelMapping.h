#pragma once

// The mapping between a plain struct and its table: one entry per stored field, in the schema's
// column order, each naming the struct member that holds it. Include only from .cpp files.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Column.h>
#include <SQLiteCpp/Statement.h>

#include "persistence/ModelSpec.h"
#include "persistence/ModelStoreError.h"
#include "persistence/SqlValue.h"

namespace kelvora {

namespace detail {
template <class M>
struct StoredType;
template <>
struct StoredType<Uuid> {
    static constexpr FieldType type = FieldType::uuid;
};
template <>
struct StoredType<std::string> {
    static constexpr FieldType type = FieldType::text;
};
template <>
struct StoredType<std::int64_t> {
    static constexpr FieldType type = FieldType::integer;
};
template <>
struct StoredType<bool> {
    static constexpr FieldType type = FieldType::boolean;
};
template <>
struct StoredType<TimePoint> {
    static constexpr FieldType type = FieldType::date;
};
template <class M>
struct IsOptional : std::false_type {
    using Value = M;
};
template <class M>
struct IsOptional<std::optional<M>> : std::true_type {
    using Value = M;
};
} // namespace detail

template <class T>
struct FieldMapping {
    std::string name;
    FieldType type;
    bool optional;
    std::function<void(SQLite::Statement&, int, const T&)> bind;
    std::function<void(const SQLite::Statement&, int, T&)> read;
};

// The mapping of the stored field `name` onto `member`; the member's type decides the column's.
template <class T, class M>
FieldMapping<T> field(std::string name, M T::*member) {
    using Info = detail::IsOptional<M>;
    return FieldMapping<T>{
        std::move(name),
        detail::StoredType<typename Info::Value>::type,
        Info::value,
        [member](SQLite::Statement& s, int index, const T& value) { sql::bindValue(s, index, value.*member); },
        [member](const SQLite::Statement& s, int index, T& value) { value.*member = sql::column<M>(s, index); },
    };
}

template <class T>
class ModelMapping {
public:
    // `rowId` names the member that keeps the store's identity of models without a key.
    // Throws std::logic_error when the fields do not match the model's columns.
    ModelMapping(const ModelSpec& model, std::vector<FieldMapping<T>> fields, std::int64_t T::*rowId = nullptr)
        : model_(model), fields_(std::move(fields)), rowId_(rowId) {
        if (fields_.size() != model_.fields.size())
            throw std::logic_error("mapping of " + model_.name + " does not cover its fields");
        std::string columns;
        std::string params;
        std::string updates;
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const auto& f = fields_[i];
            const auto& spec = model_.fields[i];
            if (f.name != spec.name || f.type != spec.type || f.optional != spec.optional)
                throw std::logic_error("mapping of " + model_.name + "." + f.name + " does not match the schema");
            const auto quoted = quoteIdentifier(f.name);
            columns += (i ? ", " : "") + quoted;
            params += i ? ", ?" : "?";
            updates += (i ? ", " : "") + quoted + " = excluded." + quoted;
        }
        selectList_ = (rowId_ ? std::string("rowid, ") : std::string()) + columns;
        insertSql_ = "INSERT INTO " + quoteIdentifier(model_.name) + " (" + columns + ") VALUES (" + params + ")";
        if (!model_.uniqueKey.empty()) {
            std::string key;
            for (const auto& k : model_.uniqueKey) key += (key.empty() ? "" : ", ") + quoteIdentifier(k);
            insertSql_ += " ON CONFLICT (" + key + ") DO UPDATE SET " + updates;
        }
    }

    const ModelSpec& model() const { return model_; }
    const std::vector<FieldMapping<T>>& fields() const { return fields_; }
    const std::string& table() const { return model_.name; }
    // The columns a row is read from, rowid first for models that keep it.
    const std::string& selectList() const { return selectList_; }
    // SELECT <selectList> FROM "<table>" <tail>; the tail is fixed SQL with ? parameters.
    std::string selectSql(std::string_view tail = {}) const {
        std::string sql = "SELECT " + selectList_ + " FROM " + quoteIdentifier(model_.name);
        if (!tail.empty()) sql.append(" ").append(tail);
        return sql;
    }

    // A value from the current row of a statement that selected selectList(): the declared
    // defaults first, then the stored values.
    T readRow(const SQLite::Statement& row) const {
        T value{};
        int index = 0;
        if (rowId_) value.*rowId_ = row.getColumn(index++).getInt64();
        for (const auto& f : fields_) f.read(row, index++, value);
        return value;
    }

    // Every remaining row of a statement that selected selectList(). A row holding a value
    // that cannot be read (an id that is not a UUID) is logged and skipped, so one damaged row
    // does not hide the others; reads of a single row keep the error.
    std::vector<T> readRows(SQLite::Statement& query) const {
        std::vector<T> out;
        while (query.executeStep()) {
            try {
                out.push_back(readRow(query));
            } catch (const ModelStoreError& e) {
                if (e.kind() != ModelStoreError::Kind::corruptValue) throw;
                sql::logSkippedRow(model_.name, e.what());
            }
        }
        return out;
    }

    template <class... Args>
    std::vector<T> fetch(SQLite::Database& db, std::string_view tail = {}, const Args&... args) const {
        SQLite::Statement query(db, selectSql(tail));
        sql::bindAll(query, args...);
        return readRows(query);
    }

    template <class... Args>
    std::optional<T> fetchOne(SQLite::Database& db, std::string_view tail = {}, const Args&... args) const {
        SQLite::Statement query(db, selectSql(tail));
        sql::bindAll(query, args...);
        if (!query.executeStep()) return std::nullopt;
        return readRow(query);
    }

    // Inserts the value; when its unique key is stored, the stored row takes its values (and
    // keeps its identity). Returns the rowid of the row written.
    std::int64_t upsert(SQLite::Database& db, const T& value) const {
        SQLite::Statement statement(db, insertSql_ + " RETURNING rowid");
        bindFields(statement, value);
        if (!statement.executeStep()) return 0;
        return statement.getColumn(0).getInt64();
    }

    // upsert of every value, in order, with one prepared statement (in the caller's transaction).
    void upsertAll(SQLite::Database& db, const std::vector<T>& values) const {
        SQLite::Statement statement(db, insertSql_);
        for (const auto& value : values) {
            bindFields(statement, value);
            statement.exec();
            statement.reset();
        }
    }

private:
    void bindFields(SQLite::Statement& statement, const T& value) const {
        int index = 1;
        for (const auto& f : fields_) f.bind(statement, index++, value);
    }

    const ModelSpec& model_;
    std::vector<FieldMapping<T>> fields_;
    std::int64_t T::*rowId_;
    std::string selectList_;
    std::string insertSql_;
};

} // namespace kelvora
