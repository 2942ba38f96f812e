#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "artifacts/api/ArtifactDownloadResponseDTO.h"
#include "artifacts/api/PresignArtifactRequestDTO.h"
#include "artifacts/api/PresignArtifactResponseDTO.h"
#include "artifacts/api/RegisterArtifactRequestDTO.h"
#include "support/DateTime.h"
#include "support/DecodingError.h"
#include "team/records/ArtifactSummaryDTO.h"

namespace kelvora {
namespace {

constexpr const char* kId = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";

nlohmann::json presignItem() {
    return {{"artifactId", kId}, {"storageKey", "sessions/x/log.gz"}, {"futureKey", {1, 2}}};
}

nlohmann::json downloadAnswer() {
    return {{"artifactId", kId},
            {"url", "https://storage.example/object?sig=1"},
            {"expiresAt", "2025-03-14T09:26:53.123Z"},
            {"originalContentType", "text/plain"},
            {"isCompressed", true}};
}

nlohmann::json summary() {
    return {{"id", kId},
            {"sessionId", "E621E1F8-C36C-495A-93FC-0C247A3E6E50"},
            {"kind", "LOGCAT"},
            {"originalContentType", "text/plain"},
            {"isCompressed", true},
            {"sizeBytes", 5000000000LL},
            {"sha256", std::string(64, 'c')},
            {"createdAt", "2025-03-14T09:26:53.5+01:00"}};
}

TEST(ArtifactWireFormatTest, OptionalMembersMayBeMissingOrNullAndUnknownKeysAreIgnored) {
    const auto bare = PresignArtifactResponseDTO::decode(nlohmann::json{{"items", {presignItem()}}}.dump());
    ASSERT_EQ(bare.items.size(), 1u);
    const auto& item = bare.items[0];
    EXPECT_EQ(item.artifactId.toString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(item.storageKey, "sessions/x/log.gz");
    EXPECT_FALSE(item.putUrl || item.requiredHeaders || item.expiresAt || item.existingArtifactId);

    auto nulls = presignItem();
    for (const char* key : {"putUrl", "requiredHeaders", "expiresAt", "existingArtifactId"}) nulls[key] = nullptr;
    EXPECT_EQ(PresignArtifactResponseDTO::decode(nlohmann::json{{"items", {nulls}}}.dump()), bare);

    auto full = presignItem();
    full["putUrl"] = "https://storage.example/put";
    full["requiredHeaders"] = {{"Content-Type", "application/gzip"}};
    full["expiresAt"] = "2025-03-14T09:26:53Z";
    full["existingArtifactId"] = kId;
    const auto decoded = PresignArtifactResponseDTO::decode(nlohmann::json{{"items", {full}}}.dump());
    EXPECT_EQ(decoded.items[0].requiredHeaders->at("Content-Type"), "application/gzip");
    EXPECT_EQ(decoded.items[0].expiresAt, parseIso8601("2025-03-14T09:26:53Z"));
    EXPECT_EQ(PresignArtifactResponseDTO::decode(decoded.encode()), decoded);

    const auto download = ArtifactDownloadResponseDTO::decode(downloadAnswer().dump());
    EXPECT_EQ(download.expiresAt, parseIso8601("2025-03-14T09:26:53.123Z"));
    EXPECT_TRUE(download.isCompressed);

    const auto list = ArtifactSummaryDTO::decodeList(nlohmann::json::array({summary()}).dump());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].sizeBytes, 5000000000LL);
    EXPECT_EQ(list[0].createdAt, "2025-03-14T09:26:53.5+01:00");
    EXPECT_EQ(ArtifactSummaryDTO::decodeList(ArtifactSummaryDTO::encodeList(list)), list);
    EXPECT_TRUE(ArtifactSummaryDTO::decodeList("[]").empty());
}

TEST(ArtifactWireFormatTest, ABadRequiredMemberFailsTheWholeBody) {
    const auto presignWith = [](const std::function<void(nlohmann::json&)>& change) {
        auto item = presignItem();
        change(item);
        return nlohmann::json{{"items", {presignItem(), item}}}.dump();
    };
    const auto downloadWith = [](const std::function<void(nlohmann::json&)>& change) {
        auto body = downloadAnswer();
        change(body);
        return body.dump();
    };
    const auto summaryWith = [](const std::function<void(nlohmann::json&)>& change) {
        auto body = summary();
        change(body);
        return nlohmann::json::array({body}).dump();
    };
    const std::vector<std::pair<const char*, std::function<void()>>> cases{
        {"not JSON", [] { PresignArtifactResponseDTO::decode("{\"items\": ["); }},
        {"items missing", [] { PresignArtifactResponseDTO::decode("{}"); }},
        {"items null", [] { PresignArtifactResponseDTO::decode("{\"items\":null}"); }},
        {"storageKey missing", [&] { PresignArtifactResponseDTO::decode(presignWith([](auto& j) { j.erase("storageKey"); })); }},
        {"artifactId null", [&] { PresignArtifactResponseDTO::decode(presignWith([](auto& j) { j["artifactId"] = nullptr; })); }},
        {"artifactId not a UUID", [&] { PresignArtifactResponseDTO::decode(presignWith([](auto& j) { j["artifactId"] = "x"; })); }},
        {"expiresAt not a date", [&] { PresignArtifactResponseDTO::decode(presignWith([](auto& j) { j["expiresAt"] = "14/03/2025"; })); }},
        {"expiresAt without zone", [&] { PresignArtifactResponseDTO::decode(presignWith([](auto& j) { j["expiresAt"] = "2025-03-14T09:26:53"; })); }},
        {"putUrl not a URL", [&] { PresignArtifactResponseDTO::decode(presignWith([](auto& j) { j["putUrl"] = "not a url"; })); }},
        {"header not text", [&] { PresignArtifactResponseDTO::decode(presignWith([](auto& j) { j["requiredHeaders"] = {{"a", 1}}; })); }},
        {"download expiresAt missing", [&] { ArtifactDownloadResponseDTO::decode(downloadWith([](auto& j) { j.erase("expiresAt"); })); }},
        {"download expiresAt null", [&] { ArtifactDownloadResponseDTO::decode(downloadWith([](auto& j) { j["expiresAt"] = nullptr; })); }},
        {"download flag as text", [&] { ArtifactDownloadResponseDTO::decode(downloadWith([](auto& j) { j["isCompressed"] = "true"; })); }},
        {"register answer as object", [] { ArtifactSummaryDTO::decodeList(summary().dump()); }},
        {"size with a fraction", [&] { ArtifactSummaryDTO::decodeList(summaryWith([](auto& j) { j["sizeBytes"] = 1.5; })); }},
        {"size beyond 64 bits", [&] { ArtifactSummaryDTO::decodeList(summaryWith([](auto& j) { j["sizeBytes"] = 18446744073709551615ULL; })); }},
        {"size as text", [&] { ArtifactSummaryDTO::decodeList(summaryWith([](auto& j) { j["sizeBytes"] = "12"; })); }},
        {"createdAt missing", [&] { ArtifactSummaryDTO::decodeList(summaryWith([](auto& j) { j.erase("createdAt"); })); }},
    };
    for (const auto& [name, decode] : cases) EXPECT_THROW(decode(), DecodingError) << name;
}

TEST(ArtifactWireFormatTest, RequestsAreWrittenWithUpperCaseIdsAndEmptyLists) {
    EXPECT_EQ(PresignArtifactRequestDTO{}.encode(), R"({"items":[]})");
    EXPECT_EQ(RegisterArtifactRequestDTO{}.encode(), R"({"items":[]})");

    RegisterArtifactRequestDTO request{{{Uuid::fromString(kId), "SCREENSHOT", std::string(64, 'a'), 123, "image/jpeg",
                                         "image/jpeg", false}}};
    const auto body = nlohmann::json::parse(request.encode());
    EXPECT_EQ(body["items"][0]["artifactId"], "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(body["items"][0].size(), 7u);
    EXPECT_EQ(RegisterArtifactRequestDTO::decode(request.encode()), request);

    PresignArtifactRequestDTO presign{{{"LOG", "text/plain", "application/gzip", true, 77, std::string(64, 'b')}}};
    EXPECT_NE(presign.encode().find(R"("storageContentType":"application\/gzip")"), std::string::npos);
    EXPECT_EQ(PresignArtifactRequestDTO::decode(presign.encode()), presign);
}

} // namespace
} // namespace kelvora
