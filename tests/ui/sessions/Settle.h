#pragma once

#include "ui/UiTestSupport.h"

namespace kelvora::testing {

// Delivers posted work until nothing more follows from it (a relay, then the load it starts).
inline void settle() {
    for (int i = 0; i < 4; ++i) processEvents();
}

} // namespace kelvora::testing
