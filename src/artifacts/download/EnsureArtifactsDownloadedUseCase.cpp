/*
 * Finds the session's artifacts without a file on disk and downloads them on worker threads, a
 * limited number at once. The calling thread starts the workers and sleeps on a condition
 * variable; the mutex guards the running count and the first error. One failure or an outside stop
 * request reaches the workers through a shared stop source. Eviction runs only after all downloads
 * succeeded.
 */
#include "artifacts/download/EnsureArtifactsDownloadedUseCase.h"

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "artifacts/download/DownloadArtifactUseCase.h"
#include "artifacts/download/EvictArtifactCacheUseCase.h"
#include "persistence/TestSessionArtifactRepositoryProtocol.h"

namespace kelvora {

EnsureArtifactsDownloadedUseCase::EnsureArtifactsDownloadedUseCase(Configuration configuration)
    : config_(std::move(configuration)) {}

void EnsureArtifactsDownloadedUseCase::execute(const Uuid& sessionId, std::stop_token stop) {
    std::vector<Uuid> missing;
    for (const auto& row : config_.repository.fetchForSession(sessionId)) {
        std::error_code ec;
        // A row that names a file since deleted counts as missing too, as does a path that cannot
        // be examined.
        if (!row.localFilePath || !std::filesystem::exists(*row.localFilePath, ec)) missing.push_back(row.id);
    }
    if (missing.empty()) return;

    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    std::exception_ptr firstError;
    std::stop_source stopAll;
    std::stop_callback forward(stop, [&] { stopAll.request_stop(); });
    std::vector<std::jthread> workers;
    // A window of 0 would leave the wait below without a free slot forever, so values under 1
    // become 1.
    const int window = config_.maxParallel > 0 ? config_.maxParallel : 1;

    {
        std::unique_lock lock(mutex);
        for (const Uuid& id : missing) {
            changed.wait(lock, [&] { return running < window || firstError || stopAll.stop_requested(); });
            if (firstError || stopAll.stop_requested()) break;
            ++running;
            // The id is copied for each worker. The other captures are references to locals, which
            // holds because the function joins the workers before it returns.
            workers.emplace_back([&, id] {
                std::exception_ptr error;
                try {
                    config_.downloadUseCase.execute(id, sessionId, stopAll.get_token());
                } catch (...) {
                    error = std::current_exception();
                }
                std::lock_guard guard(mutex);
                // Later errors are dropped, among them the cancellations that this stop request
                // itself causes in the other workers.
                if (error && !firstError) {
                    firstError = error;
                    stopAll.request_stop();
                }
                --running;
                changed.notify_all();
            });
        }
        // Waiting gives up the mutex, which the workers need to report that they are done.
        changed.wait(lock, [&] { return running == 0; });
    }
    workers.clear(); // joins
    // A download error takes precedence over the caller's stop request when both occurred.
    if (firstError) std::rethrow_exception(firstError);
    if (stop.stop_requested()) throw CancellationError();
    config_.evictionUseCase.execute(sessionId);
}

} // namespace kelvora
