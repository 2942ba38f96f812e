#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QObject>
#include <QString>

#include "domain/TestCase.h"
#include "domain/TestSession.h"
#include "domain/TestSuite.h"
#include "domain/TestedApplication.h"
#include "support/AppLogger.h"
#include "support/Clock.h"
#include "support/RawEnum.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"
#include "ui/shared/TeamOwnerNames.h"

namespace kelvora {
class AppSignals;
class ListTestCasesUseCase;
class RegisterLocalOnlyTestCasesUseCase;
class TestSessionRepositoryProtocol;
class TestSuiteRepositoryProtocol;
class TestedApplicationRepositoryProtocol;
} // namespace kelvora

namespace kelvora::ui {

// The status filter of the test case list.
enum class TestCaseFilter { all, drafts, ready, archived };

// What the list screen shows: the table (also while loading), the help content when there is
// nothing at all, or the reset hint when the filters left nothing.
enum class TestCaseContentState { list, empty, filteredEmpty };

} // namespace kelvora::ui

template <>
struct kelvora::RawEnumTraits<kelvora::ui::TestCaseFilter> {
    static constexpr std::array values{
        std::pair{kelvora::ui::TestCaseFilter::all, std::string_view("all")},
        std::pair{kelvora::ui::TestCaseFilter::drafts, std::string_view("drafts")},
        std::pair{kelvora::ui::TestCaseFilter::ready, std::string_view("ready")},
        std::pair{kelvora::ui::TestCaseFilter::archived, std::string_view("archived")},
    };
};

namespace kelvora::ui {

// The filter's localized title ("filter.all", …).
QString title(TestCaseFilter filter);
// Whether the filter keeps the test case.
bool keeps(TestCaseFilter filter, const TestCase& testCase);
// Whether a title holds the (trimmed, non-empty) search term: case is ignored, accents and
// other marks are not, characters are whole graphemes.
bool titleMatches(std::string_view title, std::string_view term);

// The model of the test case list: every stored test case, the applications offered as chips,
// each case's last run, the suites that list it and the team's member names, with the three
// filters and the states derived from them. Store reads run on the executor; a newer load wins
// over an older one. Reloads after team sync reported changes; the first report (even of no
// change) lets the local-only cases be registered once before its reload. One per container.
// UI thread only.
class TestingViewModel : public QObject {
    Q_OBJECT

public:
    struct TestCaseLastRun {
        Uuid sessionId;
        // When the run finished, else started, else when its session was created.
        TimePoint date;
        // None while the run has no verdict.
        std::optional<bool> passed;
        friend bool operator==(const TestCaseLastRun&, const TestCaseLastRun&) = default;
    };
    struct SuiteMembership {
        Uuid suiteId;
        std::string name;
        friend bool operator==(const SuiteMembership&, const SuiteMembership&) = default;
    };

    // Every stored test case, archived and hidden ones included, newest first. Blocking, throwing.
    using ListTestCases = std::function<std::vector<TestCase>()>;
    // Registers the local-only test cases with the team. Blocking; never throws.
    using MigrateLocalOnlyCases = std::function<void(std::stop_token)>;

    static ListTestCases listThrough(ListTestCasesUseCase& useCase);
    static MigrateLocalOnlyCases migrateThrough(RegisterLocalOnlyTestCasesUseCase& useCase);

    // Null repositories leave their part empty; `signals` null: no team-sync reloads.
    TestingViewModel(ListTestCases listUseCase, const TestSuiteRepositoryProtocol* testSuiteRepository,
                     const TestedApplicationRepositoryProtocol* testedApplicationRepository,
                     const TestSessionRepositoryProtocol* testSessionRepository, MemberLoader loadMembers,
                     MigrateLocalOnlyCases migrateLocalOnlyCases, AppSignals* signals, WorkExecutor& executor,
                     QObject* parent = nullptr);
    ~TestingViewModel() override;

