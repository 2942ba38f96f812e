/*
 * Draws the model's state and passes the user's input back to it. The constructor builds the
 * lasting parts (footer buttons, layouts, banner) and wires the signals; from then on each
 * `changed` runs render, which empties the header, facts and body and fills them anew. The promote
 * alert and the two sheets share the single slot presented_, so one at a time is open. Escape, the
 * footer's dismiss and the model's closeRequested all end in closeWindow.
 */
#include "ui/suites/TestSuiteDetailView.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/WindowRegistry.h"
#include "ui/shared/CatalogDetailWidgets.h"
#include "ui/shared/ErrorBannerView.h"
#include "ui/suites/AttachTestCasesToSuiteSheet.h"
#include "ui/suites/EditTestSuiteSheet.h"

namespace kelvora::ui {

TestSuiteDetailView::TestSuiteDetailView(std::unique_ptr<TestSuiteDetailModel> model,
                                         std::function<void(const std::string&)> onNameChanged, QWidget* parent)
    : QWidget(parent), model_(std::move(model)) {
    setObjectName("testSuiteDetail");
    // The footer buttons are made before the skeleton because it takes them as arguments. They
    // outlast every render, which changes only their visibility.
    promote_ = detailparts::footerButton(localized("Promote to Ready"), "arrow.up.circle", "testSuiteDetail.promote");
    promote_->setToolTip(localized("testSuites.detail.promote.help"));
    editCases_ = detailparts::footerButton(localized("testSuites.detail.editCases"), "rectangle.stack.badge.plus",
                                           "testSuiteDetail.editCases");
    editCases_->setToolTip(localized("testSuites.detail.editCases.help"));
    run_ = detailparts::footerButton(localized("testSuites.detail.run"), "play.fill", "testSuiteDetail.run");
    const auto skeleton = detailparts::buildDetailSkeleton(
        this, QStringLiteral("testSuiteDetail"), {promote_, editCases_, run_}, [this] { model_->dismissError(); },
        [this] { closeWindow(); });
    header_ = skeleton.header;
    facts_ = skeleton.facts;
    body_ = skeleton.body;
    banner_ = skeleton.banner;

    connect(promote_, &QPushButton::clicked, this, [this] { showPromoteAlert(); });
    connect(editCases_, &QPushButton::clicked, this, [this] { showAttachSheet(); });
    connect(run_, &QPushButton::clicked, this, [this] { model_->run(); });
    connect(model_.get(), &TestSuiteDetailModel::changed, this, [this] { render(); });
    connect(model_.get(), &TestSuiteDetailModel::closeRequested, this, [this] { closeWindow(); });
    // The callback is moved into the connection and may be empty, hence the test before the call.
    connect(model_.get(), &TestSuiteDetailModel::nameChanged, this,
            [onNameChanged = std::move(onNameChanged)](const QString& name) {
                if (onNameChanged) onNameChanged(name.toStdString());
            });
    // Nothing has been emitted to this view yet, so the first contents need a direct call.
    render();
}

// C++ destroys the members before the QWidget base deletes its children, so without this loop
// model_ would be gone while child widgets still exist. Direct children are enough, as each
// deletes its own descendants.
TestSuiteDetailView::~TestSuiteDetailView() {
    // The children reach the model: they go first.
    for (auto* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;
}

// Rebuilds the three content layouts from the model instead of updating single widgets. Pointers
// to widgets inside them are therefore not kept as members: they are valid only until the next
// render.
void TestSuiteDetailView::render() {
    const auto& m = *model_;
    const auto& suite = m.shownSuite();
    detailparts::clearLayout(header_);
    auto* name = detailparts::plainLabel(QString::fromStdString(suite.name), "testSuiteDetail.name");
    auto* title = detailparts::titleRow(name, suite.status, suite.isArchived);
    // The pencil button belongs to the header and is created and connected anew each time; an
    // archived suite, or one without an update action, gets none.
    if (m.canEdit()) {
        auto* edit = new QToolButton;
        edit->setObjectName("testSuiteDetail.edit");
        edit->setAutoRaise(true);
        edit->setToolTip(localized("testSuites.detail.edit.help"));
        edit->setAccessibleName(localized("testSuites.detail.edit"));
        // The icon's colour comes from the theme, so it is set in the callback given to
        // Theme::follow and not just once here.
        Theme::follow(edit, [edit] { edit->setIcon(Icons::icon("pencil", Theme::style(Hierarchy::secondary), 16)); });
        connect(edit, &QToolButton::clicked, this, [this] { showEditSheet(); });
        title->addWidget(edit);
    }
    header_->addLayout(title);
    if (!suite.suiteDescription.empty()) {
        auto* description = detailparts::plainLabel(QString::fromStdString(suite.suiteDescription),
                                                    "testSuiteDetail.description");
        description->setWordWrap(true);
        Theme::follow(description,
                      [description] { Theme::setForeground(description, Theme::style(Hierarchy::secondary)); });
        header_->addWidget(description);
    }

    auto* form = facts_;
    detailparts::clearLayout(form);
    detailparts::addFact(form, "testSuites.detail.owner", m.ownerText(), "testSuiteDetail.owner");
    // Both dates are optional, and a missing one leaves out its whole row.
    if (suite.createdAt)
        detailparts::addFact(form, "testSuites.detail.created", formattedDetailDate(*suite.createdAt),
                             "testSuiteDetail.created");
    if (suite.updatedAt)
        detailparts::addFact(form, "testSuites.detail.updated", formattedDetailDate(*suite.updatedAt),
                             "testSuiteDetail.updated");
    // Counts the rows on show, not the suite's ids: with three ids of which one is hidden, the
    // fact reads 2.
    detailparts::addFact(form, "testSuites.detail.caseCount", QString::number(m.localCases().size()),
                         "testSuiteDetail.caseCount");

    detailparts::clearLayout(body_);
    // Tests the rows as well, so a suite whose attached cases are all hidden gets the empty state.
    if (m.localCases().empty()) {
        body_->addWidget(detailparts::emptyState("testtube.2", "testSuites.detail.empty.title",
                                                 "testSuites.detail.empty.body", "testSuiteDetail.empty"));
    } else {
        std::vector<detailparts::NumberedRowSpec> rows;
        for (const auto& c : m.localCases())
            rows.push_back({QString::fromStdString(c.id.toString()), c.title, c.applicationName, c.status()});
        // Stays empty when reordering is off, so the list gets no move handler. Otherwise a drop
        // goes to the model, which changes its own rows.
        DetailMoveList::Move onMove;
        if (m.canReorder())
            onMove = [this](const std::vector<int>& sources, int destination) { model_->moveCases(sources, destination); };
        detailparts::addNumberedList(body_, this, "testSuites.detail.attachedCases", "testSuites.detail.reorderHint",
                                     QStringLiteral("testSuiteDetail.cases"), rows, std::move(onMove));
    }

    // The error text is read on each render, so a failed action's message appears together with
    // the restored values.
    detailparts::showError(banner_, m.errorText());
    promote_->setVisible(m.canPromote());
    editCases_->setVisible(m.canEditCases());
    run_->setVisible(m.canRun());
}

void TestSuiteDetailView::showPromoteAlert() {
    // The QPointer becomes null when the presented widget is destroyed, which lets the next one
    // open. The model is asked again because this method is public and can be called without the
    // button.
    if (presented_ || !model_->canPromote()) return;
    presented_ = detailparts::presentPromoteAlert(this, "testSuites.detail.promote.title", "testSuites.detail.promote.message",
                                                  QStringLiteral("testSuiteDetail.promoteAlert"), [this] { model_->confirmPromote(); });
}

void TestSuiteDetailView::showEditSheet() {
    if (presented_ || !model_->canEdit()) return;
    // The sheet starts from the live suite, so it shows earlier edits too. Its callback uses
    // `this`, and having this view as parent makes the sheet go before the model does.
    auto* sheet = new EditTestSuiteSheet(model_->shownSuite(), [this](const std::string& name, const std::string& text) {
        model_->saveEdit(name, text);
    }, this);
    // Set before presenting, so the guard already holds while the sheet opens.
    presented_ = sheet;
    presentSheet(sheet, this);
}

void TestSuiteDetailView::showAttachSheet() {
    if (presented_ || !model_->canEditCases()) return;
    // The callback keeps its own copy of the list, so saveCases looks the ids up among the very
    // cases the sheet offered, even if the resolver would return others by then.
    auto candidates = model_->attachCandidates();
    auto* sheet = new AttachTestCasesToSuiteSheet(
        model_->shownSuite(), candidates,
        [this, candidates](const Uuid&, const std::vector<Uuid>& ids) { model_->saveCases(ids, candidates); }, this);
    presented_ = sheet;
    presentSheet(sheet, this);
}

void TestSuiteDetailView::closeWindow() {
    // window() is the enclosing top-level window, or this view itself when it has no parent, so
    // closing works in both cases.
    if (QWidget* w = window()) w->close();
}

void TestSuiteDetailView::keyPressEvent(QKeyEvent* event) {
    // Escape ends here; other keys go to the base class, which lets them travel on to the parent.
    if (event->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kelvora::ui
