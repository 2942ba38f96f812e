/*
 * Holds one process-wide map from device key to pixel size. Reads and writes take the same mutex,
 * and sizes leave by copy, so a caller never keeps a reference into the map while another thread
 * changes it.
 */
#include "engine/bricks/core/RememberedScreenSizes.h"

namespace kelvora {

RememberedScreenSizes& RememberedScreenSizes::shared() {
    static RememberedScreenSizes instance;
    return instance;
}

std::optional<RememberedScreenSizes::PixelSize> RememberedScreenSizes::get(const std::string& deviceKey) const {
    std::lock_guard lock(mutex_);
    const auto it = sizes_.find(deviceKey);
    if (it == sizes_.end()) return std::nullopt;
    return it->second;
}

void RememberedScreenSizes::remember(const std::string& deviceKey, PixelSize size) {
    std::lock_guard lock(mutex_);
    sizes_[deviceKey] = size;
}

void RememberedScreenSizes::forget(const std::string& deviceKey) {
    std::lock_guard lock(mutex_);
    sizes_.erase(deviceKey);
}

} // namespace kelvora
