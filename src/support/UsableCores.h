#pragma once

namespace kelvora {

// The processors this process may run on (its affinity, which may be fewer than the machine
// has); at least 1.
unsigned usableCores();

} // namespace kelvora
