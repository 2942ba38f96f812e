#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "artifacts/export/ExportSessionUseCase.h"
#include "platform/files/SHA256HashingService.h"
#include "domain/TestSession.h"
#include "persistence/ModelStore.h"
#include "persistence/ScreenshotAnalysisRepository.h"
#include "persistence/TestCaseRepository.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestSessionRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "support/FileUtil.h"
#include "testing/TestHelpers.h"

namespace kelvora::exporttest {

inline TimePoint at(int seconds) {
    return TimePoint{} + std::chrono::hours(24 * 365 * 55) + std::chrono::seconds(seconds);
}

// A model store with the repositories the export reads, in a private folder.
struct ExportStore {
    TempDir dir{"export-test"};
    ModelStore store{dir / "default.store"};
    ScreenshotAnalysisRepository analyses{store};
    TestCaseRepository testCases{store};
    TestedApplicationRepository applications{store};
    TestFileInfoRepository files{store};
    TestSessionRepository sessions{store};
    SHA256HashingService hashing;
    ExportSessionUseCase exportUseCase{{analyses, testCases, applications, files, hashing}};
};

// A finished Android session whose folder `folder` holds a log, a logcat and one screenshot.
inline TestSession sessionWithFolder(const std::filesystem::path& folder) {
    TestSession session(Uuid::fromString("0A1B2C3D-0000-4000-8000-000000000001"), Platform::android, "Shop App",
                        "shop.apk", Uuid::fromString("0A1B2C3D-0000-4000-8000-0000000000AA"),
                        Uuid::fromString("0A1B2C3D-0000-4000-8000-0000000000FF"), TestSessionStatus::completed, at(0));
    session.logFolderPath = folder.string();
    session.logFilePath = (folder / "Test_Session_1.log").string();
    session.startedAt = at(1);
    session.finishedAt = at(90);
    testing::writeTextFile(folder / "Test_Session_1.log", "2025-01-01 00:00:01 start\n");
    testing::writeTextFile(folder / "avd_logcat.log", "I/Tag: line\n");
    testing::writeTextFile(folder / "shot_1.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, 'p'));
    return session;
}

} // namespace kelvora::exporttest
