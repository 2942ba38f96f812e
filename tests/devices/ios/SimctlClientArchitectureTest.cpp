/*
 * Builds small Mach-O files, app bundles and IPA archives in a temporary folder and checks what
 * SimctlClient says about installing them on a simulator. Three entry points are covered, for a
 * bare executable, a bundle and an IPA; the latter two first have to find the executable and then
 * reach the same verdicts. An installation is refused when the file is recognised as built for a
 * device or for macOS. Whatever cannot be found, read or decided is allowed, with a message giving
 * the reason, so many expectations here are about that message and the log line beside it.
 */
#include <gtest/gtest.h>

#include <plist/plist.h>
#include <sys/stat.h>

#include "devices/ios/IosTestSupport.h"
#include "testing/LogCapture.h"
#include "devices/ios/MachOReader.h"
#include "devices/ios/SimctlClient.h"
#include "support/FileUtil.h"

namespace kelvora {
namespace {

using iostest::fatMachO;
using iostest::infoPlist;
using iostest::kCpuArm64;
using iostest::kCpuX86_64;
using iostest::thinMachO;
using iostest::writeBytes;
using iostest::writeZip;

const std::string kDeviceOnly =
    "Binary built for physical device, not simulator. Rebuild with destination 'iphonesimulator'.";
const std::string kInconclusive = "Platform detection inconclusive — allowing install";

class SimctlClientArchitectureTest : public ::testing::Test {
protected:
    // Writes a file below the temporary folder and returns its path. The name may contain folders
    // that do not exist yet, as in "Demo.app/Demo".
    std::filesystem::path file(const std::string& name, const std::string& bytes) {
        const auto path = dir_ / name;
        writeBytes(path, bytes);
        return path;
    }

