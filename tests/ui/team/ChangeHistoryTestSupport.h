#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "domain/ChangeRecord.h"
#include "support/Uuid.h"
#include "ui/HeldExecutor.h"
#include "ui/team/ChangeHistoryViewModel.h"

namespace kelvora::testing {

// A record of the history of `entityId`, its time `second` seconds after the epoch.
inline ChangeRecord sampleChangeRecord(const Uuid& entityId, int second, std::string changeType = "updated") {
    ChangeRecord r;
    r.id = Uuid::generate();
    r.entityType = "TEST_FILE_INFO";
    r.entityId = entityId;
    r.authorName = "Ada";
    r.changeTypeRaw = std::move(changeType);
    r.snapshot = R"({"name":"login"})";
    r.createdAt = TimePoint{} + std::chrono::seconds(1'800'000'000 + second);
    return r;
}

// A backend history of `total` records served page by page; the pages run only when the test
// runs the held executor. An offset listed in `failAt` fails once.
struct FakeHistory {
    struct Request {
        std::int64_t offset;
        std::int64_t limit;
        std::stop_token stop;
    };

    explicit FakeHistory(int total) {
        for (int i = 0; i < total; ++i) records.push_back(sampleChangeRecord(entityId, i));
    }

    ui::ChangeHistoryViewModel::FetchPage fetch() {
        return [this](const std::string& type, const Uuid& id, std::int64_t offset, std::int64_t limit,
                      std::stop_token stop) {
            requests.push_back({offset, limit, stop});
            lastType = type;
            lastId = id;
            if (failAt.erase(offset)) throw std::runtime_error("The request timed out.");
            std::vector<ChangeRecord> page;
            for (auto i = offset; i < offset + limit && i < static_cast<std::int64_t>(records.size()); ++i)
                page.push_back(records[static_cast<std::size_t>(i)]);
            return page;
        };
    }

    std::vector<std::int64_t> offsets() const {
        std::vector<std::int64_t> out;
        for (const auto& r : requests) out.push_back(r.offset);
        return out;
    }

    Uuid entityId = Uuid::generate();
    std::vector<ChangeRecord> records;
    std::map<std::int64_t, bool> failAt;
    std::vector<Request> requests;
    std::string lastType;
    Uuid lastId;
    HeldExecutor executor;
};

} // namespace kelvora::testing
