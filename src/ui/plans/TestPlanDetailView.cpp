/*
 * Draws a plan's window from its model and passes clicks, row moves and the Escape key back to it.
 * The constructor builds the fixed frame once; `render()` then refills header, facts and body on
 * each `changed` signal, so no widget state has to be kept in step by hand. Promotion takes a
 * detour through an alert, while running goes straight to the model.
 */
#include "ui/plans/TestPlanDetailView.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/shared/CatalogDetailWidgets.h"
#include "ui/shared/ErrorBannerView.h"

namespace kelvora::ui {

TestPlanDetailView::TestPlanDetailView(std::unique_ptr<TestPlanDetailModel> model, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    // The child names share this prefix, so a widget can be found by name within the window.
    setObjectName("testPlanDetail");
    promote_ = detailparts::footerButton(localized("Promote to Ready"), "arrow.up.circle", "testPlanDetail.promote");
    promote_->setToolTip(localized("testPlans.detail.promote.help"));
    run_ = detailparts::footerButton(localized("testPlans.detail.run"), "play.fill", "testPlanDetail.run");
    // Returns pointers to the parts that `render()` refills, so they must be stored before the
    // first `render()` below.
    const auto skeleton = detailparts::buildDetailSkeleton(this, QStringLiteral("testPlanDetail"), {promote_, run_},
                                                           [this] { model_->dismissError(); }, [this] { closeWindow(); });
    header_ = skeleton.header;
    facts_ = skeleton.facts;
    body_ = skeleton.body;
    banner_ = skeleton.banner;

    connect(promote_, &QPushButton::clicked, this, [this] { showPromoteAlert(); });
    connect(run_, &QPushButton::clicked, this, [this] { model_->run(); });
    connect(model_.get(), &TestPlanDetailModel::changed, this, [this] { render(); });
    render();
}

TestPlanDetailView::~TestPlanDetailView() {
    // The children go while `model_` still exists, because their callbacks reach it through
    // `this`. Left to the QWidget destructor, they would be deleted after the members, model
    // included.
    for (auto* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
}

void TestPlanDetailView::render() {
    const auto& m = *model_;
    const auto& plan = m.shownPlan();
    // Emptied first, since each render adds its widgets anew and would otherwise stack them up.
    detailparts::clearLayout(header_);
    header_->addLayout(detailparts::titleRow(detailparts::plainLabel(QString::fromStdString(plan.name), "testPlanDetail.name"),
                                             plan.status, plan.isArchived));
    if (!plan.planDescription.empty()) {
        auto* description = detailparts::plainLabel(QString::fromStdString(plan.planDescription),
                                                    "testPlanDetail.description");
        description->setWordWrap(true);
        // The label is both the owner and the target of the callback, so the colour is set again
        // on a theme change.
        Theme::follow(description,
                      [description] { Theme::setForeground(description, Theme::style(Hierarchy::secondary)); });
        header_->addWidget(description);
    }
    auto* form = facts_;
    detailparts::clearLayout(form);
    detailparts::addFact(form, "testPlans.detail.owner", m.ownerText(), "testPlanDetail.owner");
    if (plan.createdAt)
        detailparts::addFact(form, "testPlans.detail.created", formattedDetailDate(*plan.createdAt), "testPlanDetail.created");
    if (plan.updatedAt)
        detailparts::addFact(form, "testPlans.detail.updated", formattedDetailDate(*plan.updatedAt), "testPlanDetail.updated");
    detailparts::addFact(form, "testPlans.detail.suiteCount", QString::number(m.localSuites().size()),
                         "testPlanDetail.suiteCount");

    detailparts::clearLayout(body_);
    if (m.localSuites().empty()) {
        body_->addWidget(detailparts::emptyState("folder.badge.questionmark", "testPlans.detail.empty.title",
                                                 "testPlans.detail.empty.body", "testPlanDetail.empty"));
    } else {
        std::vector<detailparts::NumberedRowSpec> rows;
        for (const auto& s : m.localSuites())
            rows.push_back({QString::fromStdString(s.id.toString()), s.name, s.suiteDescription, s.status});
        // Stays empty unless the plan can be reordered, so the list receives no move handler for a
        // reader who is not the owner.
        DetailMoveList::Move onMove;
        if (m.canReorder())
            onMove = [this](const std::vector<int>& sources, int destination) { model_->moveSuites(sources, destination); };
        detailparts::addNumberedList(body_, this, "testPlans.detail.attachedSuites", "testPlans.detail.reorderHint",
                                     QStringLiteral("testPlanDetail.suites"), rows, std::move(onMove));
    }
    // Runs on each render, so a cleared error reaches the banner as well as a new one.
    detailparts::showError(banner_, m.errorText());
    promote_->setVisible(m.canPromote());
    run_->setVisible(m.canRun());
}

void TestPlanDetailView::showPromoteAlert() {
    // `presented_` is a QPointer and turns null when the alert is deleted, so a second click
    // cannot open a second alert but a later one can. `confirmPromote()` checks again, as the plan
    // may have changed while the alert was open.
    if (presented_ || !model_->canPromote()) return;
    presented_ = detailparts::presentPromoteAlert(this, "testPlans.detail.promote.title", "testPlans.detail.promote.message",
                                                  QStringLiteral("testPlanDetail.promoteAlert"), [this] { model_->confirmPromote(); });
}

void TestPlanDetailView::closeWindow() {
    if (QWidget* w = window()) w->close();
}

void TestPlanDetailView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    // Other keys go to the base class, so they can still travel on to the parent widget.
    QWidget::keyPressEvent(event);
}

} // namespace kelvora::ui
