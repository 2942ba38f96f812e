#include "ui/devices/DeviceStatusText.h"

namespace kelvora::ui {

namespace {

template <class Items, class Name>
std::string joinedNames(const Items& items, Name name) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += name(items[i]);
    }
    return out + "]";
}

} // namespace

std::string describe(const AvdStatus& status) {
    switch (status.kind()) {
    case AvdStatus::Kind::found:
        return "found(avds: " + joinedNames(status.avds(), [](const AvdInfo& a) { return a.name; }) +
               ", source: " + (status.source() == AvdListingSource::emulator ? "emulator" : "avdFolder") + ")";
    case AvdStatus::Kind::notFound:
        return "notFound";
    case AvdStatus::Kind::unknown:
        break;
    }
    return "unknown";
}

std::string describe(const AdbStatus& status) {
    switch (status.kind()) {
    case AdbStatus::Kind::found:
        return "found(path: \"" + status.path() + "\")";
    case AdbStatus::Kind::notFound:
        return "notFound";
    case AdbStatus::Kind::unknown:
        break;
    }
    return "unknown";
}

std::string describe(const IosSimulatorCatalogProvider::SimulatorStatus& status) {
    using Kind = IosSimulatorCatalogProvider::SimulatorStatus::Kind;
    switch (status.kind()) {
    case Kind::found:
        return "found(simulators: " +
               joinedNames(status.simulators(), [](const SimulatorInfo& s) { return s.name + " (" + s.udid + ")"; }) +
               ")";
    case Kind::notFound:
        return "notFound";
    case Kind::unknown:
        break;
    }
    return "unknown";
}

} // namespace kelvora::ui
