/*
 * Holds the data and filter state behind the test case list and turns them into the rows and the
 * content state to show. A load gathers a Snapshot on the executor, and apply then swaps it into
 * the fields on the UI thread and emits changed() once. Setters emit the same signal when a value
 * really differs, and readers call visibleTestCases and contentState again, since filtered results
 * are not stored. Member names load separately, once an organization is set. A team-sync report
 * leads to a plain reload, to a one-time registration followed by a reload, or to nothing.
 */
#include "ui/testcases/TestingViewModel.h"

#include <algorithm>
#include <utility>

#include "catalog/ListTestCasesUseCase.h"
#include "catalog/RegisterLocalOnlyTestCasesUseCase.h"
#include "config/AppSignals.h"
#include "persistence/TestSessionRepositoryProtocol.h"
#include "persistence/TestSuiteRepositoryProtocol.h"
#include "persistence/TestedApplicationRepositoryProtocol.h"
#include "support/GraphemeText.h"
#include "support/Text.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

QString title(TestCaseFilter filter) {
    switch (filter) {
    case TestCaseFilter::all: return localized("filter.all");
    case TestCaseFilter::drafts: return localized("filter.drafts");
    case TestCaseFilter::ready: return localized("filter.ready");
    case TestCaseFilter::archived: return localized("filter.archived");
    }
    // Reached only by a value outside the enum. Without a default label, the compiler can warn
    // when a new filter lacks a case.
    return {};
}

// The four filters split on isArchived first: an archived case shows only under archived, so "all"
// means all that are not archived.
bool keeps(TestCaseFilter filter, const TestCase& testCase) {
    switch (filter) {
    case TestCaseFilter::all: return !testCase.isArchived;
    // Drafts is the complement of ready, so a case with an unexpected status still shows here
    // instead of dropping out of both filters.
    case TestCaseFilter::drafts: return !testCase.isArchived && testCase.statusRaw != "ready";
    case TestCaseFilter::ready: return !testCase.isArchived && testCase.statusRaw == "ready";
    case TestCaseFilter::archived: return testCase.isArchived;
    }
    return false;
}

namespace {

// Plain ASCII without carriage returns: every character is a grapheme of its own and folds to
// its ASCII lower case, so a byte comparison gives the same answer as the Unicode one.
bool isPlainAscii(std::string_view s) {
    // Reading as unsigned char matters: where char is signed, bytes from 0x80 up are negative and
    // would pass for ASCII. A carriage return is refused because CR LF forms one grapheme, and a
    // byte search could match its LF alone.
    for (const unsigned char c : s)
        if (c >= 0x80 || c == '\r') return false;
    return true;
}

// Independent of the locale, and defined for negative char values, which std::tolower is not.
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

} // namespace

bool titleMatches(std::string_view title, std::string_view term) {
    // std::search finds an empty term at the start of a title, so it is turned away first. Callers
    // treat an empty term as "no search filter" and test for it before calling.
    if (term.empty()) return false;
    // Both strings must be plain for the byte search; one non-ASCII character in either sends the
    // pair to the Unicode comparison. On the byte path, "LOG" is found in "Open login" at offset
    // 5.
    if (!isPlainAscii(title) || !isPlainAscii(term)) return text::containsIgnoringCase(title, term);
    const auto it = std::search(title.begin(), title.end(), term.begin(), term.end(),
                                [](char a, char b) { return asciiLower(a) == asciiLower(b); });
    return it != title.end();
}

// What one load read from the store, gathered on the worker.
struct TestingViewModel::Snapshot {
    std::vector<TestCase> cases;
    // None: no repository, or its read failed (the caches keep their values).
    std::optional<std::map<Uuid, std::string>> suiteNames;
    // Filled together with suiteNames or not at all; apply checks only suiteNames before it
    // dereferences both.
    std::optional<std::map<Uuid, std::vector<SuiteMembership>>> membership;
    std::optional<std::string> suiteError;
    // Not optional, so a failed read and a store without applications look the same to apply.
    std::vector<TestedApplication> applications;
    std::optional<std::map<Uuid, TestCaseLastRun>> lastRuns;
    std::optional<std::string> sessionError;
};

