#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>

#include "persistence/MigrationPlan.h"

namespace SQLite {
class Database;
}

namespace kelvora {

// The model store: one SQLite database file in WAL mode, at the latest schema of its migration
// plan. Safe to share between threads: writes run one at a time on the write connection, each
// in a transaction; reads run on pooled read connections and see the last committed state, so
// a long read never holds the write lock.
class ModelStore {
public:
    using Connection = SQLite::Database;

    // Stores/<mode>/default.store under the application folder ("unknown" for an empty mode).
    static std::filesystem::path storeFile(std::string_view mode, const std::filesystem::path& applicationFolder);

    // Opens the store, creating the file and its folders when missing, and brings its schema to
    // the plan's latest version. Throws ModelStoreError (a newer or foreign file, a failed step).
    explicit ModelStore(std::filesystem::path file);
    ModelStore(std::filesystem::path file, const MigrationPlan& plan);
    ~ModelStore();
    ModelStore(const ModelStore&) = delete;
    ModelStore& operator=(const ModelStore&) = delete;

    const std::filesystem::path& file() const;
    // PRAGMA user_version of the file.
    int schemaVersion() const;

    // Runs `body` in one transaction on the write connection: committed when it returns, rolled
    // back when it throws (the exception goes on; SQLite failures as ModelStoreError). A write
    // started inside another on the same thread runs in a savepoint of the outer one.
    template <class F>
    auto write(F&& body) -> std::invoke_result_t<F&, Connection&> {
        return run(body, [this](const std::function<void(Connection&)>& b) { runWrite(b); });
    }

    // Runs `body` in one read transaction, a consistent snapshot. Inside a write on the same
    // thread it runs on the write connection and sees the write's own changes.
    template <class F>
    auto read(F&& body) const -> std::invoke_result_t<F&, Connection&> {
        return run(body, [this](const std::function<void(Connection&)>& b) { runRead(b); });
    }

private:
    template <class F, class Runner>
    static auto run(F& body, Runner&& runner) -> std::invoke_result_t<F&, Connection&> {
        using R = std::invoke_result_t<F&, Connection&>;
        if constexpr (std::is_void_v<R>) {
            runner([&](Connection& c) { body(c); });
        } else {
            std::optional<R> result;
            runner([&](Connection& c) { result.emplace(body(c)); });
            return std::move(*result);
        }
    }

    void runWrite(const std::function<void(Connection&)>& body);
    void runRead(const std::function<void(Connection&)>& body) const;

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kelvora
