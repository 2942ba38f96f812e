/*
 * Empties a fixed list of model tables and the team cursor table in one store write, counting the
 * rows removed per model. The counts are returned only when that write succeeds; an exception
 * inside it is logged and rethrown as a database AppError, and the counts are lost with it.
 */
#include "persistence/DataWipeService.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include "persistence/ModelSpec.h"
#include "persistence/ModelStore.h"
#include "support/AppError.h"

namespace kelvora {

DataWipeService::DataWipeService(ModelStore& modelContainer, AppLogger logger)
    : modelContainer_(modelContainer), logger_(std::move(logger)) {}

const std::vector<std::string>& DataWipeService::wipedModels() {
    static const std::vector<std::string> models{
        "TestSession",         "TestCase",           "TestedApplication",  "LogLine",
        "ScreenshotAnalysis",  "TestFileInfo",       "ChangeRecord",       "ScriptPresetEntity",
        "TestSuiteEntity",     "TestPlanEntity",     "TestSessionArtifact", "UploadQueueItem",
        "SessionUploadState",  "SessionTag",         "AuthoringNotesTopicEntity",
        "AuthoringNotesAppSettingsEntity",           "AuthoringNotesTombstoneEntity",
        "TeamOutboxMutation",
    };
    return models;
}

DataWipeResult DataWipeService::wipeAllData() {
    logger_.info("🗑️ wipeAllData() — starting full data wipe (background context)");
    DataWipeResult result;
    try {
        // One transaction: the main readers keep seeing the old data until it commits, and a
        // failure part-way leaves every model as it was.
        modelContainer_.write([&](SQLite::Database& db) {
            for (const auto& model : wipedModels()) {
                // A table name cannot be bound as an SQL parameter, so it is quoted into the
                // statement text.
                SQLite::Statement remove(db, "DELETE FROM " + quoteIdentifier(model));
                const std::int64_t deleted = remove.exec();
                // Written before the commit, so these lines can also appear for a run that is then
                // rolled back.
                logger_.debug("  deleted " + std::to_string(deleted) + " " + model + " record(s)");
                // An empty table still adds a pair with 0, so the result lines up with
                // wipedModels(). The cursor table below is not counted.
                result.emplace_back(model, deleted);
            }
            // The team pull's cursor describes the rows just deleted: it goes with them.
            db.exec("DELETE FROM \"TeamSyncCursor\"");
        });
    } catch (const std::exception& e) {
        logger_.error(std::string("❌ wipeAllData() failed: ") + e.what());
        throw AppError::database(std::string("Failed to wipe user data: ") + e.what());
    }
    logger_.info("✅ wipeAllData() — all user data deleted");
    return result;
}

} // namespace kelvora
