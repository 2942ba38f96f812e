#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "logs/FileLogManager.h"
#include "persistence/ModelStore.h"
#include "support/AppError.h"
#include "support/Clock.h"
#include "support/FileUtil.h"
#include "testing/AppLog.h"

namespace kelvora::testing {

// A fresh store in its own temporary folder.
class RepositoryTestBase : public ::testing::Test {
protected:
    TempDir dir{"kelvora-repo"};
    ModelStore store{ModelStore::storeFile("local", dir.path())};

    std::int64_t rowCount(const std::string& table) const {
        return store.read([&](SQLite::Database& db) {
            return db.execAndGet("SELECT count(*) FROM \"" + table + "\"").getInt64();
        });
    }
};

// Whole seconds after a fixed day, exact in the store's millisecond dates.
// SQLite's plan for a query, one detail a line: shows which index the query uses.
inline std::string queryPlan(ModelStore& store, const std::string& sql) {
    return store.read([&](SQLite::Database& db) {
        SQLite::Statement explain(db, "EXPLAIN QUERY PLAN " + sql);
        std::string details;
        while (explain.executeStep()) details += explain.getColumn(3).getString() + "\n";
        return details;
    });
}

inline TimePoint at(int seconds) {
    return TimePoint{} + std::chrono::hours(24 * 365 * 56) + std::chrono::seconds(seconds);
}

// One member of every row, in order.
template <class T, class M>
std::vector<M> project(const std::vector<T>& rows, M T::*member) {
    std::vector<M> out;
    for (const auto& row : rows) out.push_back(row.*member);
    return out;
}

// Runs `f` and checks that it throws AppError.database with `message`.
template <class F>
void expectDatabaseError(F&& f, const std::string& message) {
    try {
        f();
        ADD_FAILURE() << "no error thrown, expected: " << message;
    } catch (const AppError& e) {
        EXPECT_EQ(e.kind(), AppError::Kind::database);
        EXPECT_EQ(e.message(), message);
        EXPECT_EQ(std::string(e.what()), "Database Error: " + message);
    }
}


} // namespace kelvora::testing
