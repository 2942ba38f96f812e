/*
 * Starts emulators through the real controller against the bed's fake tools, and watches them
 * through a real adb client pointed at the fake adb. The bed and the launched-emulators record
 * belong to the caller and must outlive this object.
 */
#include "testing/SimulatedEmulators.h"

#include <unistd.h>

#include "devices/android/AndroidToolRunner.h"
#include "devices/android/adb/ADBClient.h"
#include "devices/android/emulator/EmulatorController.h"
#include "testing/Eventually.h"

namespace kelvora::testing {

SimulatedEmulators::SimulatedEmulators(const FakeToolBed& bed, LaunchedEmulators& launched,
                                       std::vector<std::string> avdNames)
    : bed_(bed), launched_(launched), avdNames_(std::move(avdNames)) {}

// Searches by AVD name rather than by remembered pid, so emulators started in other ways are ended
// too, which is why names must be unique to the test.
SimulatedEmulators::~SimulatedEmulators() {
    for (const auto& name : avdNames_)
        for (const auto pid : EmulatorProcessTable::findByAvd(name)) EmulatorProcessTable::terminate(pid);
}

// In process 4321, "Pixel" becomes "Pixel_4321".
std::string SimulatedEmulators::uniqueAvd(const std::string& base) { return base + "_" + std::to_string(::getpid()); }

bool SimulatedEmulators::launch(const std::string& avdName, const std::string& serial) {
    const EmulatorController controller(bed_.androidLocator(), AndroidToolRunner::shell(), clock_, launched_);
    // The serial is only waited for when the launch gave a pid, so a failed start returns false
    // without delay.
    return controller.launchEmulator(avdName).has_value() && eventually([&] { return listed(serial); });
}

bool SimulatedEmulators::listed(const std::string& serial) const {
    const auto adb = FakeToolBed::toolPath("adb").string();
    for (const auto& d : ADBClient([adb] { return adb; }).devices())
        if (d.serial == serial) return true;
    return false;
}

std::vector<SimulatedEmulators::Args> SimulatedEmulators::emuKills() const {
    std::vector<Args> out;
    // Exactly four arguments count, such as "-s emulator-5554 emu kill"; the size check also keeps
    // the indexing in range.
    for (const auto& c : bed_.callsTo("adb"))
        if (c.args.size() == 4 && c.args[2] == "emu" && c.args[3] == "kill") out.push_back(c.args);
    return out;
}

} // namespace kelvora::testing
