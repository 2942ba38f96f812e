#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <stop_token>

#include "support/Signal.h"

namespace kelvora {

// Turns the application's activations into streams a long-lived task can wait on.
class AppActivationObserver {
public:
    // A stream of activations after its creation, buffered without bound and delivered in
    // order, one element per activation. Ending it (cancel or destruction) removes its
    // registration; cancel is safe more than once and from any thread.
    class Stream {
    public:
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;

        // Waits for the next activation: true when one arrived, false when the stream was
        // cancelled or `stop` was requested.
        bool next(std::stop_token stop = {});
        void cancel();
        bool cancelled() const;
        std::size_t buffered() const;

    private:
        friend class AppActivationObserver;
        explicit Stream(Signal<>& notification);

        struct State {
            mutable std::mutex mutex;
            std::condition_variable_any arrived;
            std::size_t pending = 0;
            bool cancelled = false;
        };
        std::shared_ptr<State> state_;
        Connection registration_;
    };

    // Over AppSignals::shared().didBecomeActive.
    static AppActivationObserver& shared();
    explicit AppActivationObserver(Signal<>& notification) : notification_(notification) {}

    std::unique_ptr<Stream> activations();

private:
    Signal<>& notification_;
};

} // namespace kelvora
