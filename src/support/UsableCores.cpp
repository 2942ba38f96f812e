/*
 * Counts the processors in the affinity mask; if that call fails, uses the hardware count, where 0
 * means unknown and becomes 1.
 */
#include "support/UsableCores.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace kelvora {

unsigned usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

} // namespace kelvora
