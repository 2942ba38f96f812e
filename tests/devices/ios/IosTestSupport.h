#pragma once

// Helpers of the iOS device layer's tests: crafted Mach-O files and ZIP archives, and readable
// failure messages for the shared state types.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "domain/DeviceLifecycleEvent.h"
#include "domain/DeviceRuntimeState.h"
#include "testing/ScopedEnv.h"
#include "testing/ZipWriter.h"

namespace kelvora {
// The readable forms in test output (defined once, in devices/android/AndroidTestSupport.cpp).
void PrintTo(const DeviceRuntimeState& state, std::ostream* os);
void PrintTo(const DeviceLifecycleEvent& event, std::ostream* os);
} // namespace kelvora

namespace kelvora::iostest {

using testing::ScopedEnv;

// Crafted Mach-O images.
struct MachOSlice {
    std::int32_t cpuType = 0x0100000C;  // arm64
    std::int32_t cpuSubtype = 0;
    std::vector<std::uint32_t> platforms;  // one LC_BUILD_VERSION per entry
    bool is64 = true;
    bool bigEndian = false;
};
std::string thinMachO(const MachOSlice& slice);
// A universal archive of the slices, each aligned to 4096 bytes.
std::string fatMachO(const std::vector<MachOSlice>& slices, bool wide = false);

constexpr std::int32_t kCpuX86_64 = 0x01000007;
constexpr std::int32_t kCpuArm64 = 0x0100000C;

void writeBytes(const std::filesystem::path& path, const std::string& bytes);
using testing::writeZip;
// An XML property list with one string key.
std::string infoPlist(const std::string& executable);

} // namespace kelvora::iostest
