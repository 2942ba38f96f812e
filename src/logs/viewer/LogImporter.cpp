/*
 * Parses a session's log file into stored lines unless a stored record shows that this was already
 * done for the file as it is now. importIfNeeded claims the session id, runs importLocked without
 * holding the mutex, then releases the id, so different sessions can import at the same time. A
 * std::exception from the import becomes a failed outcome, which runWindowParseTask turns into the
 * window's next step.
 */
#include "logs/viewer/LogImporter.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>

#include "logs/viewer/ViewerLog.h"
#include "persistence/LogImportRepository.h"
#include "persistence/LogLineRepository.h"

namespace kelvora::logviewer {

namespace {

// The file's size and modification time, when it can be read.
std::optional<LogImportRecord> fileState(std::string_view path) {
    // An unresolved path or a failed read gives no state rather than an error. The import then
    // goes ahead, and a real problem with the file is left to the parser to report.
    const auto file = ParseLogFileUseCase::resolveLogFileURL(path);
    if (!file) return std::nullopt;
    std::error_code ec;
    const auto size = std::filesystem::file_size(*file, ec);
    if (ec) return std::nullopt;
    const auto modified = std::filesystem::last_write_time(*file, ec);
    if (ec) return std::nullopt;
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count();
    // The zero line count is a placeholder: importLocked compares only size and time from this
    // record and saves the count that the parser returns.
    return LogImportRecord{0, static_cast<std::int64_t>(size), static_cast<std::int64_t>(ns)};
}

} // namespace

ImportOutcome LogImporter::importIfNeeded(const Uuid& sessionId, std::string_view path,
                                          const std::optional<Uuid>& folderSessionId) {
    {
        std::unique_lock lock(mutex_);
        // The predicate is checked under the mutex before and after sleeping, so the insert below
        // cannot claim an id that another thread still holds.
        idle_.wait(lock, [&] { return !running_.contains(sessionId); });
        running_.insert(sessionId);
    }
    ImportOutcome outcome;
    try {
        outcome = importLocked(sessionId, path, folderSessionId);
    } catch (const std::exception& e) {
        // Turning the exception into an outcome lets control reach the erase below; otherwise the
        // id would stay claimed and later callers for this session would wait forever.
        outcome = {ImportOutcome::Kind::failed, 0, e.what()};
    }
    {
        std::lock_guard lock(mutex_);
        running_.erase(sessionId);
    }
    // Waiters for different sessions share this condition variable, so all are woken; waking just
    // one might pick a thread whose own session is still running.
    idle_.notify_all();
    if (outcome.kind == ImportOutcome::Kind::failed)
        viewerLogger().error("Parse failed: " + outcome.error);
    return outcome;
}

ImportOutcome LogImporter::importLocked(const Uuid& sessionId, std::string_view path,
                                        const std::optional<Uuid>& folderSessionId) {
    LogLineRepository lines(store_);
    LogImportRepository records(store_);
    // The state is taken before parsing. If the log grows from 100 to 150 bytes meanwhile, 100 is
    // saved, and the next call sees a mismatch and imports again.
    const auto state = fileState(path);
    const auto record = records.record(sessionId);
    if (state && record && record->fileSize == state->fileSize && record->modifiedNs == state->modifiedNs &&
        lines.countLines(sessionId, std::nullopt, std::nullopt) == record->lineCount) {
        viewerLogger().info("Lines already exist for session " + sessionId.toString() + " — skipping parse");
        return {ImportOutcome::Kind::alreadyStored, record->lineCount, {}};
    }
    // No row while lines are written: an import cut off here is found unfinished next time.
    if (record) records.remove(sessionId);
    ParseLogFileUseCase parse(lines, options_);
    const auto count = parse.execute(path, sessionId, folderSessionId);
    // Saved last, as the mark of a finished import. Without a file state nothing is saved, so the
    // next call parses again.
    if (state) records.save(sessionId, LogImportRecord{count, state->fileSize, state->modifiedNs});
    viewerLogger().info("Parsed " + std::to_string(count) + " lines for session " + sessionId.toString());
    return {ImportOutcome::Kind::imported, count, {}};
}

ParseTaskResult runWindowParseTask(LogImporter& importer, const Uuid& viewerSessionId, std::string_view path,
                                   const std::optional<std::string>& filter1, const std::optional<std::string>& filter2,
                                   const std::optional<Uuid>& folderSessionId) {
    debugLog([&] { return "openInWindow.parseTaskStarted(session=" + viewerSessionId.toString() + ")"; });
    const auto outcome = importer.importIfNeeded(viewerSessionId, path, folderSessionId);
    if (outcome.kind == ImportOutcome::Kind::failed) return {ParseTaskResult::Kind::showError, outcome.error};
    if (filter1 || filter2) return {ParseTaskResult::Kind::applyPresetFilters, {}};
    return {ParseTaskResult::Kind::loadInitialPage, {}};
}

} // namespace kelvora::logviewer
