#pragma once

#include <string_view>

#include "domain/TestSession.h"
#include "support/Clock.h"

namespace kelvora::ui {

// What the status label of a session shows: title (English, the text key), symbol and tone.
struct SessionStatusAppearance {
    enum class Tone { orange, blue, green, secondary, red };

    std::string_view title;
    std::string_view symbol;
    Tone tone = Tone::secondary;
    bool showsElapsedTime = false; // the running row, followed by the elapsed time

    friend bool operator==(const SessionStatusAppearance&, const SessionStatusAppearance&) = default;
};

// A running session whose start (startedAt, else createdAt) lies more than 24 hours before
// `now` reads as interrupted; the record itself is not touched.
SessionStatusAppearance sessionStatusAppearance(const TestSession& session, TimePoint now);

// The platform mark of a session: the symbol and its tooltip key.
struct SessionPlatformAppearance {
    std::string_view symbol;
    std::string_view tooltip;
};
SessionPlatformAppearance sessionPlatformAppearance(const TestSession& session);

} // namespace kelvora::ui
