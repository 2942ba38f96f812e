#include "artifacts/export/SessionManifest.h"

#include <nlohmann/json.hpp>

#include "support/DateTime.h"
#include "support/DecodingError.h"
#include "support/JsonFields.h"
#include "support/JsonNesting.h"
#include "support/JsonWriter.h"
#include "support/Uuid.h"

namespace kelvora {

namespace {

using namespace jsonfields;
using json = nlohmann::json;

json date(TimePoint t) { return formatIso8601(t, false); }

template <class T>
void put(json& j, const char* key, const std::optional<T>& v) {
    if (v) j[key] = *v;
}
void putDate(json& j, const char* key, const std::optional<TimePoint>& v) {
    if (v) j[key] = date(*v);
}

json toJson(const SessionManifest::ScreenshotAnalysisSnapshot& s) {
    json j = json::object();
    j["id"] = s.id;
    j["imageName"] = s.imageName;
    put(j, "analysisPrompt", s.analysisPrompt);
    put(j, "analysisResultJSON", s.analysisResultJSON);
    j["analysisResultMessage"] = s.analysisResultMessage;
    j["screenshotTakenAt"] = date(s.screenshotTakenAt);
    putDate(j, "analysisDoneAt", s.analysisDoneAt);
    put(j, "analysisError", s.analysisError);
    j["analysisSuccess"] = s.analysisSuccess;
    return j;
}

SessionManifest::ScreenshotAnalysisSnapshot analysisFrom(const json& j) {
    SessionManifest::ScreenshotAnalysisSnapshot s;
    s.id = requiredKey<std::string>(j, "id");
    s.imageName = requiredKey<std::string>(j, "imageName");
    s.analysisPrompt = optionalKey<std::string>(j, "analysisPrompt");
    s.analysisResultJSON = optionalKey<std::string>(j, "analysisResultJSON");
    s.analysisResultMessage = requiredKey<std::string>(j, "analysisResultMessage");
    s.screenshotTakenAt = requiredKey<TimePoint>(j, "screenshotTakenAt");
    s.analysisDoneAt = optionalKey<TimePoint>(j, "analysisDoneAt");
    s.analysisError = optionalKey<std::string>(j, "analysisError");
    s.analysisSuccess = requiredKey<bool>(j, "analysisSuccess");
    return s;
}

const json* optionalObject(const json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null()) return nullptr;
    if (!it->is_object()) throw DecodingError(plainDetail(Fault::wrongType, key, Kind::object));
    return &*it;
}

} // namespace

std::string SessionManifest::encode() const {
    json j = json::object();
    j["manifestVersion"] = manifestVersion;
    j["sessionId"] = sessionId;
    j["platformRaw"] = platformRaw;
    j["applicationName"] = applicationName;
    j["fileName"] = fileName;
    j["applicationId"] = applicationId;
    j["fileId"] = fileId;
    put(j, "testCaseId", testCaseId);
    put(j, "testCaseName", testCaseName);
    put(j, "avdName", avdName);
    put(j, "avdDisplayName", avdDisplayName);
    put(j, "avdApiLevel", avdApiLevel);
    put(j, "avdAndroidVersion", avdAndroidVersion);
    put(j, "avdScreenWidth", avdScreenWidth);
    put(j, "avdScreenHeight", avdScreenHeight);
    put(j, "avdDensity", avdDensity);
    put(j, "avdAbi", avdAbi);
    j["wipeData"] = wipeData;
    put(j, "keepAlive", keepAlive);
    put(j, "sessionTimeout", sessionTimeout);
    j["statusRaw"] = statusRaw;
    j["createdAt"] = date(createdAt);
    putDate(j, "startedAt", startedAt);
    putDate(j, "finishedAt", finishedAt);
    put(j, "logFileName", logFileName);
    put(j, "reportFileName", reportFileName);
    auto analyses = json::array();
    for (const auto& a : screenshotAnalyses) analyses.push_back(toJson(a));
    j["screenshotAnalyses"] = std::move(analyses);
    if (testCase) {
        json t = {{"id", testCase->id}, {"title", testCase->title}, {"testDescription", testCase->testDescription}};
        put(t, "testScript", testCase->testScript);
        j["testCase"] = std::move(t);
    }
    if (applicationInfo)
        j["applicationInfo"] = {{"id", applicationInfo->id},
                                {"appName", applicationInfo->appName},
                                {"tag", applicationInfo->tag},
                                {"appDescription", applicationInfo->appDescription}};
    if (fileInfo)
        j["fileInfo"] = {{"id", fileInfo->id},
                         {"originalFileName", fileInfo->originalFileName},
                         {"title", fileInfo->title},
                         {"fileDescription", fileInfo->fileDescription},
                         {"contentSHA256", fileInfo->contentSHA256},
                         {"fileSizeBytes", fileInfo->fileSizeBytes},
                         {"platformRaw", fileInfo->platformRaw}};
    if (fileChecksums) {
        json sums = json::object();
        for (const auto& [name, digest] : *fileChecksums) sums[name] = digest;
        j["fileChecksums"] = std::move(sums);
    }
    return JsonWriter::pretty(j);
}

