#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "support/Scheduler.h"
#include "ui/base/ModelTimer.h"

class QObject;

namespace kelvora::ui {

// When the connector's status dot is lit: a new activity token asks for one blink, a new
// handshake token for three (1 s lit, 0.5 s dark each). A request no longer than the running
// sequence is ignored; a longer one restarts. The first tokens seen never blink.
class ConnectorBlinkState {
public:
    static constexpr Duration litTime = std::chrono::milliseconds(1000);
    static constexpr Duration darkTime = std::chrono::milliseconds(500);

    ConnectorBlinkState(QObject* owner, Scheduler& scheduler);

    void setActivityToken(std::int64_t token);
    void setHandshakeToken(std::int64_t token);
    void requestBlinks(int count);

    bool flashOn() const { return flashOn_; }
    int runningBlinks() const { return runningBlinks_; }
    std::uint64_t generation() const { return generation_; }

    // Told on every change of `flashOn`.
    std::function<void()> onChange;

private:
    void light(std::uint64_t generation, int remaining);
    void setFlash(bool on);
    void finish(std::uint64_t generation);

    ModelTimer timer_;
    std::optional<std::int64_t> activityToken_;
    std::optional<std::int64_t> handshakeToken_;
    bool flashOn_ = false;
    int runningBlinks_ = 0;
    std::uint64_t generation_ = 0;
    ScheduledWork step_;
};

} // namespace kelvora::ui