namespace {

// Hidden applications never become chips; archived ones do. Sorted by name as people read
// it, equal names in fetched order.
std::vector<TestedApplication> chipApplications(std::vector<TestedApplication> fetched) {
    std::erase_if(fetched, [](const TestedApplication& a) { return a.isHidden; });
    std::stable_sort(fetched.begin(), fetched.end(), [](const TestedApplication& a, const TestedApplication& b) {
        return text::localizedStandardCompare(a.appName, b.appName) < 0;
    });
    return fetched;
}

// The most recently created session of each case wins, whatever its status.
std::map<Uuid, TestingViewModel::TestCaseLastRun> lastRunsOf(std::vector<TestSession> sessions) {
    // Newest first, so the first session met for a case is the one to keep. Sessions with equal
    // createdAt stay in fetched order, and the earlier fetched one wins.
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const TestSession& a, const TestSession& b) { return a.createdAt > b.createdAt; });
    std::map<Uuid, TestingViewModel::TestCaseLastRun> runs;
    for (const auto& session : sessions) {
        // Sessions tied to no test case are skipped, as are older sessions of a case already
        // recorded.
        if (!session.testCaseId || runs.contains(*session.testCaseId)) continue;
        // The date shown is not the sort key. A session created 10:00, started 10:02 and not
        // finished gives 10:02; one created 9:00 but finished 11:00 still loses to it.
        runs.emplace(*session.testCaseId,
                     TestingViewModel::TestCaseLastRun{session.id,
                                                       session.finishedAt.value_or(
                                                           session.startedAt.value_or(session.createdAt)),
                                                       session.scriptSucceeded});
    }
    return runs;
}

} // namespace

TestingViewModel::ListTestCases TestingViewModel::listThrough(ListTestCasesUseCase& useCase) {
    // Captures the use case by reference, so it must outlive this function object and the copies
    // that loads take to the worker.
    return [&useCase] { return useCase.execute(true); };
}

TestingViewModel::MigrateLocalOnlyCases TestingViewModel::migrateThrough(RegisterLocalOnlyTestCasesUseCase& useCase) {
    return [&useCase](std::stop_token stop) { useCase.execute(std::move(stop)); };
}

// Repositories and executor are held without ownership and must outlive the work that uses them.
// Construction starts no load; it only subscribes to team sync.
TestingViewModel::TestingViewModel(ListTestCases listUseCase, const TestSuiteRepositoryProtocol* testSuiteRepository,
                                   const TestedApplicationRepositoryProtocol* testedApplicationRepository,
                                   const TestSessionRepositoryProtocol* testSessionRepository,
                                   MemberLoader loadMembers, MigrateLocalOnlyCases migrateLocalOnlyCases,
                                   AppSignals* signals, WorkExecutor& executor, QObject* parent)
    : QObject(parent), listUseCase_(std::move(listUseCase)), testSuiteRepository_(testSuiteRepository),
      testedApplicationRepository_(testedApplicationRepository), testSessionRepository_(testSessionRepository),
      loadMembers_(std::move(loadMembers)), migrateLocalOnlyCases_(std::move(migrateLocalOnlyCases)),
      executor_(executor) {
    logger_.info("🏗️ TestingViewModel initialized");
    if (signals)
        syncObserver_ = poster_.relay(signals->teamSyncDidComplete,
                                      [this](int entitiesProcessed) { handleTeamSyncDidComplete(entitiesProcessed); });
}

TestingViewModel::~TestingViewModel() = default;

// Returns a copy, which stays valid when a later load replaces testCases_.
std::optional<TestCase> TestingViewModel::testCase(const Uuid& id) const {
    const auto it = std::find_if(testCases_.begin(), testCases_.end(), [&](const TestCase& c) { return c.id == id; });
    return it == testCases_.end() ? std::nullopt : std::optional<TestCase>(*it);
}

