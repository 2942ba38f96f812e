/*
 * Turns a session's status, start time and script result into the title, symbol and tone to show.
 * The caller passes the current time in, so the same input gives the same answer. The returned
 * views point at string literals and stay valid after the call.
 */
#include "ui/shared/SessionStatusAppearance.h"

#include <chrono>

namespace kelvora::ui {

namespace {
using Tone = SessionStatusAppearance::Tone;
constexpr SessionStatusAppearance kInterrupted{"Interrupted", "bolt.slash.fill", Tone::orange, false};
constexpr SessionStatusAppearance kFailed{"Failed", "xmark.circle.fill", Tone::red, false};
} // namespace

SessionStatusAppearance sessionStatusAppearance(const TestSession& session, TimePoint now) {
    switch (session.status()) {
    case TestSessionStatus::created: return {"Created", "clock", Tone::orange, false};
    case TestSessionStatus::running: {
        const TimePoint reference = session.startedAt.value_or(session.createdAt);
        // The comparison is strict: a start exactly 86400 seconds before `now` still reads as
        // running, one second more reads as interrupted.
        if (reference < now - std::chrono::seconds(86400)) return kInterrupted;
        return {"Running", "bolt.fill", Tone::blue, true};
    }
    case TestSessionStatus::completed:
        // The script result has three states: unset gives the outlined grey check, true the filled
        // green one, false the failed look.
        if (!session.scriptSucceeded) return {"Completed", "checkmark.circle", Tone::secondary, false};
        return *session.scriptSucceeded ? SessionStatusAppearance{"Completed", "checkmark.circle.fill", Tone::green, false}
                                        : kFailed;
    case TestSessionStatus::stopped:
        // An optional equals false only when it holds false, so an unset result stays "Stopped".
        if (session.scriptSucceeded == false) return kFailed;
        return {"Stopped", "stop.circle", Tone::orange, false};
    case TestSessionStatus::interrupted: return kInterrupted;
    }
    return kInterrupted;
}

SessionPlatformAppearance sessionPlatformAppearance(const TestSession& session) {
    if (session.platform() == Platform::android) return {"AndroidLogo", "Android"};
    return {"apple.logo", "iOS"};
}

} // namespace kelvora::ui
