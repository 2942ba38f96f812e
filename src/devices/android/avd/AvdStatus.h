#pragma once

#include <vector>

#include "devices/android/avd/AvdInfo.h"

namespace kelvora {

// Where a list of AVD names came from: the emulator tool, or the AVD home folder read directly
// (the emulator never confirmed those names).
enum class AvdListingSource { emulator, avdFolder };

// The outcome of an AVD discovery, as the device screens and the lifecycle manager hold it.
class AvdStatus {
public:
    enum class Kind { found, unknown, notFound };

    AvdStatus() = default;  // unknown: no discovery has run yet
    static AvdStatus found(std::vector<AvdInfo> avds, AvdListingSource source) {
        AvdStatus s;
        s.kind_ = Kind::found;
        s.avds_ = std::move(avds);
        s.source_ = source;
        return s;
    }
    static AvdStatus unknown() { return {}; }
    static AvdStatus notFound() {
        AvdStatus s;
        s.kind_ = Kind::notFound;
        return s;
    }

    Kind kind() const { return kind_; }
    bool isFound() const { return kind_ == Kind::found; }
    // The records of a found status (empty otherwise), in the listing's order.
    const std::vector<AvdInfo>& avds() const { return avds_; }
    AvdListingSource source() const { return source_; }

    friend bool operator==(const AvdStatus&, const AvdStatus&) = default;

private:
    Kind kind_ = Kind::unknown;
    std::vector<AvdInfo> avds_;
    AvdListingSource source_ = AvdListingSource::emulator;
};

} // namespace kelvora
