/*
 * Sets up a TeamApplicationListViewModel over a real ModelStore, with use cases and a member
 * loader that a test can watch and make fail. stored() puts applications into the repository and
 * the model reads them back through BreakableApplications. The model's archive, restore and member
 * calls come back to lambdas that record the request, then throw the text a test has set or do the
 * work.
 */
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/AppSignals.h"
#include "domain/TestedApplication.h"
#include "organization/OrganizationRecords.h"
#include "persistence/ModelStore.h"
#include "persistence/TestedApplicationRepository.h"
#include "support/Uuid.h"
#include "ui/TestUiContext.h"
#include "ui/applications/TeamApplicationListViewModel.h"

namespace kelvora::testing {

// The real repository, whose reads can be made to fail.
class BreakableApplications final : public TestedApplicationRepositoryProtocol {
public:
    explicit BreakableApplications(ModelStore& store) : real(store) {}
    std::vector<TestedApplication> fetchAll(bool includeHidden) const override {
        failIfAsked();
        return real.fetchAll(includeHidden);
    }
    std::optional<TestedApplication> fetch(const Uuid& id) const override { return real.fetch(id); }
    std::vector<TestedApplication> search(const std::string& query, bool includeHidden) const override {
        failIfAsked();
        return real.search(query, includeHidden);
    }
    void insert(const TestedApplication& a) override { real.insert(a); }
    void save(const TestedApplication& a) override { real.save(a); }
    void remove(const Uuid& id) override { real.remove(id); }

    TestedApplicationRepository real;
    // Stops the two list reads, fetchAll and search. Fetching by id and writing still work, so
    // rows can be added while the list fails.
    bool failReads = false;

private:
    void failIfAsked() const {
        if (failReads) throw std::runtime_error("The store could not be read.");
    }
};

// The list model over a fresh store and recording use cases; the member loader answers
// `members` (or throws `memberError`). Work runs inline, delays on the manual clock.
struct ApplicationListBed {
    // The order of the members matters: model takes references to applications, signals and desk,
    // so it is built after them and destroyed before them.
    TestUiContext desk;
    ModelStore store{desk.home.path() / "default.store"};
    BreakableApplications applications{store};
    AppSignals signals;
    std::vector<std::pair<std::string, Uuid>> changes; // "archive"/"restore", id
    std::optional<std::string> changeError;
    std::vector<Uuid> memberRequests;
    std::vector<OrganizationMemberResponse> members;
    std::optional<std::string> memberError;

    ui::TeamApplicationListViewModel model{applications, action("archive", true), action("restore", false),
                                           [this](const Uuid& organization, std::stop_token) {
                                               // Recorded before the throw, so a failed load still
                                               // counts as a request.
                                               memberRequests.push_back(organization);
                                               if (memberError) throw std::runtime_error(*memberError);
                                               return members;
                                           },
                                           &signals, desk.executor, desk.scheduler};

    ui::TeamApplicationListViewModel::EntityAction action(std::string name, bool archive) {
        return [this, name, archive](TeamOutboxEntityType kind, const Uuid& id, std::stop_token) {
            EXPECT_EQ(kind, TeamOutboxEntityType::testedApplication);
            // Recorded first, so a refused change is in changes too, while the stored application
            // stays as it was.
            changes.emplace_back(name, id);
            if (changeError) throw std::runtime_error(*changeError);
            // The id must be one that stored() has inserted, as the result is used at once.
            auto stored = applications.real.fetch(id);
            stored->isArchived = archive;
            applications.real.save(*stored);
        };
    }

    // Stored `minutes` minutes after a fixed start, so later ones list first.
    TestedApplication stored(const std::string& name, const std::string& tag = "", int minutes = 0,
                             const std::function<void(TestedApplication&)>& change = nullptr) {
        // 480,000 hours are 20,000 days. Applications stored with equal minutes get equal times,
        // so a test that checks the order passes different ones.
        TestedApplication a(Uuid::generate(), name, tag, "", TimePoint{} + std::chrono::hours(480'000) +
                                                                 std::chrono::minutes(minutes));
        // Runs before the insert, so a flag set here, such as isHidden, is in the store and in the
        // returned copy.
        if (change) change(a);
        applications.insert(a);
        return a;
    }

    std::vector<std::string> shownNames() const {
        std::vector<std::string> names;
        for (const auto& a : model.items()) names.push_back(a.appName);
        return names;
    }
};

// id and organizationId are freshly generated and match nothing a test holds; userId and
// displayName tell members apart.
inline OrganizationMemberResponse member(const Uuid& userId, std::optional<std::string> displayName) {
    OrganizationMemberResponse m;
    m.id = Uuid::generate();
    m.organizationId = Uuid::generate();
    m.userId = userId;
    m.role = "MEMBER";
    m.status = "ACTIVE";
    m.displayName = std::move(displayName);
    return m;
}

} // namespace kelvora::testing
