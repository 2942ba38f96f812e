#pragma once

#include <cstdint>
#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace kelvora {

// Ends a subscription when it goes away (or on disconnect()). Movable, not copyable.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            disconnect_ = std::exchange(other.disconnect_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        if (auto d = std::exchange(disconnect_, nullptr)) d();
    }
    bool connected() const { return static_cast<bool>(disconnect_); }

private:
    std::function<void()> disconnect_;
};

// A thread-safe observer list. Slots run on the emitting thread, outside the lock,
// so a slot may connect or disconnect (itself included) while it runs.
// A Connection may outlive the Signal.
template <class... Args>
class Signal {
public:
    using Slot = std::function<void(Args...)>;

    Signal() : state_(std::make_shared<State>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(Slot slot) {
        std::lock_guard lock(state_->mutex);
        const auto id = ++state_->nextId;
        state_->slots.emplace_back(id, std::make_shared<Slot>(std::move(slot)));
        std::weak_ptr<State> weak = state_;
        return Connection([weak, id] {
            if (auto s = weak.lock()) {
                std::lock_guard l(s->mutex);
                std::erase_if(s->slots, [id](const auto& e) { return e.first == id; });
            }
        });
    }

    void emit(Args... args) const {
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Slot>>> snapshot;
        {
            std::lock_guard lock(state_->mutex);
            snapshot = state_->slots;
        }
        for (const auto& [id, slot] : snapshot) {
            bool stillConnected;
            {
                std::lock_guard lock(state_->mutex);
                stillConnected = std::any_of(state_->slots.begin(), state_->slots.end(),
                                             [id = id](const auto& e) { return e.first == id; });
            }
            if (stillConnected) (*slot)(args...);
        }
    }
    void operator()(Args... args) const { emit(std::forward<Args>(args)...); }

    std::size_t size() const {
        std::lock_guard lock(state_->mutex);
        return state_->slots.size();
    }

private:
    struct State {
        mutable std::mutex mutex;
        std::uint64_t nextId = 0;
        std::vector<std::pair<std::uint64_t, std::shared_ptr<Slot>>> slots;
    };
    std::shared_ptr<State> state_;
};

// A value whose observers are told only when it changes.
template <class T>
class ObservableValue {
public:
    explicit ObservableValue(T initial = T{}) : value_(std::move(initial)) {}

    T get() const {
        std::lock_guard lock(mutex_);
        return value_;
    }
    // Returns true when the value changed (and the observers were told).
    bool set(T v) {
        {
            std::lock_guard lock(mutex_);
            if (value_ == v) return false;
            value_ = v;
        }
        changed.emit(v);
        return true;
    }

    Signal<const T&> changed;

private:
    mutable std::mutex mutex_;
    T value_;
};

} // namespace kelvora
