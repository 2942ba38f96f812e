#pragma once

#include <optional>
#include <string>

#include "catalog/LocalFileIntegrityChecker.h"
#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"
#include "domain/TestFileInfo.h"

namespace kelvora::ui {

// "2.1 (45)", "2.1", "45", else the bundle identifier (which may be absent).
std::optional<std::string> testFileVersionText(const TestFileInfo& file);
// The owner's display name, else the first 8 characters of the owner id; absent without either.
std::optional<std::string> testFileOwnerText(const TestFileInfo& file);
// "Shop — 2.1 (45)", "Shop", "2.1 (45)", else the file name.
std::string testFileRowTitle(const TestFileInfo& file, const std::string& appName);
// The creation date (abbreviated, with the short time), then " • " and the owner when known.
std::string testFileRowSubtitle(const TestFileInfo& file);
// "iOS 17.2 — iPhone 15 Pro".
std::string simulatorRowSubtitle(const SimulatorInfo& simulator);
// "Android 14 (API 34) — x86_64".
std::string avdRowSubtitle(const AvdInfo& avd);
// "Ready", "Attach…", "Missing", "Size mismatch".
std::string integrityBadgeText(const LocalFileIntegrity& integrity);

} // namespace kelvora::ui
