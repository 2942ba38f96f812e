/*
 * Turns token changes into timed phases of lit and dark for a status dot. An accepted request
 * takes a new generation number, cancels the pending step and starts from dark, then the timer
 * callbacks chain one blink into the next until finish clears the running count. A callback that
 * carries an older generation does nothing.
 */
#include "ui/connector/ConnectorBlinkState.h"

#include <algorithm>

namespace kelvora::ui {

ConnectorBlinkState::ConnectorBlinkState(QObject* owner, Scheduler& scheduler) : timer_(owner, scheduler) {}

void ConnectorBlinkState::setActivityToken(std::int64_t token) {
    const bool first = !activityToken_;
    if (!first && *activityToken_ == token) return;
    activityToken_ = token;
    if (!first) requestBlinks(1);
}

void ConnectorBlinkState::setHandshakeToken(std::int64_t token) {
    const bool first = !handshakeToken_;
    if (!first && *handshakeToken_ == token) return;
    handshakeToken_ = token;
    if (!first) requestBlinks(3);
}

void ConnectorBlinkState::requestBlinks(int count) {
    count = std::max(count, 1);
    // The comparison uses the count first requested, not the blinks left: while three run, a
    // request for one or three returns here, but three during a single blink restarts.
    if (runningBlinks_ > 0 && runningBlinks_ >= count) return;
    const auto generation = ++generation_;
    step_.cancel();
    setFlash(false);
    runningBlinks_ = count;
    light(generation, count);
}

void ConnectorBlinkState::light(std::uint64_t generation, int remaining) {
    setFlash(true);
    step_ = timer_.after(litTime, [this, generation, remaining] {
        if (generation != generation_) return;
        setFlash(false);
        step_ = timer_.after(darkTime, [this, generation, remaining] {
            if (generation != generation_) return;
            if (remaining > 1) light(generation, remaining - 1);
            else finish(generation);
        });
    });
}

void ConnectorBlinkState::finish(std::uint64_t generation) {
    setFlash(false);
    if (generation == generation_) runningBlinks_ = 0;
}

void ConnectorBlinkState::setFlash(bool on) {
    if (flashOn_ == on) return;
    flashOn_ = on;
    if (onChange) onChange();
}

} // namespace kelvora::ui
