#pragma once

#include <optional>

namespace kelvora {

// Where one bounded screenshot hands back the driver's answer; written also when the answer
// comes after the wait has ended (it is then not read).
struct ScreenshotAttemptBox {
    std::optional<bool> captured;
};

} // namespace kelvora
