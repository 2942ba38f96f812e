#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/bricks/BrickExecutionContext.h"
#include "preparation/android/AvdPreparationContext.h"

namespace kelvora {

class FileStorageServiceProtocol;
class ScreenshotAnalysisRepositoryProtocol;
class TestFileInfoRepositoryProtocol;

// The brick context with which an emulator run's script starts: the run's session, log, adb
// and emulator, the installed app, and every per-run state field at its starting value.
class AvdBrickContextBuilder {
public:
    struct Repositories {
        std::shared_ptr<TestFileInfoRepositoryProtocol> testFiles;
        std::shared_ptr<FileStorageServiceProtocol> fileStorage;
        std::shared_ptr<ScreenshotAnalysisRepositoryProtocol> screenshotAnalyses;
    };

    AvdBrickContextBuilder() = delete;

    static BrickExecutionContext build(const AvdPreparationContext& context, const std::string& serial,
                                       const std::optional<std::string>& installedApkPath,
                                       const std::optional<std::string>& installedPackageName,
                                       Repositories repositories);
};

} // namespace kelvora
