#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/Clock.h"

namespace kelvora {

// The document "session_manifest.json" that describes a session and the entries of its
// folder. Written pretty-printed with keys in byte order, "/" escaped, dates in UTC with whole
// seconds; absent optional fields are left out, never written as null.
struct SessionManifest {
    struct TestCaseSnapshot {
        std::string id;
        std::string title;
        std::string testDescription;
        std::optional<std::string> testScript;
        friend bool operator==(const TestCaseSnapshot&, const TestCaseSnapshot&) = default;
    };
    struct ApplicationInfoSnapshot {
        std::string id;
        std::string appName;
        std::string tag;
        std::string appDescription;
        friend bool operator==(const ApplicationInfoSnapshot&, const ApplicationInfoSnapshot&) = default;
    };
    struct FileInfoSnapshot {
        std::string id;
        std::string originalFileName;
        std::string title;
        std::string fileDescription;
        std::string contentSHA256;
        std::int64_t fileSizeBytes = 0;
        std::string platformRaw;
        friend bool operator==(const FileInfoSnapshot&, const FileInfoSnapshot&) = default;
    };
    struct ScreenshotAnalysisSnapshot {
        std::string id;
        std::string imageName;
        std::optional<std::string> analysisPrompt;
        std::optional<std::string> analysisResultJSON;
        std::string analysisResultMessage;
        TimePoint screenshotTakenAt{};
        std::optional<TimePoint> analysisDoneAt;
        std::optional<std::string> analysisError;
        bool analysisSuccess = false;
        friend bool operator==(const ScreenshotAnalysisSnapshot&, const ScreenshotAnalysisSnapshot&) = default;
    };

    static constexpr std::string_view documentName = "session_manifest.json";
    // Larger manifests are refused before they are read; deeper ones before they are parsed.
    static constexpr std::uint64_t maxDocumentBytes = 4 << 20;
    static constexpr int maxNesting = 64;

    std::int64_t manifestVersion = 1;
    std::string sessionId;
    std::string platformRaw;
    std::string applicationName;
    std::string fileName;
    std::string applicationId;
    std::string fileId;
    std::optional<std::string> testCaseId;
    std::optional<std::string> testCaseName;
    std::optional<std::string> avdName;
    std::optional<std::string> avdDisplayName;
    std::optional<std::string> avdApiLevel;
    std::optional<std::string> avdAndroidVersion;
    std::optional<std::int64_t> avdScreenWidth;
    std::optional<std::int64_t> avdScreenHeight;
    std::optional<std::int64_t> avdDensity;
    std::optional<std::string> avdAbi;
    bool wipeData = false;
    std::optional<bool> keepAlive;
    std::optional<std::int64_t> sessionTimeout;
    std::string statusRaw;
    TimePoint createdAt{};
    std::optional<TimePoint> startedAt;
    std::optional<TimePoint> finishedAt;
    std::optional<std::string> logFileName;
    std::optional<std::string> reportFileName;
    std::vector<ScreenshotAnalysisSnapshot> screenshotAnalyses;
    std::optional<TestCaseSnapshot> testCase;
    std::optional<ApplicationInfoSnapshot> applicationInfo;
    std::optional<FileInfoSnapshot> fileInfo;
    std::optional<std::map<std::string, std::string>> fileChecksums;

    friend bool operator==(const SessionManifest&, const SessionManifest&) = default;

    // The document's bytes.
    std::string encode() const;
    // Throws DecodingError when the text is not JSON, a required key is missing or a value has
    // the wrong type. Unknown keys are ignored; optional keys may be missing or null.
    static SessionManifest decode(std::string_view text);
};

} // namespace kelvora
