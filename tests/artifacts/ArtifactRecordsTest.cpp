/*
 * Pins down how artifact records turn into text and JSON and back, and how their values compare.
 * Stored raw texts must match exactly; what happens to an unknown one depends on the entry point,
 * which may return nothing, fall back to a default or throw.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "artifacts/model/LocalOnlyReason.h"
#include "artifacts/model/SessionArtifactBundle.h"
#include "domain/ArtifactKind.h"
#include "domain/ArtifactSyncStatus.h"
#include "domain/SessionUploadState.h"
#include "report/AnalysisSnapshotDTO.h"
#include "support/DateTime.h"
#include "support/DecodingError.h"

namespace kelvora {
namespace {

TEST(ArtifactRecordsTest, RawTextsAreExactAndUnknownTextsFallBack) {
    EXPECT_EQ(fromRaw<ArtifactKind>("SCREENSHOT"), ArtifactKind::screenshot);
    EXPECT_FALSE(fromRaw<ArtifactKind>("screenshot"));
    // The same unknown text has two outcomes: this helper falls back to log, while decoding it
    // from JSON throws.
    EXPECT_EQ(artifactKindOrLog("VIDEO"), ArtifactKind::log);
    EXPECT_EQ(artifactKindOrLog("LOGCAT"), ArtifactKind::logcat);
    EXPECT_EQ(nlohmann::json(ArtifactKind::metadata), "METADATA");
    EXPECT_THROW(nlohmann::json("VIDEO").get<ArtifactKind>(), DecodingError);

    EXPECT_EQ(fromRaw<LocalOnlyReason>("auto-upload disabled"), LocalOnlyReason::settingsOff);
    EXPECT_FALSE(fromRaw<LocalOnlyReason>("Auto-upload disabled"));
    EXPECT_EQ(toRaw(LocalOnlyReason::notQueued), "not queued");

    SessionUploadState state;
    state.setStatus(SessionUploadStatus::awaitingDecision);
    EXPECT_EQ(state.statusRaw, "awaitingDecision");
    EXPECT_EQ(state.status(), ArtifactSyncStatus::awaitingDecision);
    // status() is worked out from statusRaw at each call, so a text differing just in case, such
    // as this one, reads as pending instead of failing.
    state.statusRaw = "Uploaded";
    EXPECT_EQ(state.status(), ArtifactSyncStatus::pending);
}

TEST(ArtifactRecordsTest, SnapshotWritesOnlyPresentOptionalsAndReadsNullAsAbsent) {
    const auto taken = *parseIso8601("2025-03-14T09:26:53Z");
    const AnalysisSnapshotDTO minimal{"shot1.png", "ok", true, taken, {}, {}, {}, {}};
    const nlohmann::json json = minimal;
    // Comparing whole documents also catches an absent optional written as null, since an
    // additional key makes the objects unequal. Key order plays no part.
    EXPECT_EQ(json, nlohmann::json::parse(R"({"imageName":"shot1.png","analysisResultMessage":"ok",
        "analysisSuccess":true,"screenshotTakenAt":"2025-03-14T09:26:53Z"})"));
    EXPECT_EQ(json.get<AnalysisSnapshotDTO>(), minimal);

    const AnalysisSnapshotDTO full{"a.png", "m", false, taken, taken, std::string("e"), std::string("f00"),
                                   std::string("prompt")};
    EXPECT_EQ(nlohmann::json(full).get<AnalysisSnapshotDTO>(), full);

    auto withNull = json;
    withNull["sha256"] = nullptr;
    EXPECT_FALSE(withNull.get<AnalysisSnapshotDTO>().sha256);
    // Removes one required key at a time from a fresh copy, so each is shown to be needed by
    // itself. The key is printed on failure.
    for (const char* key : {"imageName", "analysisResultMessage", "analysisSuccess", "screenshotTakenAt"}) {
        auto broken = json;
        broken.erase(key);
        EXPECT_THROW(broken.get<AnalysisSnapshotDTO>(), DecodingError) << key;
    }
    auto wrongType = json;
    // A present optional of the wrong type is an error; it is not treated as absent the way null
    // is.
    wrongType["comment"] = 3;
    EXPECT_THROW(wrongType.get<AnalysisSnapshotDTO>(), DecodingError);
}

TEST(ArtifactRecordsTest, AvailabilityComparesCaseAndMissingNames) {
    using Availability = SessionArtifactBundle::Availability;
    EXPECT_EQ(Availability::partial({"log"}), Availability::partial({"log"}));
    EXPECT_NE(Availability::partial({"log"}), Availability::partial({"log", "logcat"}));
    // The order of the missing names counts, so code that builds such lists must keep it stable
    // for equal results.
    EXPECT_NE(Availability::partial({"a", "b"}), Availability::partial({"b", "a"}));
    // The case is compared as well as the names: a partial value that lists nothing missing still
    // differs from full.
    EXPECT_NE(Availability::full(), Availability::partial({}));
    EXPECT_NE(Availability::full(), Availability::notAvailable());

    // The result is true when the first id is present and differs from the second. An absent
    // second id counts as different, but an absent first id gives false.
    EXPECT_FALSE(SessionArtifactBundle::isSharedFor(std::nullopt, std::nullopt));
    EXPECT_FALSE(SessionArtifactBundle::isSharedFor(std::string("u1"), std::string("u1")));
    EXPECT_TRUE(SessionArtifactBundle::isSharedFor(std::string("u1"), std::nullopt));
    EXPECT_TRUE(SessionArtifactBundle::isSharedFor(std::string("u1"), std::string("u2")));
}

} // namespace
} // namespace kelvora
