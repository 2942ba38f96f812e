/*
 * Turns the state of a SignOutViewModel into two windows over a host widget: a warning alert, then
 * a progress sheet. SignOutFlow reads the model again on each changed signal and opens what its
 * flags ask for, so nothing appears before the first change. The alert's buttons call back into
 * the model, and the change that follows a confirmed start opens the sheet. The sheet listens to
 * the same model through its own connection and stays open until closable_ is set.
 */
#include "ui/login/SignOutFlow.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/WindowRegistry.h"

namespace kelvora::ui {

// Builds the fixed widgets once; render() later changes only their pictures, texts and visibility.
// marks_ and titles_ are filled in the order of rows(), and render() relies on that by using one
// index for all three.
SignOutProgressView::SignOutProgressView(SignOutViewModel& model, QWidget* parent) : QDialog(parent), model_(model) {
    setObjectName(QStringLiteral("SignOutProgressView"));
    setFixedWidth(340);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    auto* title = new QLabel(localized("Signing out…"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto* list = new QVBoxLayout();
    list->setSpacing(12);
    int index = 0;
    for (const auto& row : SignOutViewModel::rows()) {
        auto* line = new QHBoxLayout();
        line->setSpacing(10);
        auto* mark = new QLabel(this);
        mark->setFixedSize(18, 18);
        mark->setObjectName(QStringLiteral("SignOutProgressView.mark.%1").arg(index));
        auto* text = new QLabel(localized(row.title), this);
        text->setObjectName(QStringLiteral("SignOutProgressView.row.%1").arg(index));
        line->addWidget(mark);
        line->addWidget(text, 1);
        list->addLayout(line);
        marks_.push_back(mark);
        titles_.push_back(text);
        ++index;
    }
    column->addLayout(list);
    doneRow_ = new QWidget(this);
    doneRow_->setObjectName(QStringLiteral("SignOutProgressView.done"));
    auto* done = new QHBoxLayout(doneRow_);
    done->setContentsMargins(0, 0, 0, 0);
    done->setSpacing(8);
    auto* check = new QLabel(doneRow_);
    check->setPixmap(Icons::pixmap("checkmark.circle.fill", QColor(Qt::darkGreen), 16));
    done->addWidget(check);
    done->addWidget(new QLabel(localized("Done"), doneRow_), 1);
    column->addWidget(doneRow_);
    failure_ = new QLabel(this);
    failure_->setObjectName(QStringLiteral("SignOutProgressView.failure"));
    failure_->setWordWrap(true);
    failure_->setStyleSheet(QStringLiteral("color: red;"));
    column->addWidget(failure_);
    auto* caption = new QLabel(localized("Removing all local data from this device."), this);
    caption->setEnabled(false);
    column->addWidget(caption);
    close_ = new QPushButton(localized("Close"), this);
    close_->setObjectName(QStringLiteral("SignOutProgressView.close"));
    // closeEvent() ignores a close while closable_ is false, so the flag must be set before
    // close() is called.
    QObject::connect(close_, &QPushButton::clicked, this, [this] {
        closable_ = true;
        close();
    });
    column->addWidget(close_, 0, Qt::AlignRight);
    connection_ = model_.changed.connect([this] { render(); });
    // Signals tell only of later changes, so the state the model already holds is drawn here.
    render();
}

// The connected lambda holds this view's pointer, so a change after its deletion must not reach
// it.
SignOutProgressView::~SignOutProgressView() { connection_.disconnect(); }

// Redraws everything from the model's present state, so it may run any number of times. Before the
// first report the step is empty and the rows show as pending.
void SignOutProgressView::render() {
    const auto step = model_.cleanupStep();
    const auto& rows = SignOutViewModel::rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto state = SignOutViewModel::rowState(rows[i].step, step);
        auto* mark = marks_[i];
        mark->setProperty("rowState", static_cast<int>(state));
        if (state == SignOutViewModel::RowState::finished)
            mark->setPixmap(Icons::pixmap("checkmark.circle.fill", QColor(Qt::darkGreen), 16));
        else if (state == SignOutViewModel::RowState::current)
            mark->setPixmap(Icons::pixmap("circle", palette().color(QPalette::Highlight), 16));
        else mark->setPixmap(Icons::pixmap("circle", palette().color(QPalette::PlaceholderText), 16));
        // A disabled label is drawn greyed, which sets the steps still to come apart from those
        // reached.
        titles_[i]->setEnabled(state != SignOutViewModel::RowState::pending);
    }
    // An empty outcome equals no value, so a run that is still going counts as not failed.
    const bool failed = model_.outcome() == SignOutOutcome::failed;
    doneRow_->setVisible(!failed && step == SignOutCleanupStep::done);
    failure_->setVisible(failed);
    failure_->setText(failed ? QString::fromStdString(SignOutViewModel::failureText()) : QString());
    // Close appears with the failure only; while the run goes on the user has no button to leave
    // by.
    close_->setVisible(failed);
}

// Lifts the guard and then closes; in the other order closeEvent() would refuse.
void SignOutProgressView::finish() {
    closable_ = true;
    close();
}

void SignOutProgressView::closeEvent(QCloseEvent* event) {
    if (closable_) QDialog::closeEvent(event);
    else event->ignore();
}

// Escape reaches a dialog through reject() and not through closeEvent(), so both need the guard.
// QDialog::closeEvent() itself calls reject() on a visible dialog, which passes because the flag
// is set by then.
void SignOutProgressView::reject() {
    if (closable_) QDialog::reject();
}

SignOutFlow::SignOutFlow(std::unique_ptr<SignOutViewModel> model, QWidget* host) : model_(std::move(model)), host_(host) {
    connection_ = model_->changed.connect([this] { render(); });
}

SignOutFlow::~SignOutFlow() {
    connection_.disconnect();
    if (alert_) alert_->deleteLater();
    if (sheet_) sheet_->deleteLater();
}

// The model stays in its state over many changes, so each window is opened only while its pointer
// is null. The pointers are QPointers and become null by themselves when the dialog is deleted.
void SignOutFlow::render() {
    if (model_->showConfirmation() && !alert_) {
        const auto& figures = model_->figures();
        // Built whole before it opens: an alert opened without buttons gets an "OK" of its own.
        alert_ = new QMessageBox(host_);
        // Deleting the closed alert empties alert_, which lets a later request build a new one
        // with new figures.
        alert_->setAttribute(Qt::WA_DeleteOnClose);
        alert_->setWindowModality(Qt::WindowModal);
        alert_->setIcon(QMessageBox::Warning);
        alert_->setWindowTitle(localized("Sign Out"));
        alert_->setText(localized("Sign Out"));
        alert_->setInformativeText(QString::fromStdString(SignOutViewModel::confirmationMessage(figures)));
        alert_->setObjectName(QStringLiteral("SignOutConfirmation"));
        auto* cancel = alert_->addButton(QMessageBox::Cancel);
        auto* confirm = alert_->addButton(QString::fromStdString(SignOutViewModel::confirmationButton(figures)),
                                          QMessageBox::DestructiveRole);
        confirm->setObjectName(QStringLiteral("SignOutConfirmation.confirm"));
        // Cancel answers both Enter and Escape, so a stray key press can't start the wipe.
        alert_->setDefaultButton(cancel);
        alert_->setEscapeButton(cancel);
        // This and the finished handler below work in either order: confirmSignOut() does not look
        // at the confirmation flag, and dismissConfirmation() does nothing once the flag is down.
        QObject::connect(confirm, &QPushButton::clicked, alert_, [this] { model_->confirmSignOut(); });
        QObject::connect(alert_, &QMessageBox::finished, host_, [this](int) { model_->dismissConfirmation(); });
        alert_->open();
    }
    // The model never lowers isSigningOut(), so the outcome check is what keeps a change after the
    // run's end from opening a second sheet.
    if (model_->isSigningOut() && !sheet_ && !model_->outcome()) {
        sheet_ = new SignOutProgressView(*model_, host_);
        presentSheet(sheet_, host_, false);
    }
    if (sheet_ && model_->outcome() == SignOutOutcome::succeeded) sheet_->finish();
}

} // namespace kelvora::ui
