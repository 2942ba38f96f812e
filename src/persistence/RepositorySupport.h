#pragma once

// Shared pieces of the repositories over the model store. Include only from .cpp files.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "domain/EntitySyncState.h"
#include "persistence/EntityMappings.h"
#include "persistence/ModelStore.h"
#include "support/AppError.h"
#include "support/AppLogger.h"
#include "support/Uuid.h"

namespace kelvora::repository {

// AppError.database with "<entity words>" followed by the identifier in upper case.
AppError notFound(std::string_view entityWords, const Uuid& id);

template <class T, class... Args>
std::vector<T> fetchList(const ModelStore& store, std::string_view tail = {}, const Args&... args) {
    return store.read([&](SQLite::Database& db) { return modelMapping<T>().fetch(db, tail, args...); });
}

template <class T>
std::optional<T> fetchById(const ModelStore& store, const Uuid& id) {
    return store.read([&](SQLite::Database& db) { return modelMapping<T>().fetchOne(db, "WHERE id = ?", id); });
}

// Inserts the row, or gives the stored row with the same unique key its values.
template <class T>
void insert(ModelStore& store, const T& value) {
    store.write([&](SQLite::Database& db) { modelMapping<T>().upsert(db, value); });
}

// Reads the row with `id`, lets `change` modify it and writes it back, all in one transaction;
// throws the not-found error (nothing changed) when no row has that id. Returns the written row.
template <class T, class F>
T modifyById(ModelStore& store, const Uuid& id, std::string_view entityWords, F&& change) {
    return store.write([&](SQLite::Database& db) {
        const auto& mapping = modelMapping<T>();
        auto row = mapping.fetchOne(db, "WHERE id = ?", id);
        if (!row) throw notFound(entityWords, id);
        change(*row);
        mapping.upsert(db, *row);
        return std::move(*row);
    });
}

// Writes a whole value over the stored row of its id; the not-found error when there is none.
template <class T>
void replaceStored(ModelStore& store, const T& value, std::string_view entityWords) {
    modifyById<T>(store, value.id, entityWords, [&](T& row) { row = value; });
}

// Deletes the row with `id`; false when there was none.
template <class T>
bool deleteById(ModelStore& store, const Uuid& id) {
    return store.write([&](SQLite::Database& db) {
        SQLite::Statement statement(db, "DELETE FROM " + quoteIdentifier(modelMapping<T>().table()) + " WHERE id = ?");
        sql::bindAll(statement, id);
        return statement.exec() > 0;
    });
}

template <class T>
void deleteByIdOrThrow(ModelStore& store, const Uuid& id, std::string_view entityWords) {
    if (!deleteById<T>(store, id)) throw notFound(entityWords, id);
}

// The twin catalog repositories (suites, plans): entities stored, values handed out.
template <class Entity>
auto fetchAllValues(const ModelStore& store, bool includeArchived) {
    const auto rows = fetchList<Entity>(
        store, includeArchived ? "ORDER BY createdAt DESC" : "WHERE isArchived = 0 ORDER BY createdAt DESC");
    std::vector<decltype(rows.front().toDomain())> out;
    out.reserve(rows.size());
    for (const auto& row : rows) out.push_back(row.toDomain());
    return out;
}

void logInsert(const AppLogger& logger, const Uuid& id, std::string_view name);

// Stores the entity (a stored row of its id takes its values, sync state included) and logs.
template <class Entity>
void insertEntity(ModelStore& store, const AppLogger& logger, const Entity& entity) {
    insert(store, entity);
    logInsert(logger, entity.id, entity.name);
}

// Applies the value to the stored entity of its id, keeping id, createdAt and the sync state;
// inserts a new entity (made by `makeEntity`) when none is stored.
template <class Entity, class Value, class Make>
void updateOrInsert(ModelStore& store, const AppLogger& logger, const Value& value, Make&& makeEntity) {
    const bool inserted = store.write([&](SQLite::Database& db) {
        const auto& mapping = modelMapping<Entity>();
        auto row = mapping.fetchOne(db, "WHERE id = ?", value.id);
        if (row) {
            row->update(value);
            mapping.upsert(db, *row);
            return false;
        }
        mapping.upsert(db, makeEntity(value));
        return true;
    });
    if (inserted) logInsert(logger, value.id, value.name);
}

template <class Entity>
void updateSyncState(ModelStore& store, const Uuid& id, EntitySyncState state, std::string_view entityWords) {
    modifyById<Entity>(store, id, entityWords, [&](Entity& row) { row.syncStateRaw = std::string(toRaw(state)); });
}

} // namespace kelvora::repository