    // --- Loaded values
    const std::vector<TestCase>& testCases() const { return testCases_; }
    // Moves on each time `testCases` is replaced.
    std::uint64_t revision() const { return revision_; }
    // The stored test case of that id as last loaded.
    std::optional<TestCase> testCase(const Uuid& id) const;
    bool isLoading() const { return isLoading_; }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    void setErrorMessage(std::optional<std::string> message);
    const std::vector<TestedApplication>& applications() const { return applications_; }
    const std::map<Uuid, std::string>& suiteNames() const { return suiteNames_; }
    const std::map<Uuid, std::vector<SuiteMembership>>& membershipByCase() const { return membershipByCase_; }
    const std::map<std::string, std::string>& memberNames() const { return memberNames_; }
    const std::map<Uuid, TestCaseLastRun>& lastRuns() const { return lastRuns_; }

    // --- Identity of the signed-in user, written by the factory
    const std::optional<std::string>& currentUserID() const { return currentUserID_; }
    void setCurrentUserID(std::optional<std::string> id);
    const std::optional<Uuid>& currentOrgID() const { return currentOrgID_; }
    void setCurrentOrgID(std::optional<Uuid> id);

    // --- Filter state
    TestCaseFilter filter() const { return filter_; }
    void setFilter(TestCaseFilter filter);
    const std::string& searchText() const { return searchText_; }
    void setSearchText(std::string text);
    const std::set<Uuid>& selectedApplicationIds() const { return selectedApplicationIds_; }
    void setSelectedApplicationIds(std::set<Uuid> ids);
    // The chip's click: adds the id when absent, removes it when present.
    void toggleApplication(const Uuid& id);

    bool showAddSheet() const { return showAddSheet_; }
    void setShowAddSheet(bool show);
    void presentAddSheet();
    void onAddCompleted();

    // --- Filters and derived values (recomputed on every call)
    static std::vector<TestCase> statusFiltered(const std::vector<TestCase>& cases, TestCaseFilter filter);
    std::vector<TestCase> applicationFiltered(const std::vector<TestCase>& cases) const;
    std::vector<TestCase> searchFiltered(const std::vector<TestCase>& cases) const;
    // The three filters in order over `testCases`.
    std::vector<TestCase> visibleTestCases() const;
    bool hasActiveFilters() const;
    TestCaseContentState contentState() const;
    std::string authorName(const TestCase& testCase) const;

    // --- Loading
    void loadTestCases();
    void loadMembersIfPossible();
    // What a team-sync report does (the relayed signal lands here).
    void handleTeamSyncDidComplete(int entitiesProcessed);
    bool didAttemptOrphanMigration() const { return didAttemptOrphanMigration_; }

Q_SIGNALS:
    // Any published field changed.
    void changed();

private:
    struct Snapshot;
    void apply(Snapshot snapshot, std::size_t previousCount);
    bool isVisible(const TestCase& testCase, const std::string& term) const;

    ListTestCases listUseCase_;
    const TestSuiteRepositoryProtocol* testSuiteRepository_;
    const TestedApplicationRepositoryProtocol* testedApplicationRepository_;
    const TestSessionRepositoryProtocol* testSessionRepository_;
    MemberLoader loadMembers_;
    MigrateLocalOnlyCases migrateLocalOnlyCases_;
    WorkExecutor& executor_;
    AppLogger logger_{"TestingViewModel"};

    std::vector<TestCase> testCases_;
    std::uint64_t revision_ = 0;
    bool isLoading_ = false;
    std::optional<std::string> errorMessage_;
    bool showAddSheet_ = false;
    TestCaseFilter filter_ = TestCaseFilter::all;
    std::string searchText_;
    std::set<Uuid> selectedApplicationIds_;
    std::vector<TestedApplication> applications_;
    std::map<Uuid, std::string> suiteNames_;
    std::map<Uuid, std::vector<SuiteMembership>> membershipByCase_;
    std::map<std::string, std::string> memberNames_;
    std::optional<std::string> currentUserID_;
    std::optional<Uuid> currentOrgID_;
    bool didAttemptOrphanMigration_ = false;
    std::map<Uuid, TestCaseLastRun> lastRuns_;

    UiPoster poster_{this};
    RequestGenerations generations_;
    Connection syncObserver_;
};

} // namespace kelvora::ui