SessionManifest SessionManifest::decode(std::string_view text) {
    if (text.size() > maxDocumentBytes) throw DecodingError("The session manifest is too large.");
    if (jsonNestsDeeperThan(text, maxNesting))
        throw DecodingError("The session manifest nests deeper than " + std::to_string(maxNesting) + " levels.");
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception&) {
        throw DecodingError("The session manifest is not JSON.");
    }
    SessionManifest m;
    m.manifestVersion = requiredKey<std::int64_t>(j, "manifestVersion");
    m.sessionId = requiredKey<std::string>(j, "sessionId");
    // It names the session in logs and folders: nothing but an identifier.
    if (!Uuid::parse(m.sessionId)) throw DecodingError("The session manifest's sessionId is not a UUID.");
    m.platformRaw = requiredKey<std::string>(j, "platformRaw");
    m.applicationName = requiredKey<std::string>(j, "applicationName");
    m.fileName = requiredKey<std::string>(j, "fileName");
    m.applicationId = requiredKey<std::string>(j, "applicationId");
    m.fileId = requiredKey<std::string>(j, "fileId");
    m.testCaseId = optionalKey<std::string>(j, "testCaseId");
    m.testCaseName = optionalKey<std::string>(j, "testCaseName");
    m.avdName = optionalKey<std::string>(j, "avdName");
    m.avdDisplayName = optionalKey<std::string>(j, "avdDisplayName");
    m.avdApiLevel = optionalKey<std::string>(j, "avdApiLevel");
    m.avdAndroidVersion = optionalKey<std::string>(j, "avdAndroidVersion");
    m.avdScreenWidth = optionalKey<std::int64_t>(j, "avdScreenWidth");
    m.avdScreenHeight = optionalKey<std::int64_t>(j, "avdScreenHeight");
    m.avdDensity = optionalKey<std::int64_t>(j, "avdDensity");
    m.avdAbi = optionalKey<std::string>(j, "avdAbi");
    m.wipeData = requiredKey<bool>(j, "wipeData");
    m.keepAlive = optionalKey<bool>(j, "keepAlive");
    m.sessionTimeout = optionalKey<std::int64_t>(j, "sessionTimeout");
    m.statusRaw = requiredKey<std::string>(j, "statusRaw");
    m.createdAt = requiredKey<TimePoint>(j, "createdAt");
    m.startedAt = optionalKey<TimePoint>(j, "startedAt");
    m.finishedAt = optionalKey<TimePoint>(j, "finishedAt");
    m.logFileName = optionalKey<std::string>(j, "logFileName");
    m.reportFileName = optionalKey<std::string>(j, "reportFileName");
    const auto analyses = j.find("screenshotAnalyses");
    if (analyses == j.end()) missingKey("screenshotAnalyses");
    if (!analyses->is_array()) throw DecodingError(plainDetail(Fault::wrongType, "screenshotAnalyses", Kind::array));
    for (const auto& a : *analyses) m.screenshotAnalyses.push_back(analysisFrom(a));
    if (const auto* t = optionalObject(j, "testCase"))
        m.testCase = TestCaseSnapshot{requiredKey<std::string>(*t, "id"), requiredKey<std::string>(*t, "title"),
                                      requiredKey<std::string>(*t, "testDescription"),
                                      optionalKey<std::string>(*t, "testScript")};
    if (const auto* a = optionalObject(j, "applicationInfo"))
        m.applicationInfo = ApplicationInfoSnapshot{requiredKey<std::string>(*a, "id"), requiredKey<std::string>(*a, "appName"),
                                                    requiredKey<std::string>(*a, "tag"),
                                                    requiredKey<std::string>(*a, "appDescription")};
    if (const auto* f = optionalObject(j, "fileInfo"))
        m.fileInfo = FileInfoSnapshot{requiredKey<std::string>(*f, "id"),
                                      requiredKey<std::string>(*f, "originalFileName"),
                                      requiredKey<std::string>(*f, "title"),
                                      requiredKey<std::string>(*f, "fileDescription"),
                                      requiredKey<std::string>(*f, "contentSHA256"),
                                      requiredKey<std::int64_t>(*f, "fileSizeBytes"),
                                      requiredKey<std::string>(*f, "platformRaw")};
    if (const auto* sums = optionalObject(j, "fileChecksums")) {
        std::map<std::string, std::string> out;
        for (const auto& [name, digest] : sums->items()) {
            if (!digest.is_string()) throw DecodingError(plainDetail(Fault::wrongType, "fileChecksums", Kind::string));
            out[name] = digest.get<std::string>();
        }
        m.fileChecksums = std::move(out);
    }
    return m;
}

} // namespace kelvora
