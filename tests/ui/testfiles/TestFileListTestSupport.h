/*
 * Builds a list view model over a store, a storage folder and repositories made for one test, and
 * lets the test make chosen steps fail. A test adds records or applications, calls load, then
 * reads the shown names or drives the model. The archive and restore callbacks given to the model
 * log the call and write the changed record to the same store, so a later load sees the result.
 * Failing reads and deletions are switched on the repository wrapper, while failing use cases are
 * switched by a text on the bed itself.
 */
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/AppSignals.h"
#include "domain/TestFileInfo.h"
#include "domain/TestedApplication.h"
#include "persistence/ModelStore.h"
#include "persistence/TestFileInfoRepository.h"
#include "persistence/TestedApplicationRepository.h"
#include "platform/files/FileStorageService.h"
#include "support/Uuid.h"
#include "ui/TestUiContext.h"
#include "ui/UiTestSupport.h"
#include "ui/testfiles/TeamTestFileInfoListViewModel.h"

namespace kelvora::testing {

// The real record repository, whose reads and deletions can be made to fail.
class BreakableTestFiles final : public TestFileInfoRepositoryProtocol {
public:
    explicit BreakableTestFiles(ModelStore& store) : real(store) {}
    std::vector<TestFileInfo> fetchAll(bool includeArchived) const override {
        // Only the list read fails. Lookups by id or checksum keep working while the flag is set.
        if (failReads) throw std::runtime_error("The store could not be read.");
        return real.fetchAll(includeArchived);
    }
    std::optional<TestFileInfo> fetch(const Uuid& id) const override { return real.fetch(id); }
    std::optional<TestFileInfo> findByChecksum(const Uuid& app, const std::string& checksum) const override {
        return real.findByChecksum(app, checksum);
    }
    void insert(const TestFileInfo& info) override { real.insert(info); }
    void save(const TestFileInfo& info) override { real.save(info); }
    void attachLocalFile(const Uuid& id, std::optional<std::string> path, std::optional<TimePoint> at) override {
        real.attachLocalFile(id, std::move(path), at);
    }
    void remove(const Uuid& id) override {
        // Thrown before the real repository is reached, so the record is still stored after a
        // failed deletion.
        if (failRemoval) throw std::runtime_error("The record could not be deleted.");
        real.remove(id);
    }

    // The use case callbacks in the bed go straight to this member, so neither flag affects them.
    TestFileInfoRepository real;
    bool failReads = false;
    bool failRemoval = false;
};

// The list model over a fresh store, a real storage folder and recording use cases. Work runs
// inline.
struct TestFileListBed {
    // Members are built in declaration order: the store and storage need the paths from desk, the
    // repositories need the store, and the model needs nearly all of them. Keep each one below
    // what it is built from.
    TestUiContext desk;
    ModelStore store{desk.home.path() / "default.store"};
    BreakableTestFiles records{store};
    TestedApplicationRepository applications{store};
    FileStorageService storage{desk.home.path() / "Files", desk.home.path() / "Logs"};
    AppSignals signals;
    std::vector<std::pair<std::string, Uuid>> changes; // "archive"/"restore", id
    // Stays set after it is thrown, so later changes fail too until the test clears it.
    std::optional<std::string> changeError;
    // Runs inside the use case, before it answers.
    std::function<void()> duringChange;

    ui::TeamTestFileInfoListViewModel model{records,         action("archive", true), action("restore", false),
                                            &applications,   &storage,                desk.clipboard,
                                            &signals,        desk.executor};

    ui::TeamTestFileInfoListViewModel::EntityAction action(std::string name, bool archive) {
        // The callback holds a pointer to this bed, so the bed must stay at its address for as
        // long as the model can call it.
        return [this, name, archive](TeamOutboxEntityType kind, const Uuid& id, std::stop_token) {
            EXPECT_EQ(kind, TeamOutboxEntityType::testFileInfo);
            // Logged first, so a call that fails further down is recorded as well.
            changes.emplace_back(name, id);
            // The hook is emptied before it runs, so it fires once, and a hook that starts another
            // change does not call itself again.
            if (duringChange) std::exchange(duringChange, nullptr)();
            if (changeError) throw std::runtime_error(*changeError);
            // Read after the hook, so a record that the hook removed ends in the not-found error,
            // and edits it made are kept by the save.
            auto stored = records.real.fetch(id);
            if (!stored) throw std::runtime_error("TestFileInfo not found for id: " + id.toString());
            stored->isArchived = archive;
            records.real.save(*stored);
        };
    }

    // Stored `minutes` minutes after a fixed start, so later ones list first.
    TestFileInfo record(const std::string& fileName, int minutes = 0,
                        const std::function<void(TestFileInfo&)>& change = nullptr) {
        // The start is 480,000 hours, or 20,000 days, after the clock's epoch, so the order never
        // depends on when the test runs. Records given the same minutes get equal times.
        TestFileInfo info({.id = Uuid::generate(),
                           .fileName = fileName,
                           .createdAt = TimePoint{} + std::chrono::hours(480'000) + std::chrono::minutes(minutes)});
        // Runs before the insert, so it can replace any default, the id and the time included.
        if (change) change(info);
        records.insert(info);
        return info;
    }

    TestedApplication application(const std::string& name, int minutes = 0,
                                  const std::function<void(TestedApplication&)>& change = nullptr) {
        TestedApplication a(Uuid::generate(), name, "", "",
                            TimePoint{} + std::chrono::hours(480'000) + std::chrono::minutes(minutes));
        if (change) change(a);
        applications.insert(a);
        return a;
    }

    // A build copied into Files; returns its stored name.
    std::string storedCopy() {
        std::filesystem::create_directories(storage.filesDirectoryURL());
        const auto source = desk.home.path() / "picked.apk";
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the file is stored.
        std::ofstream(source) << "build";
        return storage.storeFile(source).internalFileName;
    }

    // Loads run on the executor and answer through the event loop.
    void load() {
        model.loadItems();
        processEvents();
    }

    // Keeps the model's order, so comparing the result checks sorting as well as filtering.
    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const auto& r : model.filteredItems()) names.push_back(r.fileName);
        return names;
    }
};

} // namespace kelvora::testing
