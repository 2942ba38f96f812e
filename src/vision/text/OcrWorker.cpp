#include "vision/text/OcrWorker.h"

#include <dlfcn.h>

#include "support/KelvoraError.h"

namespace kelvora {
namespace {

// Tesseract parallelizes inside one recognition with OpenMP when its library was built so.
// Its threads spin and fight every other thread of a busy machine, which makes a request many
// times slower; this thread does the work alone.
// Its parallel regions ask for their thread count themselves, so only disabling nested-level
// parallelism (zero active levels) keeps them on this thread.
void runOpenMpSingleThreaded() {
    using SetInt = void (*)(int);
    if (auto set = reinterpret_cast<SetInt>(dlsym(RTLD_DEFAULT, "omp_set_max_active_levels"))) set(0);
    if (auto set = reinterpret_cast<SetInt>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"))) set(1);
}

} // namespace

struct OcrWorker::Job {
    std::function<void(std::stop_token)> work;
    std::stop_source source;
    std::mutex lock;
    std::condition_variable_any done;
    bool finished = false;
    std::exception_ptr error;

    void finish(std::exception_ptr e) {
        {
            std::lock_guard guard(lock);
            finished = true;
            error = std::move(e);
        }
        done.notify_all();
    }
};

OcrWorker::OcrWorker() : thread_([this](std::stop_token stop) { loop(stop); }) {}

OcrWorker::~OcrWorker() {
    thread_.request_stop();
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::deque<std::shared_ptr<Job>> left;
    {
        std::lock_guard guard(lock_);
        left.swap(queue_);
    }
    for (auto& job : left) job->finish(std::make_exception_ptr(CancellationError()));
}

bool OcrWorker::isWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

void OcrWorker::run(std::function<void(std::stop_token)> work, std::stop_token stop) {
    if (stop.stop_requested()) throw CancellationError();
    auto job = std::make_shared<Job>();
    job->work = std::move(work);
    {
        std::lock_guard guard(lock_);
        queue_.push_back(job);
    }
    wake_.notify_one();
    std::unique_lock guard(job->lock);
    if (!job->done.wait(guard, stop, [&] { return job->finished; })) {
        // The work may still use the caller's data: let it end before returning.
        job->source.request_stop();
        job->done.wait(guard, [&] { return job->finished; });
        throw CancellationError();
    }
    if (job->error) std::rethrow_exception(job->error);
}

void OcrWorker::loop(std::stop_token stop) {
    runOpenMpSingleThreaded();
    while (true) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock guard(lock_);
            if (!wake_.wait(guard, stop, [&] { return !queue_.empty(); })) return;
            job = queue_.front();
            queue_.pop_front();
        }
        if (job->source.stop_requested()) {
            job->finish(std::make_exception_ptr(CancellationError()));
            continue;
        }
        try {
            job->work(job->source.get_token());
            job->finish(nullptr);
        } catch (...) {
            job->finish(std::current_exception());
        }
    }
}

} // namespace kelvora
