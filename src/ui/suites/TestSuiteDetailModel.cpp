/*
 * Applies each edit, reorder and case save to the shown state at once, then hands it to the
 * matching action with a completion that can undo it. That completion carries a snapshot taken
 * before the change: an error puts it back, no error keeps the new values. Promotion takes another
 * path, through beginPromote of the base class, with a callback that sets the status to ready.
 */
#include "ui/suites/TestSuiteDetailModel.h"

#include <unordered_map>

#include <QPointer>

#include "ui/shared/TeamOwnerNames.h"

namespace kelvora::ui {

TestSuiteDetailModel::TestSuiteDetailModel(TestSuite suite, std::vector<TestCase> attachedCases,
                                           std::optional<std::string> ownerDisplayName,
                                           std::optional<std::string> currentUserID, Actions actions, QObject* parent)
    : CatalogDetailModelBase(parent),
      shown_(std::move(suite)),
      localCases_(std::move(attachedCases)),
      ownerDisplayName_(std::move(ownerDisplayName)),
      currentUserID_(std::move(currentUserID)),
      actions_(std::move(actions)) {}

QString TestSuiteDetailModel::ownerText() const { return kelvora::ui::ownerText(ownerDisplayName_, shown_.ownerID); }

bool TestSuiteDetailModel::canPromote() const {
    return isOwnedBy(currentUserID_, shown_.ownerID) && shown_.status == TestEntityStatus::draft &&
           actions_.promoteToReady && !shown_.isArchived && !promoting();
}

bool TestSuiteDetailModel::canReorder() const { return actions_.reorderCases && !shown_.isArchived; }
bool TestSuiteDetailModel::canEdit() const { return actions_.updateSuite && !shown_.isArchived; }
// Both actions are needed: the resolver supplies the cases to choose from, editCases saves the
// choice.
bool TestSuiteDetailModel::canEditCases() const {
    return actions_.allCasesResolver && actions_.editCases && !shown_.isArchived;
}
bool TestSuiteDetailModel::canRun() const { return actions_.runSuite && !shown_.isArchived; }

void TestSuiteDetailModel::restore(const Snapshot& before) {
    // Compared before shown_ is overwritten; afterwards the names would be equal and the window
    // title would keep the rejected name.
    const bool renamed = before.shown.name != shown_.name;
    shown_ = before.shown;
    localCases_ = before.cases;
    if (renamed) Q_EMIT nameChanged(QString::fromStdString(shown_.name));
}

// The snapshot moves into the completion, so it lives as long as the action holds on to it. The
// QPointer makes a late answer do nothing once the model has been destroyed.
ActionCompletion TestSuiteDetailModel::revertingTo(Snapshot before, std::function<void()> onSuccess) {
    return [self = QPointer(this), before = std::move(before),
            onSuccess = std::move(onSuccess)](const std::optional<std::string>& error) {
        if (!self) return;
        if (!error) {
            if (onSuccess) onSuccess();
            Q_EMIT self->changed();
            return;
        }
        self->restore(before);
        self->setError(error);
    };
}

bool TestSuiteDetailModel::moveCases(const std::vector<int>& sources, int destination) {
    if (!canReorder()) return false;
    const auto before = snapshot();
    localCases_ = movedRows(localCases_, sources, destination);
    std::vector<Uuid> shownIds;
    shownIds.reserve(localCases_.size());
    for (const auto& c : localCases_) shownIds.push_back(c.id);
    // The rows can be fewer than the suite's ids, so their new order is merged into the full list
    // instead of replacing it. With ids a, h, b and h hidden, dragging b to the top gives b, h, a.
    shown_.caseIds = mergeShownOrder(shown_.caseIds, shownIds);
    setError(std::nullopt);
    actions_.reorderCases(shown_.id, shown_.caseIds, revertingTo(before));
    return true;
}

void TestSuiteDetailModel::confirmPromote() {
    // Checked again because the suite's state may have changed since the confirmation was opened.
    if (!canPromote()) return;
    actions_.promoteToReady(shown_, beginPromote([this] { shown_.status = TestEntityStatus::ready; }));
}

void TestSuiteDetailModel::saveEdit(const std::string& name, const std::string& description) {
    if (!actions_.updateSuite) return;
    const auto before = snapshot();
    shown_.name = name;
    shown_.suiteDescription = description;
    // The title follows at once, without waiting for the action; on failure restore announces the
    // old name.
    if (before.shown.name != name) Q_EMIT nameChanged(QString::fromStdString(name));
    setError(std::nullopt);
    actions_.updateSuite(shown_.id, name, description, revertingTo(before));
}

void TestSuiteDetailModel::saveCases(const std::vector<Uuid>& caseIds, const std::vector<TestCase>& candidates) {
    if (!actions_.editCases) return;
    const auto before = snapshot();
    // The pointers refer into `candidates` and are used just within this call. For a repeated id
    // emplace keeps the first case.
    std::unordered_map<Uuid, const TestCase*> byId;
    for (const auto& c : candidates) byId.emplace(c.id, &c);
    localCases_.clear();
    // An id without a candidate gets no row but stays in the saved ids: saving a, x, b with
    // candidates a and b shows two rows and sends all three ids.
    for (const auto& id : caseIds)
        if (const auto it = byId.find(id); it != byId.end()) localCases_.push_back(*it->second);
    shown_.caseIds = caseIds;
    setError(std::nullopt);
    actions_.editCases(shown_.id, caseIds, revertingTo(before));
}

std::vector<TestCase> TestSuiteDetailModel::attachCandidates() const {
    return actions_.allCasesResolver ? actions_.allCasesResolver() : std::vector<TestCase>{};
}

void TestSuiteDetailModel::run() {
    if (!canRun()) return;
    // The action receives the live suite before the close request goes out, while the model still
    // exists.
    actions_.runSuite(shown_);
    Q_EMIT closeRequested();
}

} // namespace kelvora::ui
