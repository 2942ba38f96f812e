/*
 * Turns each hand-over call into a short text in one shared list, so a test can check both which
 * calls came and in what order. Liveness looks land in the same list and are filtered out by
 * handOvers(). Asking hasCapture() leaves no trace.
 */
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "control/LogcatHandover.h"

namespace kelvora::testing {

// A logcat manager that records the hand-over calls; its stream ends after `livePolls` looks.
class RecordingLogcat final : public LogcatHandover {
public:
    bool hasCapture(const Uuid&) const override { return capture; }
    bool isStreamLive(const Uuid&) const override {
        std::lock_guard lock(mutex_);
        calls.push_back("live?");
        // Each look uses up one count: with livePolls at 2 the answers are true, true, false, and
        // the count goes on below zero.
        return livePolls-- > 0;
    }
    void expectStreamEnd(const Uuid&) override { note("expect"); }
    void forgetExpectedStreamEnd(const Uuid&) override { note("forget"); }
    void restartCapture(const Uuid&, const std::optional<std::string>& serial,
                        const std::optional<std::string>& package, const RunText& reason) override {
        // An absent serial or package shows as "-", as in "restart - com.example.shop" followed by
        // the reason.
        note("restart " + serial.value_or("-") + " " + package.value_or("-") + " " + reason.en());
    }
    void pauseAppScopedCapture(const Uuid&, const RunText& reason) override { note("pause " + reason.en()); }

    // The calls other than the stream-liveness looks.
    std::vector<std::string> handOvers() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c != "live?") out.push_back(c);
        return out;
    }

    bool capture = true;
    mutable int livePolls = 0;
    // The mutex covers the methods only, so read this directly once no other thread is calling in.
    mutable std::vector<std::string> calls;

private:
    void note(std::string call) {
        std::lock_guard lock(mutex_);
        calls.push_back(std::move(call));
    }
    mutable std::mutex mutex_;
};

} // namespace kelvora::testing
