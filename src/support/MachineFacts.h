#pragma once

#include <filesystem>
#include <string>

namespace kelvora {

// What the diagnostics text says of the machine; the Linux readers below, fakes in tests.
class MachineFacts {
public:
    virtual ~MachineFacts() = default;
    // The distribution's name and the kernel release ("Debian GNU/Linux 12 (bookworm) · 6.1.0-18-amd64").
    virtual std::string osVersion() const = 0;
    // Vendor and product of the board, "unknown" when the machine does not say.
    virtual std::string machineModel() const = 0;
    // The kernel's machine name ("x86_64", "aarch64").
    virtual std::string architecture() const = 0;
    virtual std::string localeIdentifier() const = 0;
    virtual std::string timeZoneIdentifier() const = 0;
};

// Reads /etc/os-release, /sys/class/dmi/id (the device-tree model on boards without DMI),
// uname and ICU's default locale and zone. `root` prefixes the file paths (tests point it at
// a fixture folder).
class LinuxMachineFacts final : public MachineFacts {
public:
    explicit LinuxMachineFacts(std::filesystem::path root = "/") : root_(std::move(root)) {}

    std::string osVersion() const override;
    std::string machineModel() const override;
    std::string architecture() const override;
    std::string localeIdentifier() const override;
    std::string timeZoneIdentifier() const override;

    // PRETTY_NAME of an os-release text (quotes and escapes removed); empty when absent.
    static std::string prettyName(std::string_view osRelease);

private:
    std::filesystem::path root_;
};

} // namespace kelvora
