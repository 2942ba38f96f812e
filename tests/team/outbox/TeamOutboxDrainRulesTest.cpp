// The rules of the outbox drain that need no backend: which failures may pass, the back-off,
// the version a later update moves to, and the idempotency key of the calling thread.
#include <gtest/gtest.h>

#include <thread>

#include "support/AppError.h"
#include "support/DecodingError.h"
#include "support/KelvoraError.h"
#include "team/IdempotencyKey.h"
#include "team/TeamApiError.h"
#include "team/outbox/OutboxPayloads.h"
#include "team/outbox/TeamOutboxDrainService.h"
#include "team/records/CatalogueRequestRecords.h"
#include "team/records/RecordEncodingError.h"

namespace kelvora {
namespace {

using Drain = TeamOutboxDrainService;

TEST(TeamOutboxDrainRulesTest, OnlyFailuresThatMayPassAreRetried) {
    struct Case {
        const char* name;
        std::function<void()> raise;
        bool terminal;
    };
    const std::vector<Case> cases{
        {"network", [] { throw TeamApiError::networkError("reset"); }, false},
        {"500", [] { throw TeamApiError::serverError(500); }, false},
        {"503", [] { throw TeamApiError::serverError(503); }, false},
        {"408", [] { throw TeamApiError::serverError(408); }, false},
        {"429", [] { throw TeamApiError::serverError(429); }, false},
        {"400", [] { throw TeamApiError::serverError(400); }, true},
        {"422", [] { throw TeamApiError::serverError(422); }, true},
        {"store", [] { throw AppError::database("disk I/O error"); }, false},
        {"cancelled", [] { throw CancellationError(); }, false},
        {"payload", [] { throw DecodingError("No value for the key appName."); }, true},
        {"not UTF-8", [] { throw RecordEncodingError("title"); }, true},
        {"decodingFailed", [] { throw TeamApiError::decodingFailed("x"); }, true},
        {"versionConflict", [] { throw TeamApiError::versionConflict(); }, true},
        {"notFound", [] { throw TeamApiError::notFound(); }, true},
        {"forbidden", [] { throw TeamApiError::forbidden(); }, true},
        {"duplicateChecksum", [] { throw TeamApiError::duplicateChecksum(std::nullopt); }, true},
        {"teamPresetEditForbidden", [] { throw TeamApiError::teamPresetEditForbidden(); }, true},
    };
    for (const auto& c : cases) {
        try {
            c.raise();
        } catch (const std::exception& e) {
            EXPECT_EQ(Drain::isTerminalPushError(e), c.terminal) << c.name;
        }
    }
}

TEST(TeamOutboxDrainRulesTest, BackOffIsCappedAtFiveMinutes) {
    const std::vector<std::pair<std::int64_t, double>> table{{1, 5},   {2, 10},  {3, 20},  {4, 40},   {5, 80},
                                                             {6, 160}, {7, 300}, {8, 300}, {2000, 300}};
    for (const auto& [attempts, delay] : table) EXPECT_EQ(Drain::retryDelaySeconds(attempts), delay) << attempts;
}

TEST(TeamOutboxDrainRulesTest, ALaterUpdateMovesOnlyFromTheVersionJustSent) {
    TeamOutboxMutation row;
    row.entityTypeRaw = "TESTED_APPLICATION";
    row.operationRaw = "update";
    row.payloadJSON = UpdateApplicationRequestDTO{"Shop", std::nullopt, std::nullopt, 3}.encode();
    EXPECT_EQ(UpdateApplicationRequestDTO::decode(*outbox::rebasedUpdatePayload(row, 3, 4)).version, 4);
    EXPECT_FALSE(outbox::rebasedUpdatePayload(row, 2, 3)); // based on another version: its conflict is real

    row.entityTypeRaw = "SCRIPT_PRESET";
    row.payloadJSON = UpdatePresetRequestDTO{"Launch", std::nullopt, "[]", 1}.encode();
    EXPECT_EQ(UpdatePresetRequestDTO::decode(*outbox::rebasedUpdatePayload(row, 1, 2)).version, 2);

    row.entityTypeRaw = "TEST_SUITE"; // carries no version
    row.payloadJSON = UpdateTestSuiteRequestDTO{"Smoke", std::nullopt}.encode();
    EXPECT_FALSE(outbox::rebasedUpdatePayload(row, 1, 2));
    row.entityTypeRaw = "TEST_CASE";
    row.payloadJSON = "{";
    EXPECT_FALSE(outbox::rebasedUpdatePayload(row, 1, 2));
}

TEST(TeamOutboxDrainRulesTest, TheIdempotencyKeyBelongsToTheScopeAndItsThread) {
    EXPECT_FALSE(IdempotencyKeyScope::current());
    {
        IdempotencyKeyScope outer("row-1");
        EXPECT_EQ(IdempotencyKeyScope::current(), "row-1");
        {
            IdempotencyKeyScope inner("row-2");
            EXPECT_EQ(IdempotencyKeyScope::current(), "row-2");
        }
        EXPECT_EQ(IdempotencyKeyScope::current(), "row-1");
        std::optional<std::string> elsewhere = "unset";
        std::thread([&] { elsewhere = IdempotencyKeyScope::current(); }).join();
        EXPECT_FALSE(elsewhere);
    }
    EXPECT_FALSE(IdempotencyKeyScope::current());
}

} // namespace
} // namespace kelvora
