#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "notes/AuthoringNotesRepository.h"
#include "notes/AuthoringNotesStore.h"
#include "notes/FakeNotesApi.h"
#include "persistence/ModelStore.h"
#include "support/Clock.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"

namespace kelvora::testing {

// A fresh model store with the notes repository over it, a manual clock, the fake backend and
// the log lines written since the test began.
class NotesFixture : public ::testing::Test {
protected:
    TempDir dir{"kelvora-notes"};
    ModelStore store{dir / "default.store"};
    ManualClock clock;
    AuthoringNotesRepository repository{store, clock};
    FakeNotesApi api;
    AuthoringNotesStore notes{repository, api, clock};
    LogCapture log;
    const Uuid app = Uuid::fromString("B0000000-0000-4000-8000-000000000001");

    // Messages of a category as "LEVEL message".
    std::vector<std::string> lines(const std::string& category) const { return log.category(category); }
    bool logged(const std::string& category, const std::string& part) const { return log.mentions(category, part); }

    // A topic as the backend's copy (in step, with `serverId`).
    AuthoringNotesTopic serverCopy(const std::string& slug, const Uuid& serverId, const std::string& notes = "body",
                                   const Uuid* appId = nullptr) const {
        AuthoringNotesTopic t;
        t.appId = appId ? *appId : app;
        t.topic = slug;
        t.kind = "flow";
        t.notes = notes;
        t.size = static_cast<std::int64_t>(notes.size());
        t.serverId = serverId;
        return t;
    }
    // Stores the backend's copy of a topic as if a push of it had been answered.
    void storeInStep(const std::string& slug, const Uuid& serverId, const std::string& notes = "body") {
        repository.applyPushed(serverCopy(slug, serverId, notes), Uuid::generate());
    }
    // A write and a delete through the store while the backend cannot be reached.
    void writeOffline(const std::string& slug, const std::string& body = "offline", const Uuid* appId = nullptr);
    void deleteOffline(const std::string& slug);
    // Runs SQL on the store, for faults the store itself would raise.
    void execSql(const std::string& sql);
};

} // namespace kelvora::testing
