/*
 * Keeps the state of a new suite's form and saves it in two background steps, first registering
 * the suite and then setting its cases. Setters change a field and emit changed, from which the
 * view redraws itself. The pool depends on the selected application and is rebuilt when that
 * changes or a team sync ends. isSubmitting_ spans both steps, and createdSuiteId_ with
 * createdFrom_ carries a half-finished save over to the next attempt.
 */
#include "ui/suites/AddTestSuiteViewModel.h"

#include <algorithm>

#include "config/AppSignals.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

// The backward search stops at begin, so a text of blanks only gives an empty string instead of an
// end that lies before the start. For example, "  a b \n" becomes "a b"; inner blanks stay.
std::string trimmedText(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    auto begin = std::find_if_not(text.begin(), text.end(), blank);
    auto end = std::find_if_not(text.rbegin(), std::string::const_reverse_iterator(begin), blank).base();
    return std::string(begin, end);
}

AddTestSuiteViewModel::AddTestSuiteViewModel(Dependencies deps) : deps_(std::move(deps)) {
    syncConnection_ = poster_.relay(deps_.signals.teamSyncDidComplete, [this](int count) {
        logger_.debug("🔔 .teamSyncDidComplete — entitiesProcessed=" + std::to_string(count) +
                      ", refreshing apps + pool");
        loadApplications();
        refreshCasesPool();
    });
}

void AddTestSuiteViewModel::setName(std::string name) {
    // An unchanged value emits nothing, which spares the view a full redraw.
    if (name == name_) return;
    name_ = std::move(name);
    changed.emit();
}

void AddTestSuiteViewModel::setSuiteDescription(std::string description) {
    if (description == description_) return;
    description_ = std::move(description);
    changed.emit();
}

void AddTestSuiteViewModel::setSelectedApplication(std::optional<TestedApplication> application) {
    // Both ids are taken before the move, since afterwards the old selection is overwritten.
    // Comparing ids rather than whole objects keeps the ticks when the same application arrives
    // with newer data.
    const auto oldId = selected_ ? std::optional<Uuid>(selected_->id) : std::nullopt;
    const auto newId = application ? std::optional<Uuid>(application->id) : std::nullopt;
    selected_ = std::move(application);
    if (oldId != newId) {
        selectedCaseIds_.clear();
        refreshCasesPool();
    }
    changed.emit();
}

void AddTestSuiteViewModel::loadApplications() {
    const auto remembered = selected_ ? std::optional<Uuid>(selected_->id) : std::nullopt;
    try {
        // If this throws, the assignment does not happen: the previous list and the selection
        // stay, and only the error message changes.
        applications_ = deps_.listApplications();
    } catch (const std::exception& e) {
        errorMessage_ = e.what();
        logger_.error(std::string("loadApplications() failed: ") + e.what());
        changed.emit();
        return;
    }
    if (remembered) {
        const auto it = std::find_if(applications_.begin(), applications_.end(),
                                     [&](const TestedApplication& a) { return a.id == *remembered; });
        if (it != applications_.end()) selected_ = *it; // the same id: the ticked cases stay
    }
    logger_.debug("loadApplications() — " + std::to_string(applications_.size()) + " app(s)");
    changed.emit();
}

void AddTestSuiteViewModel::refreshCasesPool() {
    // Without an application the pool is empty, and the cases are not even read.
    if (!selected_) {
        casesPool_.clear();
        changed.emit();
        return;
    }
    std::vector<TestCase> cases;
    try {
        cases = deps_.listCases();
    } catch (const std::exception& e) {
        errorMessage_ = e.what();
        logger_.error(std::string("refreshCasesPool() failed: ") + e.what());
        // The pool is emptied on failure too, so cases of a previously selected application are
        // not offered under the new one.
        casesPool_.clear();
        changed.emit();
        return;
    }
    // Only ready cases of the selected application remain; a case without an application does not
    // match.
    std::erase_if(cases, [&](const TestCase& c) {
        return c.applicationId != std::optional<Uuid>(selected_->id) || c.statusRaw != "ready";
    });
    std::stable_sort(cases.begin(), cases.end(),
                     [](const TestCase& a, const TestCase& b) { return a.createdAt > b.createdAt; });
    casesPool_ = std::move(cases);
    logger_.debug("refreshCasesPool() — app=" + selected_->id.toString() + " pool=" +
                  std::to_string(casesPool_.size()) + " READY case(s)");
    changed.emit();
}

// Unticking closes the gap and ticking again appends: from A, B, C, toggling A twice gives B, C,
// A.
void AddTestSuiteViewModel::toggleCase(const Uuid& caseId) {
    const auto it = std::find(selectedCaseIds_.begin(), selectedCaseIds_.end(), caseId);
    if (it != selectedCaseIds_.end()) selectedCaseIds_.erase(it);
    else selectedCaseIds_.push_back(caseId);
    changed.emit();
}

// A name of blanks does not count, while the description may stay empty.
bool AddTestSuiteViewModel::canSubmit() const {
    return !trimmedText(name_).empty() && selected_ && !selectedCaseIds_.empty() && !isSubmitting_;
}

void AddTestSuiteViewModel::fail(const std::string& text) {
    errorMessage_ = text;
    isSubmitting_ = false;
    changed.emit();
}

void AddTestSuiteViewModel::submit() {
    if (!canSubmit() || !selected_) return;
    // Set before any work starts, so a second submit() is refused by canSubmit() until fail() or
    // the final success resets it.
    isSubmitting_ = true;
    errorMessage_.reset();
    changed.emit();
    const auto name = trimmedText(name_);
    const auto description = trimmedText(description_);
    const auto applicationId = selected_->id;
    logger_.info("submit() — name=" + name + " app=" + applicationId.toString() +
                 " cases=" + std::to_string(selectedCaseIds_.size()));

    // The second step, shared by a fresh save and a retry. The ids are copied when this step
    // starts, and the worker uses only its copies, not the members. On failure createdSuiteId_ is
    // kept, which lets the next submit() start here.
    const auto setCases = [this](const Uuid& suiteId) {
        backgroundCall(
            deps_.executor, poster_, generations_, "setCases",
            [set = deps_.setCases, suiteId, ids = selectedCaseIds_](std::stop_token stop) { set(suiteId, ids, stop); },
            [this] {
                createdSuiteId_.reset();
                saveSucceeded_ = true;
                isSubmitting_ = false;
                changed.emit();
            },
            [this](const WorkError& error) {
                logger_.error("setCases submit() failed AFTER suite created: " + error.text());
                fail(localized("testSuites.addSheet.partialError", std::vector<RunTextArg>{error.text()}).toStdString());
            });
    };
    // Both sides hold trimmed texts, so adding a space after "Smoke" between attempts still counts
    // as the same suite.
    if (createdSuiteId_ && createdFrom_ == std::tuple(applicationId, name, description)) {
        // The suite exists from the earlier attempt: only its cases are missing.
        setCases(*createdSuiteId_);
        return;
    }
    createdSuiteId_.reset();
    backgroundCall(
        deps_.executor, poster_, generations_, "register",
        [reg = deps_.registerSuite, applicationId, name, description](std::stop_token stop) {
            return reg(applicationId, name, description, stop);
        },
        [this, setCases, from = std::tuple(applicationId, name, description)](TestSuite suite) {
            createdSuiteId_ = suite.id;
            createdFrom_ = from;
            setCases(suite.id);
        },
        [this](const WorkError& error) {
            logger_.error("register submit() failed: " + error.text());
            fail(error.text());
        });
}

} // namespace kelvora::ui