void TestingViewModel::setErrorMessage(std::optional<std::string> message) {
    // Equal values end here without a signal, so a changed() handler that writes the same value
    // back does not loop. The other setters follow the same rule.
    if (message == errorMessage_) return;
    errorMessage_ = std::move(message);
    Q_EMIT changed();
}

void TestingViewModel::setCurrentUserID(std::optional<std::string> id) {
    if (id == currentUserID_) return;
    currentUserID_ = std::move(id);
    Q_EMIT changed();
}

// Only stores the id. Member names are fetched by loadMembersIfPossible, which has to be called
// after this.
void TestingViewModel::setCurrentOrgID(std::optional<Uuid> id) {
    if (id == currentOrgID_) return;
    currentOrgID_ = std::move(id);
    Q_EMIT changed();
}

void TestingViewModel::setFilter(TestCaseFilter filter) {
    if (filter == filter_) return;
    filter_ = filter;
    Q_EMIT changed();
}

void TestingViewModel::setSearchText(std::string text) {
    if (text == searchText_) return;
    // Kept as typed; the filters trim it when they read it, so a trailing space emits changed()
    // but leaves the rows alike.
    searchText_ = std::move(text);
    Q_EMIT changed();
}

void TestingViewModel::setSelectedApplicationIds(std::set<Uuid> ids) {
    if (ids == selectedApplicationIds_) return;
    selectedApplicationIds_ = std::move(ids);
    Q_EMIT changed();
}

void TestingViewModel::toggleApplication(const Uuid& id) {
    // Edits a copy so that the setter can still compare old with new; changing the member in place
    // would make them equal and suppress the signal. With A selected, toggling B gives A and B,
    // and toggling A then leaves B.
    auto ids = selectedApplicationIds_;
    if (!ids.erase(id)) ids.insert(id);
    setSelectedApplicationIds(std::move(ids));
}

void TestingViewModel::setShowAddSheet(bool show) {
    if (show == showAddSheet_) return;
    showAddSheet_ = show;
    Q_EMIT changed();
}

void TestingViewModel::presentAddSheet() {
    logger_.info("➕ presentAddSheet()");
    setShowAddSheet(true);
}

void TestingViewModel::onAddCompleted() {
    logger_.info("✅ onAddCompleted()");
    setShowAddSheet(false);
    // The new case is not inserted locally; it appears once this reload has read it from the
    // store.
    loadTestCases();
}

std::vector<TestCase> TestingViewModel::statusFiltered(const std::vector<TestCase>& cases, TestCaseFilter filter) {
    std::vector<TestCase> kept;
    std::copy_if(cases.begin(), cases.end(), std::back_inserter(kept),
                 [filter](const TestCase& c) { return keeps(filter, c); });
    return kept;
}

std::vector<TestCase> TestingViewModel::applicationFiltered(const std::vector<TestCase>& cases) const {
    // No selected chip means no restriction. Once one is selected, cases without an application
    // drop out as well.
    if (selectedApplicationIds_.empty()) return cases;
    std::vector<TestCase> kept;
    std::copy_if(cases.begin(), cases.end(), std::back_inserter(kept), [this](const TestCase& c) {
        return c.applicationId && selectedApplicationIds_.contains(*c.applicationId);
    });
    return kept;
}

std::vector<TestCase> TestingViewModel::searchFiltered(const std::vector<TestCase>& cases) const {
    const auto term = text::trimWhitespaceAndNewlines(searchText_);
    if (term.empty()) return cases;
    std::vector<TestCase> kept;
    // Case is ignored, accents are not.
    std::copy_if(cases.begin(), cases.end(), std::back_inserter(kept),
                 [&term](const TestCase& c) { return titleMatches(c.title, term); });
    return kept;
}

// Repeats the rules of the three separate filters, so a change to the application test here must
// also be made in applicationFiltered. The term must already be trimmed; callers do that once per
// pass, not per case.
bool TestingViewModel::isVisible(const TestCase& c, const std::string& term) const {
    return keeps(filter_, c) &&
           (selectedApplicationIds_.empty() || (c.applicationId && selectedApplicationIds_.contains(*c.applicationId))) &&
           (term.empty() || titleMatches(c.title, term));
}

