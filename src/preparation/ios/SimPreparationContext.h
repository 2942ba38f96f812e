#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "domain/TestSession.h"
#include "logs/SessionLogService.h"
#include "support/FileUtil.h"
#include "support/Uuid.h"

namespace kelvora {

// Everything the simulator preparation pipeline needs to know about one run. A value: copies
// share the extraction folder, which goes when the last copy does, so it outlives the install
// whichever way the run ends.
struct SimPreparationContext {
    Uuid sessionId;
    std::string simulatorUDID;
    std::string simulatorName;
    // The app to install: an .app bundle, or the .ipa itself when its extraction failed;
    // absent without a local build file.
    std::optional<std::string> appPath;
    // CFBundleIdentifier of that app; absent when unreadable.
    std::optional<std::string> bundleId;
    bool eraseBeforeRun = false;
    double bootTimeout = 120.0;  // seconds allowed for the boot-status wait
    // The session record as fetched when the context was built.
    std::optional<TestSession> session;
    SessionLogService::LogSetup logSetup;

    // The session's build file as resolved, before an .ipa is unpacked (see
    // SimPreparationContextFactory::prepareApp).
    std::optional<std::string> buildFilePath;
    // The private folder an .ipa was unpacked into ("ipa-extract-XXXXXX"); none otherwise.
    std::shared_ptr<const TempDir> extractionFolder;
};

} // namespace kelvora
