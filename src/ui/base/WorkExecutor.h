#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "ui/base/UiPoster.h"

namespace kelvora::ui {

// Where view models run blocking core calls. Production hands them to worker threads; tests
// run them inline so a result is there when the call returns. Whatever a work throws is
// written at ERROR with its kind and dropped: it never ends a worker.
class WorkExecutor {
public:
    using Work = std::function<void()>;

    virtual ~WorkExecutor() = default;
    // `kind` names the work in the ERROR line of an exception that escapes it.
    virtual void submit(std::string kind, Work work) = 0;

protected:
    static void runLogged(const std::string& kind, const Work& work) noexcept;
};

class InlineExecutor final : public WorkExecutor {
public:
    void submit(std::string kind, Work work) override { runLogged(kind, work); }
};

// A fixed set of worker threads draining one queue. The destructor runs what is queued and
// joins the workers.
class ThreadPoolExecutor final : public WorkExecutor {
public:
    explicit ThreadPoolExecutor(std::size_t threads = 2);
    ~ThreadPoolExecutor() override;
    void submit(std::string kind, Work work) override;

private:
    void loop(std::stop_token stop);

    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<std::pair<std::string, Work>> queue_;
    std::vector<std::jthread> workers_;
};

// What a background call's work threw: the text to show and, for a typed error, the error
// itself. Copies share the one exception.
class WorkError {
public:
    explicit WorkError(std::exception_ptr error);

    // The user-facing description (what() of the exception).
    const std::string& text() const { return text_; }
    // The error as its type, or null when it is not one; valid while this value lives.
    template <class E>
    const E* as() const {
        try {
            std::rethrow_exception(error_);
        } catch (const E& e) {
            return &e;
        } catch (...) {
            return nullptr;
        }
    }
    const std::exception_ptr& exception() const { return error_; }

private:
    std::exception_ptr error_;
    std::string text_;
};

// One counter per kind of operation: a result is applied only when no newer request of the
// same kind started meanwhile. UI thread only.
class RequestGenerations {
public:
    // Starts a request of `kind`; returns its generation.
    unsigned long long begin(const std::string& kind) { return ++counters_[kind]; }
    bool isCurrent(const std::string& kind, unsigned long long generation) const {
        const auto it = counters_.find(kind);
        return it != counters_.end() && it->second == generation;
    }
    // Makes every pending result of `kind` stale.
    void invalidate(const std::string& kind) { ++counters_[kind]; }

private:
    std::map<std::string, unsigned long long> counters_;
};

namespace detail {

struct NoErrorHandler {};

template <class Work>
decltype(auto) invokeWork(Work& work, const std::stop_token& stop) {
    if constexpr (std::is_invocable_v<Work&, std::stop_token>) return work(stop);
    else return work();
}

template <class Work>
using WorkResult = std::decay_t<decltype(invokeWork(std::declval<Work&>(), std::declval<const std::stop_token&>()))>;

} // namespace detail

// Runs `work` on the executor and hands its result to `apply` on the poster's thread, unless
// a newer request of `kind` began meanwhile or the poster is gone. Returns the generation.
//
// `work` may take a std::stop_token: it is stopped when the poster (so its model) goes, so a
// closed window's call ends early where the core call honours stop tokens. A `work` that
// returns nothing is followed by `apply()`.
//
// An exception thrown by `work` goes, under the same rule, to `onError(const WorkError&)` on
// the poster's thread, and `apply` is not called. Without `onError` it reaches the executor,
// which writes it at ERROR. After the poster is gone a throw is dropped quietly.
template <class Work, class Apply, class OnError = detail::NoErrorHandler>
unsigned long long backgroundCall(WorkExecutor& executor, const UiPoster& poster, RequestGenerations& generations,
                                  const std::string& kind, Work work, Apply apply, OnError onError = {}) {
    using Result = detail::WorkResult<Work>;
    constexpr bool handlesErrors = !std::is_same_v<OnError, detail::NoErrorHandler>;
    const auto generation = generations.begin(kind);
    executor.submit(kind, [target = poster.handle(), stop = poster.stopToken(), &generations, kind, generation,
                           work = std::move(work), apply = std::move(apply), onError = std::move(onError)]() mutable {
        const auto deliver = [&](auto then) {
            target.post([&generations, kind, generation, then = std::move(then)]() mutable {
                if (generations.isCurrent(kind, generation)) then();
            });
        };
        try {
            if constexpr (std::is_void_v<Result>) {
                detail::invokeWork(work, stop);
                deliver([apply = std::move(apply)]() mutable { apply(); });
            } else {
                auto result = detail::invokeWork(work, stop);
                deliver([apply = std::move(apply), result = std::move(result)]() mutable { apply(std::move(result)); });
            }
        } catch (...) {
            if (stop.stop_requested()) return; // the model is gone: nobody to tell
            if constexpr (handlesErrors) {
                deliver([onError = std::move(onError), error = WorkError(std::current_exception())]() mutable {
                    onError(static_cast<const WorkError&>(error));
                });
            } else {
                throw;
            }
        }
    });
    return generation;
}

} // namespace kelvora::ui