std::vector<TestCase> TestingViewModel::visibleTestCases() const {
    // The three filters in one pass: the same rows as searchFiltered(applicationFiltered(statusFiltered(…))).
    const auto term = text::trimWhitespaceAndNewlines(searchText_);
    std::vector<TestCase> kept;
    for (const auto& c : testCases_)
        if (isVisible(c, term)) kept.push_back(c);
    return kept;
}

// Judges the search by its trimmed text, as the filtering does, so blanks alone do not count as a
// filter.
bool TestingViewModel::hasActiveFilters() const {
    return filter_ != TestCaseFilter::all || !selectedApplicationIds_.empty() ||
           !text::trimWhitespaceAndNewlines(searchText_).empty();
}

TestCaseContentState TestingViewModel::contentState() const {
    const auto term = text::trimWhitespaceAndNewlines(searchText_);
    // Loading wins over the row check, which keeps the help or the hint from appearing while a
    // first load runs. any_of stops at the first visible case and copies none.
    if (isLoading_ || std::any_of(testCases_.begin(), testCases_.end(),
                                  [&](const TestCase& c) { return isVisible(c, term); }))
        return TestCaseContentState::list;
    // Archived cases are not visible under the filter "all", so a store holding only those gives
    // empty, not filteredEmpty.
    return hasActiveFilters() ? TestCaseContentState::filteredEmpty : TestCaseContentState::empty;
}

std::string TestingViewModel::authorName(const TestCase& testCase) const {
    return ownerDisplayName(testCase.ownerID, memberNames_);
}

void TestingViewModel::loadTestCases() {
    logger_.debug("🔄 loadTestCases()");
    isLoading_ = true;
    // Written directly, not through setErrorMessage, so that clearing the error and entering the
    // loading state reach listeners as one signal.
    errorMessage_.reset();
    Q_EMIT changed();
    const auto previousCount = testCases_.size();
    // Captures copies of the function and pointers rather than this, so the worker does not touch
    // fields owned by the UI thread.
    auto work = [list = listUseCase_, suites = testSuiteRepository_, applications = testedApplicationRepository_,
                 sessions = testSessionRepository_] {
        Snapshot snapshot;
        // Outside any try block on purpose of the result: a throw here fails the whole load, while
        // failures of the reads below cost only their own part.
        snapshot.cases = list ? list() : std::vector<TestCase>{};
        if (suites) {
            try {
                // Built in locals and moved over after the loop, so a throw midway leaves both
                // snapshot maps unset instead of half filled.
                std::map<Uuid, std::string> names;
                std::map<Uuid, std::vector<SuiteMembership>> membership;
                for (const auto& suite : suites->fetchAll(true)) {
                    names[suite.id] = suite.name;
                    // Inverts suite to cases into case to suites: with S1 listing A and B, and S2
                    // listing B, B maps to S1 and S2.
                    for (const auto& caseId : suite.caseIds) membership[caseId].push_back({suite.id, suite.name});
                }
                snapshot.suiteNames = std::move(names);
                snapshot.membership = std::move(membership);
            } catch (const std::exception& e) {
                snapshot.suiteError = e.what();
            }
        }
        if (applications) {
            try {
                snapshot.applications = chipApplications(applications->fetchAll(true));
            } catch (const std::exception&) {
                // No chips this time; the list itself still shows.
            }
        }
        if (sessions) {
            try {
                snapshot.lastRuns = lastRunsOf(sessions->fetchAll(true));
            } catch (const std::exception& e) {
                snapshot.sessionError = e.what();
            }
        }
        return snapshot;
    };
    backgroundCall(
        executor_, poster_, generations_, "load", std::move(work),
        [this, previousCount](Snapshot snapshot) { apply(std::move(snapshot), previousCount); },
        [this, previousCount](const WorkError& error) {
            // Cases, suites, chips and last runs stay as they were, and revision_ does not move;
            // only the message and the loading flag change.
            errorMessage_ = error.text();
            logger_.error("❌ loadTestCases() failed, keeping previous " + std::to_string(previousCount) +
                          " case(s): " + error.text());
            isLoading_ = false;
            Q_EMIT changed();
        });
}

