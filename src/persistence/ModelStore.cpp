/*
 * Opens one SQLite file, brings its schema up to date and runs callers' bodies inside
 * transactions. The constructor opens the write connection, migrates and then switches to WAL;
 * later writes queue on writeMutex, while reads borrow an idle connection or open another.
 * writerThread links the two paths: a thread already inside a write stays on the write connection
 * for nested reads and writes. SQLite exceptions leave as ModelStoreError, and other exceptions
 * from a body pass through unchanged.
 */
#include "persistence/ModelStore.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>

#include "persistence/KelvoraMigrationPlan.h"
#include "persistence/ModelStoreError.h"
#include "persistence/SqlTextFunctions.h"

namespace kelvora {

namespace {
constexpr int busyTimeoutMs = 10'000;
// Limits the connections kept for reuse, not those in use: six reads at once open six connections,
// and four of them stay once all have finished.
constexpr std::size_t maxIdleReaders = 4;

ModelStoreError translate(const SQLite::Exception& e) {
    return ModelStoreError(ModelStoreError::Kind::sqlite, e.what(), e.getExtendedErrorCode());
}

// Runs `f`, turning SQLite's exceptions into ModelStoreError.
template <class F>
auto translated(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const SQLite::Exception& e) {
        throw translate(e);
    }
}

// NOMUTEX turns off SQLite's own locking of a connection, so one connection must not be used by
// two threads at once. writeMutex keeps that rule for the writer, and taking a reader out of the
// pool keeps it for reads.
std::unique_ptr<SQLite::Database> openConnection(const std::filesystem::path& file, bool writer) {
    auto db = std::make_unique<SQLite::Database>(file.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE |
                                                                    SQLite::OPEN_NOMUTEX, busyTimeoutMs);
    if (writer) {
        db->exec("PRAGMA synchronous = NORMAL");  // WAL follows once the file is accepted
    } else {
        db->exec("PRAGMA query_only = 1");
    }
    // SQL functions belong to a connection, not to the file, so each new one has to register them.
    SqlTextFunctions::registerOn(*db);
    return db;
}

int userVersion(SQLite::Database& db) { return db.execAndGet("PRAGMA user_version").getInt(); }

// Runs `body` in a transaction that sets the schema version with it.
void inVersionTransaction(SQLite::Database& db, int version, const std::function<void(SQLite::Database&)>& body) {
    db.exec("BEGIN IMMEDIATE");
    try {
        body(db);
        db.exec("PRAGMA user_version = " + std::to_string(version));
        db.exec("COMMIT");
    } catch (...) {
        // tryExec returns an error code instead of throwing, so a failed rollback does not replace
        // the original exception.
        db.tryExec("ROLLBACK");
        throw;
    }
}

// With a file at version 2, a latest version of 4 and stages 2 to 3 and 3 to 4, two transactions
// run. If the second fails, the file stays at 3 and the next open resumes there.
void migrate(SQLite::Database& db, const MigrationPlan& plan, const std::filesystem::path& file) {
    const auto& latest = plan.latest();
    int version = userVersion(db);
    if (version > latest.version)
        throw ModelStoreError(ModelStoreError::Kind::newerSchema,
                              "The store " + file.string() + " was written by a newer version of the application.");
    // SQLite gives a new file version 0, but so has any database that never set one. Counting the
    // objects tells an empty file, which gets the latest schema at once, from a foreign one.
    if (version == 0) {
        const int objects = db.execAndGet("SELECT count(*) FROM sqlite_schema WHERE name NOT LIKE 'sqlite_%'").getInt();
        if (objects > 0)
            throw ModelStoreError(ModelStoreError::Kind::unknownFile,
                                  "The file " + file.string() + " is not a store of this application.");
        inVersionTransaction(db, latest.version, latest.create);
        return;
    }
    while (version < latest.version) {
        const MigrationStage* stage = nullptr;
        for (const auto& s : plan.stages)
            if (s.fromVersion == version) stage = &s;
        // A stage has to raise the version, or this loop would never end.
        if (!stage || stage->toVersion <= version)
            throw ModelStoreError(ModelStoreError::Kind::missingMigration,
                                  "No migration step leads from schema version " + std::to_string(version) + ".");
        inVersionTransaction(db, stage->toVersion, stage->migrate);
        version = stage->toVersion;
    }
}
} // namespace

struct ModelStore::Impl {
    std::filesystem::path file;
    std::unique_ptr<SQLite::Database> writer;
    std::mutex writeMutex;
    // Atomic because insideWrite reads it without writeMutex. The default id matches no running
    // thread, and only a thread itself stores its own id, so the comparison holds for the caller
    // whatever other threads do.
    std::atomic<std::thread::id> writerThread{};
    int savepointDepth = 0; // guarded by writeMutex
    std::mutex poolMutex;
    std::vector<std::unique_ptr<SQLite::Database>> idleReaders;