    TempDir dir_;
};

TEST_F(SimctlClientArchitectureTest, JudgesAnExecutableByItsBuildPlatform) {
    // The expected result lists, in order, whether installing is allowed, the architectures found
    // and the message.
    struct Case {
        std::string name;
        std::string bytes;
        ArchitectureCheckResult expected;
        std::string logLine;  // "LEVEL message"
    };
    const auto sim = MachOReader::iOSSimulator, ios = MachOReader::iOS, mac = MachOReader::macOS;
    // The cases fix the order of the decision. A simulator slice anywhere is enough to pass, even
    // next to a device slice. Otherwise an iOS or macOS platform refuses. Without a platform,
    // x86_64 alone is taken for a simulator build, but x86_64 together with arm64 is undecided, as
    // is arm64 alone. A platform outside these, such as tvOS, is undecided too.
    const std::vector<Case> cases = {
        {"simulator", thinMachO({kCpuArm64, 0, {sim}}), {true, "arm64", "OK"},
         "INFO Architecture check passed (Mach-O): archs=arm64, platform=IOSSIMULATOR"},
        {"device", thinMachO({kCpuArm64, 0, {ios}}), {false, "arm64", kDeviceOnly},
         "WARN Binary is device-only (Mach-O): archs=arm64"},
        {"macOS", thinMachO({kCpuX86_64, 3, {mac}}), {false, "x86_64", kDeviceOnly},
         "WARN Binary is device-only (Mach-O): archs=x86_64"},
        {"universal with a simulator slice", fatMachO({{kCpuX86_64, 3, {sim}}, {kCpuArm64, 0, {ios}}}),
         {true, "x86_64 arm64", "OK"},
         "INFO Architecture check passed (Mach-O): archs=x86_64 arm64, platform=IOSSIMULATOR"},
        {"x86_64 without build version", thinMachO({kCpuX86_64, 3, {}}), {true, "x86_64", "OK"},
         "INFO Architecture check passed (x86_64 assumed simulator): archs=x86_64"},
        {"arm64 without build version", thinMachO({kCpuArm64, 0, {}}), {true, "arm64", kInconclusive},
         "INFO Architecture check inconclusive, allowing install: archs=arm64"},
        {"both without build version", fatMachO({{kCpuX86_64, 3, {}}, {kCpuArm64, 0, {}}}),
         {true, "x86_64 arm64", kInconclusive},
         "INFO Architecture check inconclusive, allowing install: archs=x86_64 arm64"},
        {"tvOS only", thinMachO({kCpuArm64, 0, {MachOReader::tvOS}}), {true, "arm64", kInconclusive},
         "INFO Architecture check inconclusive, allowing install: archs=arm64"},
        {"not Mach-O", "#!/bin/sh\n", {true, "unknown", kInconclusive},
         "INFO Architecture check inconclusive, allowing install: archs=unknown"},
    };
    for (const auto& c : cases) {
        testing::LogCapture log;
        EXPECT_EQ(SimctlClient::checkBinaryArchitecture(file(c.name, c.bytes)), c.expected) << c.name;
        // Compares every line of the category, so a second message for the same file would fail
        // the case.
        EXPECT_EQ(log.category("SimctlClient"), std::vector<std::string>{c.logLine}) << c.name;
    }
    // A file that does not exist gets the same answer as one that is not Mach-O.
    EXPECT_EQ(SimctlClient::checkBinaryArchitecture(dir_ / "missing"), (ArchitectureCheckResult{true, "unknown", kInconclusive}));
}

TEST_F(SimctlClientArchitectureTest, FindsTheBundleExecutable) {
    const auto simulator = thinMachO({kCpuArm64, 0, {MachOReader::iOSSimulator}});
    const auto device = thinMachO({kCpuArm64, 0, {MachOReader::iOS}});

    // Named after the bundle.
    file("Demo.app/Demo", device);
    // There is no Info.plist here, so the name comes from the folder: Demo.app leads to Demo. The
    // device build makes the check refuse, which proves that the file was really read.
    EXPECT_FALSE(SimctlClient::checkArchitecture(dir_ / "Demo.app").isCompatible);
    // A path ending in "/" has an empty last component, so the bundle name must not be taken from
    // it directly.
    EXPECT_FALSE(SimctlClient::checkArchitecture((dir_ / "Demo.app").string() + "/").isCompatible);

    // Named in the Info.plist, XML or binary.
    file("Other.app/Runner", simulator);
    file("Other.app/Info.plist", infoPlist("Runner"));
    testing::LogCapture log;
    EXPECT_EQ(SimctlClient::checkArchitecture(dir_ / "Other.app"), (ArchitectureCheckResult{true, "arm64", "OK"}));
    EXPECT_EQ(log.messages("INFO", "SimctlClient").front(), "Checking architecture for " + (dir_ / "Other.app").string());

    plist_t dict = plist_new_dict();
    // The dictionary takes over the new string node, so freeing the dictionary below releases
    // both; the buffer from plist_to_bin is separate and needs its own free.
    plist_dict_set_item(dict, "CFBundleExecutable", plist_new_string("Runner"));
    char* bin = nullptr;
    uint32_t length = 0;
    plist_to_bin(dict, &bin, &length);
    // The length is passed along because a binary property list may contain zero bytes, at which a
    // plain C string would end.
    file("Binary.app/Info.plist", std::string(bin, length));
    file("Binary.app/Runner", device);
    free(bin);
    plist_free(dict);
    EXPECT_EQ(SimctlClient::checkArchitecture(dir_ / "Binary.app"), (ArchitectureCheckResult{false, "arm64", kDeviceOnly}));
}

TEST_F(SimctlClientArchitectureTest, ABundleWithoutAnExecutableIsAllowed) {
    // A valid name without its file is a case of its own: the message contains the name, and no
    // warning is logged.
    file("Missing.app/Info.plist", infoPlist("Gone"));
    testing::LogCapture quiet;
    EXPECT_EQ(SimctlClient::checkArchitecture(dir_ / "Missing.app"),
              (ArchitectureCheckResult{true, "unknown", "Executable Gone not found — skipping check"}));
    EXPECT_TRUE(quiet.messages("WARN", "SimctlClient").empty());

    // All bundles below share this answer: no usable name can be obtained, be it for lack of a
    // file, a broken list, a root that is no dictionary, a missing key or a value that is no
    // string. Nowhere.app is not even created.
    const ArchitectureCheckResult unlocated{true, "unknown", "Could not locate executable — skipping check"};
    std::filesystem::create_directories(dir_ / "Empty.app");
    file("Garbage.app/Info.plist", "not a property list at all");
    file("Array.app/Info.plist",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>");
    file("NoKey.app/Info.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict></dict></plist>");
    file("Number.app/Info.plist",
         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key><integer>3</integer>"
         "</dict></plist>");
    // Nested far deeper than any Info.plist: refused before parsing (the parser would overflow
    // the stack).
    std::string deep;
    for (int i = 0; i < 100'000; ++i) deep += "<array>";
    file("Deep.app/Info.plist", "<plist>" + deep + "</plist>");
    for (const char* name :
         {"Empty.app", "Garbage.app", "Array.app", "NoKey.app", "Number.app", "Nowhere.app", "Deep.app"}) {
        testing::LogCapture log;
        EXPECT_EQ(SimctlClient::checkArchitecture(dir_ / name), unlocated) << name;
        EXPECT_EQ(log.messages("WARN", "SimctlClient"),
                  std::vector<std::string>{"Cannot find executable in " + (dir_ / name).string()});
    }
}

// The executable must be a regular file directly inside the bundle: a FIFO would block the
// check, and a name from the Info.plist holding "/" or ".." would read files elsewhere.
TEST_F(SimctlClientArchitectureTest, RefusesExecutablesOutsideTheBundleOrNotRegularFiles) {
    // A device build serves as bait: if one of the forbidden names were followed, the result would
    // be a refusal instead of the "could not locate" answer.
    const auto device = thinMachO({kCpuArm64, 0, {MachOReader::iOS}});
    const ArchitectureCheckResult unlocated{true, "unknown", "Could not locate executable — skipping check"};
    file("Outside/Tool", device);
    file("Escape.app/Sub/Tool", device);
    // A path through the parent, the parent itself, a subfolder of the bundle and an absolute
    // path. The last needs care because joining a folder with an absolute path drops the folder.
    for (const auto& name : std::vector<std::string>{"../Outside/Tool", "..", "Sub/Tool", (dir_ / "Outside/Tool").string()}) {
        file("Escape.app/Info.plist", infoPlist(name));
        testing::LogCapture log;
        EXPECT_EQ(SimctlClient::checkArchitecture(dir_ / "Escape.app"), unlocated) << name;
        EXPECT_EQ(log.messages("WARN", "SimctlClient"),
                  std::vector<std::string>{"Cannot find executable in " + (dir_ / "Escape.app").string()});
    }

    std::filesystem::create_directories(dir_ / "Fifo.app");
    // Opening a FIFO for reading waits for a writer, so a check that opened one would hang the
    // test. The ASSERT matters because a FIFO that was never created would give the same answers
    // and prove nothing.
    ASSERT_EQ(::mkfifo((dir_ / "Fifo.app/Fifo").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir_ / "Fifo.app/Runner").c_str(), 0600), 0);
    // Without an Info.plist the bundle name leads to the FIFO called Fifo, which is passed over as
    // if there were no executable.
    EXPECT_EQ(SimctlClient::checkArchitecture(dir_ / "Fifo.app"), unlocated);
    // Now the name is known and points at the other FIFO, so the message changes from "could not
    // locate" to "not found".
    file("Fifo.app/Info.plist", infoPlist("Runner"));
    EXPECT_EQ(SimctlClient::checkArchitecture(dir_ / "Fifo.app"),
              (ArchitectureCheckResult{true, "unknown", "Executable Runner not found — skipping check"}));
    EXPECT_EQ(SimctlClient::checkBinaryArchitecture(dir_ / "Fifo.app/Fifo"),
              (ArchitectureCheckResult{true, "unknown", kInconclusive}));

    // The same rule holds inside an archive: the first bundle may not point at the executable of
    // its neighbour.
    writeZip(dir_ / "Escape.ipa", {{"Payload/Demo.app/Info.plist", infoPlist("../Other.app/Other")},
                                   {"Payload/Other.app/Other", device}});
    EXPECT_EQ(SimctlClient::checkIPAArchitecture(dir_ / "Escape.ipa"), unlocated);
}

TEST_F(SimctlClientArchitectureTest, ChecksTheBundleInsideAnIpa) {
    const auto simulator = thinMachO({kCpuArm64, 0, {MachOReader::iOSSimulator}});
    // The middle number of a slice is the CPU subtype: for arm64, 0 is reported as "arm64" and 2
    // as "arm64e".
    const auto device = fatMachO({{kCpuArm64, 0, {MachOReader::iOS}}, {kCpuArm64, 2, {MachOReader::iOS}}});

    writeZip(dir_ / "Sim.ipa", {{"Payload/", ""}, {"Payload/Demo.app/", ""}, {"Payload/Demo.app/Demo", simulator}});
    testing::LogCapture log;
    EXPECT_EQ(SimctlClient::checkIPAArchitecture(dir_ / "Sim.ipa"), (ArchitectureCheckResult{true, "arm64", "OK"}));
    const auto info = log.messages("INFO", "SimctlClient");
    // At least the opening line and the verdict; the opening line must name the IPA and not a path
    // inside it.
    ASSERT_GE(info.size(), 2u);
    EXPECT_EQ(info[0], "Checking IPA architecture for " + (dir_ / "Sim.ipa").string());

    // No folder entries; the executable named by the Info.plist; the first bundle decides.
    writeZip(dir_ / "Device.ipa", {{"Payload/First.app/Info.plist", infoPlist("Runner")},
                                   {"Payload/First.app/Runner", device},
                                   {"Payload/Second.app/Second", simulator}});
    // The second bundle holds a simulator build and would pass, so the refusal shows that the
    // first one was judged.
    EXPECT_EQ(SimctlClient::checkIPAArchitecture(dir_ / "Device.ipa"),
              (ArchitectureCheckResult{false, "arm64 arm64e", kDeviceOnly}));

    // Many other children before the bundle: listed in one pass.
    std::vector<std::pair<std::string, std::string>> crowded;
    // Every entry brings its own folder, which puts 5000 siblings without the .app suffix ahead of
    // the bundle.
    for (int i = 0; i < 5000; ++i) crowded.emplace_back("Payload/file" + std::to_string(i) + "/x", "");
    crowded.emplace_back("Payload/Late.app/Late", simulator);
    writeZip(dir_ / "Crowded.ipa", crowded, true);
    EXPECT_EQ(SimctlClient::checkIPAArchitecture(dir_ / "Crowded.ipa"), (ArchitectureCheckResult{true, "arm64", "OK"}));

    writeZip(dir_ / "Gone.ipa", {{"Payload/Demo.app/Info.plist", infoPlist("Demo2")}});
    EXPECT_EQ(SimctlClient::checkIPAArchitecture(dir_ / "Gone.ipa"),
              (ArchitectureCheckResult{true, "unknown", "Executable Demo2 not found — skipping check"}));
}

TEST_F(SimctlClientArchitectureTest, AnIpaThatCannotBeCheckedIsAllowed) {
    struct Case {
        std::string name;
        ArchitectureCheckResult expected;
        std::string warning;
    };
    // Starts with the letters of a zip signature, so looking at the first two bytes would not be
    // enough to turn it down.
    file("NotZip.ipa", "PK? no, just text");
    writeZip(dir_ / "NoPayload.ipa", {{"Demo.app/Demo", "x"}});
    // The suffix is compared with its case: Demo.APP does not count as a bundle.
    writeZip(dir_ / "NoApp.ipa", {{"Payload/", ""}, {"Payload/readme.txt", "x"}, {"Payload/Demo.APP/Demo", "x"}});
    // Payload exists here but is a plain file. That is reported as a failed check and not as a
    // missing directory.
    writeZip(dir_ / "PayloadFile.ipa", {{"Payload", "x"}});
    const std::vector<Case> cases = {
        {"NotZip.ipa", {true, "unknown", "Could not unzip IPA — skipping check"}, "Failed to unzip IPA: "},
        {"Missing.ipa", {true, "unknown", "Could not unzip IPA — skipping check"}, "Failed to unzip IPA: "},
        {"NoPayload.ipa", {true, "unknown", "No Payload directory in IPA — skipping check"},
         "No Payload directory found in IPA"},
        {"NoApp.ipa", {true, "unknown", "No .app bundle in Payload — skipping check"}, "No .app bundle found in Payload/"},
        {"PayloadFile.ipa", {true, "unknown", "Check failed — skipping"}, "IPA architecture check failed: "},
    };
    for (const auto& c : cases) {
        testing::LogCapture log;
        EXPECT_EQ(SimctlClient::checkIPAArchitecture(dir_ / c.name), c.expected) << c.name;
        const auto warnings = log.messages("WARN", "SimctlClient");
        // One warning per archive, so a failure is not reported again by a later stage.
        ASSERT_EQ(warnings.size(), 1u) << c.name;
        // Just the beginning is compared, since the warnings ending in a colon go on with a reason
        // that the test leaves open.
        EXPECT_TRUE(warnings[0].starts_with(c.warning)) << warnings[0];
    }
}

} // namespace
} // namespace kelvora