void TestingViewModel::apply(Snapshot snapshot, std::size_t previousCount) {
    testCases_ = std::move(snapshot.cases);
    // changed() carries no detail, so comparing revision() is how a reader tells replaced cases
    // from a mere filter change. It moves even when the new cases equal the old.
    ++revision_;
    if (snapshot.suiteError) logger_.warning("⚠️ refreshSuiteNamesCache() failed: " + *snapshot.suiteError);
    if (snapshot.suiteNames) {
        suiteNames_ = std::move(*snapshot.suiteNames);
        membershipByCase_ = std::move(*snapshot.membership);
    }
    // Replaced unconditionally: a failed read or a null repository empties the chips, unlike
    // suites and last runs, which keep their earlier values.
    applications_ = std::move(snapshot.applications);
    // A failed read keeps the previous runs: an empty map would claim that no case ever ran.
    if (snapshot.sessionError)
        logger_.warning("⚠️ refreshLastRuns() failed, keeping previous " + std::to_string(lastRuns_.size()) +
                        " run(s): " + *snapshot.sessionError);
    if (snapshot.lastRuns) lastRuns_ = std::move(*snapshot.lastRuns);
    logger_.debug("🔄 loadTestCases() — loaded " + std::to_string(testCases_.size()) + " case(s) (was " +
                  std::to_string(previousCount) + "), suites=" + std::to_string(suiteNames_.size()) +
                  ", apps=" + std::to_string(applications_.size()));
    // Cleared after every field is in place, so a slot run by changed() sees one consistent load.
    isLoading_ = false;
    Q_EMIT changed();
}

void TestingViewModel::loadMembersIfPossible() {
    if (!loadMembers_ || !currentOrgID_) return;
    backgroundCall(
        executor_, poster_, generations_, "members",
        [load = loadMembers_, organization = *currentOrgID_](std::stop_token stop) {
            return load(organization, std::move(stop));
        },
        [this](std::vector<OrganizationMemberResponse> members) {
            memberNames_ = memberDisplayNames(members);
            logger_.debug("🔄 loadMembersIfPossible() — cached " + std::to_string(memberNames_.size()) +
                          " display name(s)");
            Q_EMIT changed();
        },
        [this](const WorkError& error) {
            // Earlier names stay in use, and nothing is emitted because no field changed.
            logger_.warning("⚠️ loadMembersIfPossible() failed (non-fatal, list still renders): " + error.text());
        });
}

void TestingViewModel::handleTeamSyncDidComplete(int entitiesProcessed) {
    // True until the first attempt, provided a migration function was given. With one, reports of
    // 0, 0 and 5 entities lead to registration plus reload, then nothing, then a plain reload.
    const bool migrate = !didAttemptOrphanMigration_ && migrateLocalOnlyCases_;
    if (entitiesProcessed == 0 && !migrate) {
        logger_.debug("🔕 .teamSyncDidComplete — entitiesProcessed=0, reload skipped (no changes)");
        return;
    }
    logger_.info("🔔 .teamSyncDidComplete received — entitiesProcessed=" + std::to_string(entitiesProcessed) +
                 ", reloading test cases");
    if (!migrate) {
        loadTestCases();
        return;
    }
    // Set before the registration runs, so a report arriving meanwhile only reloads.
    didAttemptOrphanMigration_ = true;
    // Success and failure both end in a reload, so the report that triggered the registration
    // still refreshes the list. The flag stays set after a failure, so this model does not try
    // again.
    backgroundCall(
        executor_, poster_, generations_, "migrate",
        [run = migrateLocalOnlyCases_](std::stop_token stop) { run(std::move(stop)); }, [this] { loadTestCases(); },
        [this](const WorkError&) { loadTestCases(); });
}

} // namespace kelvora::ui