    bool insideWrite() const { return writerThread.load() == std::this_thread::get_id(); }

    std::unique_ptr<SQLite::Database> takeReader() {
        {
            std::lock_guard lock(poolMutex);
            if (!idleReaders.empty()) {
                auto db = std::move(idleReaders.back());
                idleReaders.pop_back();
                return db;
            }
        }
        // Opened after poolMutex is released, so a slow open does not hold up other readers.
        return translated([&] { return openConnection(file, false); });
    }

    void returnReader(std::unique_ptr<SQLite::Database> db) {
        std::lock_guard lock(poolMutex);
        // When the pool is full, the connection closes as db goes out of scope.
        if (idleReaders.size() < maxIdleReaders) idleReaders.push_back(std::move(db));
    }
};

std::filesystem::path ModelStore::storeFile(std::string_view mode, const std::filesystem::path& applicationFolder) {
    return applicationFolder / "Stores" / (mode.empty() ? std::string("unknown") : std::string(mode)) / "default.store";
}

ModelStore::ModelStore(std::filesystem::path file) : ModelStore(std::move(file), KelvoraMigrationPlan::plan()) {}

ModelStore::ModelStore(std::filesystem::path file, const MigrationPlan& plan) : impl_(std::make_unique<Impl>()) {
    impl_->file = std::move(file);
    if (impl_->file.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(impl_->file.parent_path(), ec);
        if (ec)
            throw ModelStoreError(ModelStoreError::Kind::sqlite,
                                  "Cannot create the folder of the store " + impl_->file.string() + ": " + ec.message());
    }
    translated([&] {
        impl_->writer = openConnection(impl_->file, true);
        // Switching to WAL rewrites the header: a file refused by the migration stays as it was.
        migrate(*impl_->writer, plan, impl_->file);
        // SQLite cannot enter WAL mode inside a transaction, so this also has to follow the
        // migration's commits.
        impl_->writer->exec("PRAGMA journal_mode = WAL");
    });
}

ModelStore::~ModelStore() = default;

const std::filesystem::path& ModelStore::file() const { return impl_->file; }

int ModelStore::schemaVersion() const {
    return read([](Connection& db) { return userVersion(db); });
}

void ModelStore::runWrite(const std::function<void(Connection&)>& body) {
    auto& impl = *impl_;
    SQLite::Database& db = *impl.writer;
    // writeMutex is not recursive, so a nested write must branch off before the lock. The depth
    // makes the savepoint names distinct: nested_1, then nested_2 inside it.
    if (impl.insideWrite()) {
        const std::string name = "nested_" + std::to_string(++impl.savepointDepth);
        try {
            translated([&] { db.exec("SAVEPOINT " + name); });
            translated([&] { body(db); });
            translated([&] { db.exec("RELEASE " + name); });
        } catch (...) {
            // ROLLBACK TO undoes the changes but leaves the savepoint open, so RELEASE must
            // follow. The outer transaction can still commit if its body catches the exception.
            db.tryExec("ROLLBACK TO " + name);
            db.tryExec("RELEASE " + name);
            --impl.savepointDepth;
            throw;
        }
        --impl.savepointDepth;
        return;
    }

    std::lock_guard lock(impl.writeMutex);
    impl.writerThread.store(std::this_thread::get_id());
    // Declared after the lock, so it is destroyed first: the id is cleared while the mutex is
    // still held. The other way round, it could erase the id of the next writer.
    struct ClearOwner {
        Impl& impl;
        ~ClearOwner() { impl.writerThread.store(std::thread::id{}); }
    } clearOwner{impl};
    try {
        // IMMEDIATE takes the write lock now, so waiting for another process happens before the
        // body has done any work.
        translated([&] { db.exec("BEGIN IMMEDIATE"); });
        translated([&] { body(db); });
        translated([&] { db.exec("COMMIT"); });
    } catch (...) {
        db.tryExec("ROLLBACK");
        throw;
    }
}

void ModelStore::runRead(const std::function<void(Connection&)>& body) const {
    auto& impl = *impl_;
    if (impl.insideWrite()) {
        // No BEGIN here: the write's transaction is already open, and SQLite refuses a second one.
        translated([&] { body(*impl.writer); });
        return;
    }
    // A read nested in another read also comes here, so it takes a second connection with its own
    // snapshot.
    auto db = impl.takeReader();
    try {
        // A plain BEGIN is deferred: the snapshot is fixed by the first query of the body.
        translated([&] { db->exec("BEGIN"); });
        translated([&] { body(*db); });
        translated([&] { db->exec("COMMIT"); });
    } catch (...) {
        // The transaction must end before the connection goes back to the pool, or the next BEGIN
        // on it would fail.
        db->tryExec("ROLLBACK");
        impl.returnReader(std::move(db));
        throw;
    }
    impl.returnReader(std::move(db));
}

} // namespace kelvora
