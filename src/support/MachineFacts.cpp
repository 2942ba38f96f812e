#include "support/MachineFacts.h"

#include <sys/utsname.h>

#include <fstream>
#include <iterator>
#include <optional>

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "support/Text.h"

namespace kelvora {

using namespace text;

namespace {

std::optional<std::string> readMachineFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Device-tree strings end in a NUL; DMI ones in a line feed.
    if (const auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
    auto trimmed = trimWhitespaceAndNewlines(sanitizeUtf8(text));
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::optional<utsname> unameFacts() {
    utsname u{};
    if (::uname(&u) != 0) return std::nullopt;
    return u;
}

} // namespace

std::string LinuxMachineFacts::prettyName(std::string_view osRelease) {
    for (auto line : splitLines(osRelease)) {
        line = trimSpacesAndTabs(line);
        constexpr std::string_view key = "PRETTY_NAME=";
        if (!line.starts_with(key)) continue;
        auto value = line.substr(key.size());
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) ++i;
            out += value[i];
        }
        return out;
    }
    return {};
}

std::string LinuxMachineFacts::osVersion() const {
    std::string name;
    for (const char* file : {"etc/os-release", "usr/lib/os-release"}) {
        if (auto text = readMachineFile(root_ / file)) {
            name = prettyName(*text);
            if (!name.empty()) break;
        }
    }
    if (name.empty()) name = "Linux";
    if (const auto u = unameFacts()) return name + " \u00B7 " + u->release;
    return name;
}

std::string LinuxMachineFacts::machineModel() const {
    const auto dmi = root_ / "sys/class/dmi/id";
    const auto vendor = readMachineFile(dmi / "sys_vendor");
    const auto product = readMachineFile(dmi / "product_name");
    if (vendor && product) return *vendor + " " + *product;
    if (vendor || product) return vendor ? *vendor : *product;
    if (auto model = readMachineFile(root_ / "proc/device-tree/model")) return *model;
    return "unknown";
}

std::string LinuxMachineFacts::architecture() const {
    if (const auto u = unameFacts()) return u->machine;
    return "unknown";
}

std::string LinuxMachineFacts::localeIdentifier() const { return icu::Locale::getDefault().getName(); }

std::string LinuxMachineFacts::timeZoneIdentifier() const {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string out;
    id.toUTF8String(out);
    return out;
}

} // namespace kelvora
