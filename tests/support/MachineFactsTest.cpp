/*
 * Builds small file trees in a temporary directory and points LinuxMachineFacts at them as its
 * root, so the OS name and machine model come from known text and not from the host. The parsing
 * of os-release lines is also tested directly.
 */
#include "support/MachineFacts.h"

#include <gtest/gtest.h>

#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora {
namespace {

TEST(MachineFactsTest, PrettyNameIsReadFromOsReleaseLines) {
    // Both quote styles are removed and \" inside them becomes a plain quote. NAME does not stand
    // in for PRETTY_NAME: without the latter the result is empty.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Plain single'\n", "Plain single"},
        {"PRETTY_NAME=Unquoted\n", "Unquoted"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\""},
        {"NAME=Other\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LinuxMachineFacts::prettyName(c.text), c.expected) << c.text;
}

TEST(MachineFactsTest, ReadsTheFilesUnderItsRoot) {
    TempDir root;
    testing::writeTextFile(root / "etc/os-release", "PRETTY_NAME=\"Test OS 1\"\n");
    testing::writeTextFile(root / "sys/class/dmi/id/sys_vendor", "Acme\n");
    testing::writeTextFile(root / "sys/class/dmi/id/product_name", "Box 9000\n");
    const LinuxMachineFacts facts(root.path());
    // Only the start is compared; what follows the separator is not fixed by these files.
    EXPECT_TRUE(facts.osVersion().starts_with("Test OS 1 \u00B7 ")) << facts.osVersion();
    EXPECT_EQ(facts.machineModel(), "Acme Box 9000");
    EXPECT_FALSE(facts.architecture().empty());
    EXPECT_FALSE(facts.localeIdentifier().empty());
    EXPECT_FALSE(facts.timeZoneIdentifier().empty());
}

TEST(MachineFactsTest, BoardsFallBackToTheDeviceTreeModelThenUnknown) {
    TempDir root;
    EXPECT_EQ(LinuxMachineFacts(root.path()).machineModel(), "unknown");
    EXPECT_TRUE(LinuxMachineFacts(root.path()).osVersion().starts_with("Linux")) << "no os-release";
    // The explicit length of 17 keeps the NUL after the 16 visible characters, which a plain
    // literal would lose. The model must come back without it.
    testing::writeTextFile(root / "proc/device-tree/model", std::string("Tiny Board Rev 2\0", 17));
    EXPECT_EQ(LinuxMachineFacts(root.path()).machineModel(), "Tiny Board Rev 2");
}

} // namespace
} // namespace kelvora
