/*
 * Turns catalog and device records into the short texts the wizard prints on its rows and badges.
 * The functions keep no state; the row title builds on the version text and the subtitle on the
 * owner text, so changing a fallback in one of those also changes the row.
 */
#include "ui/newsession/WizardRowTexts.h"

#include "support/GraphemeText.h"
#include "ui/base/Formatting.h"

namespace kelvora::ui {

namespace {

// An empty string counts as absent, so a blank field falls through to the next fallback.
bool hasText(const std::optional<std::string>& s) { return s && !s->empty(); }

} // namespace

std::optional<std::string> testFileVersionText(const TestFileInfo& file) {
    if (hasText(file.shortVersion) && hasText(file.buildNumber)) return *file.shortVersion + " (" + *file.buildNumber + ")";
    if (hasText(file.shortVersion)) return file.shortVersion;
    if (hasText(file.buildNumber)) return file.buildNumber;
    // Passed on unchecked, so it may be absent or empty; testFileRowTitle treats both as no
    // version.
    return file.bundleIdentifier;
}

std::optional<std::string> testFileOwnerText(const TestFileInfo& file) {
    if (hasText(file.ownerDisplayName)) return file.ownerDisplayName;
    if (hasText(file.ownerID)) {
        // Cutting by grapheme keeps a multi-byte character in one piece.
        const auto characters = text::graphemes(*file.ownerID);
        std::string prefix;
        for (std::size_t i = 0; i < characters.size() && i < 8; ++i) prefix += characters[i];
        return prefix;
    }
    return std::nullopt;
}

std::string testFileRowTitle(const TestFileInfo& file, const std::string& appName) {
    const auto version = testFileVersionText(file).value_or(std::string());
    if (!appName.empty()) return version.empty() ? appName : appName + " — " + version;
    return version.empty() ? file.fileName : version;
}

std::string testFileRowSubtitle(const TestFileInfo& file) {
    auto out = formatDate(file.createdAt, DateStyle::medium).toStdString();
    if (const auto owner = testFileOwnerText(file); owner && !owner->empty()) out += " • " + *owner;
    return out;
}

std::string simulatorRowSubtitle(const SimulatorInfo& simulator) {
    return "iOS " + simulator.runtimeVersion + " — " + simulator.deviceTypeName();
}

std::string avdRowSubtitle(const AvdInfo& avd) { return avd.androidVersion + " — " + avd.abi; }

std::string integrityBadgeText(const LocalFileIntegrity& integrity) {
    switch (integrity.kind) {
    case LocalFileIntegrity::Case::ready: return "Ready";
    case LocalFileIntegrity::Case::notAttached: return "Attach…";
    case LocalFileIntegrity::Case::missing: return "Missing";
    // Shares the final return, which also serves a kind outside the listed cases.
    case LocalFileIntegrity::Case::sizeMismatch: break;
    }
    return "Size mismatch";
}

} // namespace kelvora::ui
