/*
 * Keeps an editable copy of a plan and of its visible suites, and changes that copy before the
 * opener's action has answered. `shown_.suiteIds` holds the full order while `localSuites_` holds
 * the rows on screen, so a move has to update both. The answers may arrive after the window is
 * gone, which is why they go through a QPointer.
 */
#include "ui/plans/TestPlanDetailModel.h"

#include <unordered_map>

#include <QPointer>

#include "ui/shared/TeamOwnerNames.h"

namespace kelvora::ui {

// `localSuites_` is built from `shown_`, so the class must declare `shown_` first.
TestPlanDetailModel::TestPlanDetailModel(TestPlan plan, const std::vector<TestSuite>& attachedSuites,
                                         std::optional<std::string> ownerDisplayName,
                                         std::optional<std::string> currentUserID, Actions actions, QObject* parent)
    : CatalogDetailModelBase(parent),
      shown_(std::move(plan)),
      localSuites_(orderedSuites(shown_.suiteIds, attachedSuites)),
      ownerDisplayName_(std::move(ownerDisplayName)),
      currentUserID_(std::move(currentUserID)),
      actions_(std::move(actions)) {}

std::vector<TestSuite> TestPlanDetailModel::orderedSuites(const std::vector<Uuid>& suiteIds,
                                                          const std::vector<TestSuite>& attachedSuites) {
    std::unordered_map<Uuid, const TestSuite*> byId;
    // emplace keeps the first suite of a repeated id. The map points into `attachedSuites`, which
    // outlives it, and the result holds copies.
    for (const auto& s : attachedSuites) byId.emplace(s.id, &s);
    std::vector<TestSuite> ordered;
    for (const auto& id : suiteIds)
        if (const auto it = byId.find(id); it != byId.end()) ordered.push_back(*it->second);
    return ordered;
}

QString TestPlanDetailModel::ownerText() const { return kelvora::ui::ownerText(ownerDisplayName_, shown_.ownerID); }

// Requires a draft, so once promoted a plan offers neither promotion nor reordering.
bool TestPlanDetailModel::owned() const {
    return isOwnedBy(currentUserID_, shown_.ownerID) && shown_.status == TestEntityStatus::draft && !shown_.isArchived;
}

bool TestPlanDetailModel::canPromote() const { return owned() && actions_.promoteToReady && !promoting(); }
bool TestPlanDetailModel::canReorder() const { return owned() && actions_.reorderSuites; }
bool TestPlanDetailModel::canRun() const { return actions_.runPlan && !shown_.isArchived; }

bool TestPlanDetailModel::moveSuites(const std::vector<int>& sources, int destination) {
    if (!canReorder()) return false;
    // Both orders are saved before the move, because a failure must restore them together.
    const auto beforeIds = shown_.suiteIds;
    const auto beforeSuites = localSuites_;
    localSuites_ = movedRows(localSuites_, sources, destination);
    std::vector<Uuid> shownIds;
    shownIds.reserve(localSuites_.size());
    for (const auto& s : localSuites_) shownIds.push_back(s.id);
    // With ids A, X, B where X is not shown, moving B before A sends B, X, A.
    shown_.suiteIds = mergeShownOrder(shown_.suiteIds, shownIds);
    setError(std::nullopt);
    actions_.reorderSuites(shown_.id, shown_.suiteIds,
                           [self = QPointer(this), beforeIds, beforeSuites](const std::optional<std::string>& error) {
                               if (!self) return;
                               if (error) {
                                   self->shown_.suiteIds = beforeIds;
                                   self->localSuites_ = beforeSuites;
                               }
                               // Runs on success too, where the empty error clears the banner.
                               self->setError(error);
                           });
    return true;
}

void TestPlanDetailModel::confirmPromote() {
    if (!canPromote()) return;
    actions_.promoteToReady(shown_, beginPromote([this] { shown_.status = TestEntityStatus::ready; }));
}

void TestPlanDetailModel::run() {
    if (!canRun()) return;
    setError(std::nullopt);
    actions_.runPlan(shown_, [self = QPointer(this)](const std::optional<std::string>& error) {
        if (self && error) self->setError(error);
    });
}

} // namespace kelvora::ui
