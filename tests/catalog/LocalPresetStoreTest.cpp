/*
 * Exercises a preset store that is useless until wire gives it a repository to read from and a
 * function to add with. Reads then go to the repository, and adds go through the registration use
 * case, which writes the preset and queues its create together. The store turns failures into an
 * empty list or an outcome with a message, and signals presetsChanged after wiring and after a
 * successful add. The last test calls it from several threads while it is being wired.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "CatalogTestSupport.h"
#include "catalog/LocalPresetStore.h"
#include "catalog/RegisterScriptPresetUseCase.h"
#include "persistence/ScriptPresetRepository.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

constexpr const char* localPresetStoreCategory = "LocalPresetStore";

PresetStep presetStep(BrickType brick) {
    PresetStep step;
    step.id = Uuid::generate();
    step.brickType = brick;
    return step;
}

// Gives a preset that passes registration as it stands: it has a name and two steps, and at least
// one step is required.
ScriptPreset editorPreset(const std::string& name) {
    ScriptPreset p;
    p.id = Uuid::generate();
    p.name = name;
    p.presetDescription = "From the editor";
    p.steps = {presetStep(BrickType::launchApp), presetStep(BrickType::wait)};
    return p;
}

// A repository whose reads fail, as a damaged store would.
class FailingReads final : public ScriptPresetRepositoryProtocol {
public:
    // The thrown text must come back in the store's log line, which is how the test knows that the
    // cause isn't lost.
    std::vector<ScriptPreset> fetchAll(bool) const override { throw std::runtime_error("disk I/O error"); }
    std::optional<ScriptPresetEntity> fetchEntity(const Uuid&) const override { return std::nullopt; }
    void insert(const ScriptPreset&) override {}
    void setArchived(const Uuid&, bool, std::optional<TimePoint>, std::optional<std::string>) override {}
    void updateSyncState(const Uuid&, EntitySyncState) override {}
    void remove(const Uuid&) override {}
    void upsertFromSync(const ScriptPreset&) override {}
};

class LocalPresetStoreTest : public testing::CatalogTest {
protected:
    // Inserts straight into the repository, past the use case, so nothing is queued. The age sets
    // createdAt, which decides the order of the list, and change runs last so that it can override
    // any field.
    ScriptPreset stored(const std::string& name, int minutesAgo, const std::function<void(ScriptPreset&)>& change = nullptr) {
        ScriptPreset p = editorPreset(name);
        p.createdAt = clock.now() - std::chrono::minutes(minutesAgo);
        if (change) change(p);
        presets.insert(p);
        return p;
    }
    // Adds are routed through the use case rather than the repository, so an added preset is
    // checked, owned and queued like any other local create.
    void wire() {
        presetStore.wire(presets, [this](const std::string& name, const std::string& description,
                                         const std::vector<PresetStep>& steps) {
            return registration.execute(name, description, steps);
        });
    }
    std::vector<std::string> names(const std::vector<ScriptPreset>& list) {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(p.name);
        return out;
    }

    ScriptPresetRepository presets{store, clock};
    RegisterScriptPresetUseCase registration{presets, localWrite(), [] { return std::optional<std::string>("user-1"); }};
    // Declared last and so destroyed first: the wired function uses registration, which in turn
    // was built on presets.
    LocalPresetStore presetStore;
};

TEST_F(LocalPresetStoreTest, BeforeWiringReadsNothingAndDropsAddsWithAFailure) {
    // There is a preset to find, so the empty list below shows that the repository isn't read
    // before wiring.
    stored("Login", 1);
    int changes = 0;
    auto connection = presetStore.presetsChanged.connect([&] { ++changes; });
    testing::LogCapture log;

    EXPECT_TRUE(presetStore.loadUserPresets().empty());
    const auto outcome = presetStore.addPreset(editorPreset("Warm start"));

    EXPECT_FALSE(outcome.succeeded());
    EXPECT_FALSE(outcome.errorMessage.empty());
    EXPECT_EQ(log.category(localPresetStoreCategory), (std::vector<std::string>{"ERROR loadUserPresets() before wire — returning []",
                                                                 "ERROR addPreset() before wire — drop"}));
    // The one preset is "Login" from the setup; the dropped add left nothing behind.
    EXPECT_EQ(presets.fetchAll(true).size(), 1u);
    EXPECT_EQ(changes, 0);
    expectNothingQueued();
}

TEST_F(LocalPresetStoreTest, WiredReadsListUserPresetsNewestFirstWithoutBuiltInOrArchived) {
    stored("Old", 30);
    stored("Team", 10, [](ScriptPreset& p) { p.sharingScope = SharingScope::team; });
    stored("Shipped", 5, [](ScriptPreset& p) { p.isBuiltIn = true; });
    stored("Gone", 3, [&](ScriptPreset& p) { p.isArchived = true; p.archivedAt = clock.now(); });
    stored("New", 1);
    int changes = 0;
    auto connection = presetStore.presetsChanged.connect([&] { ++changes; });
    testing::LogCapture log;

    wire();

    EXPECT_TRUE(presetStore.isWired());
    // Wiring counts as a change in itself, because a list read before it was empty.
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(log.contains("INFO", localPresetStoreCategory, "LocalPresetStore wired to ScriptPresetRepository"));
    // Sorted by age: 1, 10 and 30 minutes. The team preset is listed like a private one, while
    // "Shipped" is left out as built in and "Gone" as archived.
    EXPECT_EQ(names(presetStore.loadUserPresets()), (std::vector<std::string>{"New", "Team", "Old"}));
}

TEST_F(LocalPresetStoreTest, AFailingReadIsLoggedAndGivesNothing) {
    FailingReads broken;
    // This test only reads, so no add function is given. The repository is a local variable that
    // ends before the fixture's store, so the store must not be read after this body.
    presetStore.wire(broken, nullptr);
    testing::LogCapture log;

    EXPECT_TRUE(presetStore.loadUserPresets().empty());
    EXPECT_TRUE(log.contains("ERROR", localPresetStoreCategory, "loadUserPresets() failed: disk I/O error")) << log.dump();
}

TEST_F(LocalPresetStoreTest, AddStoresThroughTheLocalCreatePathAndTellsObservers) {
    wire();
    int changes = 0;
    // Connected after wire, so the signal that wiring sends isn't counted and the add must account
    // for the 1 below.
    auto connection = presetStore.presetsChanged.connect([&] { ++changes; });
    const ScriptPreset fromEditor = editorPreset("  Warm start ");

    const auto outcome = presetStore.addPreset(fromEditor);

    ASSERT_TRUE(outcome.succeeded()) << outcome.errorMessage;
    const ScriptPreset& saved = *outcome.preset;
    // The name is trimmed on the way in, so the saved preset differs from the editor's in that
    // field.
    EXPECT_EQ(saved.name, "Warm start");
    EXPECT_EQ(saved.steps, fromEditor.steps);
    EXPECT_EQ(saved.syncState, EntitySyncState::pending);
    EXPECT_EQ(presets.fetchEntity(saved.id)->toDomain(), saved);
    onlyRow(TeamOutboxEntityType::scriptPreset, saved.id, TeamOutboxOperation::create);
    // One add asks once for the outbox to be sent.
    EXPECT_EQ(drain.requests, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(names(presetStore.loadUserPresets()), (std::vector<std::string>{"Warm start"}));
}

TEST_F(LocalPresetStoreTest, AFailedAddIsReturnedAndLoggedWithNothingStored) {
    wire();
    struct Case {
        std::string label;
        ScriptPreset preset;
        bool breakOutbox;
        // An empty message means that the text isn't compared, only that there is one.
        std::string message;
    };
    ScriptPreset noSteps = editorPreset("Empty");
    noSteps.steps.clear();
    const std::vector<Case> cases{
        {"blank name", editorPreset("  "), false, "Validation Error: Preset name must not be empty"},
        {"no steps", noSteps, false, "Validation Error: Preset must contain at least one step"},
        {"outbox write fails", editorPreset("Warm start"), true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Set anew for each case, so only the last one reaches a failing outbox; the first two are
        // refused by validation.
        outbox.failEnqueue = c.breakOutbox;
        int changes = 0;
        auto connection = presetStore.presetsChanged.connect([&] { ++changes; });
        testing::LogCapture log;

        const auto outcome = presetStore.addPreset(c.preset);

        EXPECT_FALSE(outcome.succeeded());
        if (!c.message.empty()) {
            EXPECT_EQ(outcome.errorMessage, c.message);
        }
        EXPECT_FALSE(outcome.errorMessage.empty());
        EXPECT_TRUE(log.contains("ERROR", localPresetStoreCategory, "addPreset() failed: " + outcome.errorMessage)) << log.dump();
        // For the outbox case this shows that the preset and its queue row are written together or
        // not at all: a failed enqueue takes the insert back.
        EXPECT_TRUE(presets.fetchAll(true).empty());
        EXPECT_EQ(changes, 0);
    }
    outbox.failEnqueue = false;
    expectNothingQueued();
}

TEST_F(LocalPresetStoreTest, ReadsAndAddsFromSeveralThreadsWhileWiring) {
    std::jthread reader([&] {
        for (int i = 0; i < 20; ++i) (void)presetStore.loadUserPresets();
    });
    std::jthread writer([&] {
        // Adds that come before the wiring are dropped, so how many succeed depends on timing.
        for (int i = 0; i < 20; ++i) (void)presetStore.addPreset(editorPreset(std::string("P").append(std::to_string(i))));
    });
    wire();
    // Both threads must be finished before the final read, or the two counts could be taken at
    // different moments.
    reader.join();
    writer.join();
    const auto all = presetStore.loadUserPresets();
    EXPECT_LE(all.size(), 20u);
    // Anything from 0 to 20 presets may be stored, but each stored one must have exactly one
    // queued row, even if wiring happened in between.
    EXPECT_EQ(all.size(), queuedRows().size());
}

} // namespace
} // namespace kelvora
