#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

namespace kelvora {

// A queue of events delivered in order, by one thread at a time. Producers push (also while
// holding their own lock: the queue's lock is taken last and briefly) and then drain outside
// their lock. An event pushed from inside the delivery is delivered by the loop already
// running on that thread, after the current one.
template <class Event>
class OrderedDelivery {
public:
    void push(Event event) {
        std::lock_guard lock(queueMutex_);
        pending_.push_back(std::move(event));
    }

    // Calls `deliver` for each queued event; `deliver` must not throw.
    template <class Deliver>
    void drain(Deliver&& deliver) {
        if (deliveringThread_.load() == std::this_thread::get_id()) return;
        std::lock_guard delivery(deliveryMutex_);
        deliveringThread_.store(std::this_thread::get_id());
        for (;;) {
            std::optional<Event> event;
            {
                std::lock_guard lock(queueMutex_);
                if (pending_.empty()) break;
                event = std::move(pending_.front());
                pending_.pop_front();
            }
            deliver(*event);
        }
        deliveringThread_.store(std::thread::id{});
    }

private:
    std::mutex queueMutex_;
    std::deque<Event> pending_;
    std::mutex deliveryMutex_;
    std::atomic<std::thread::id> deliveringThread_{};
};

} // namespace kelvora
