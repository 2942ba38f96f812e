/*
 * Lays out a dialog whose middle is an empty form column for the caller to fill, then drives it
 * from state snapshots. The constructor creates every widget once, and from then on `show` is the
 * one method here that changes them. A click on Create leaves through `onCreate`, and its outcome
 * comes back as further `show` calls. `show` also records whether a submission is running, which
 * `reject` consults before letting the dialog go.
 */
#include "ui/suites/CatalogAddSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

CatalogAddSheet::CatalogAddSheet(const QString& title, const QString& createLabel, std::function<void()> onCompleted,
                                 QWidget* parent)
    : QDialog(parent), onCompleted_(std::move(onCompleted)) {
    setObjectName("catalogAddSheet");
    setWindowModality(Qt::WindowModal);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(24, 16, 24, 16);
    auto* titleLabel = new QLabel(title);
    titleLabel->setObjectName("catalogAddSheet.title");
    titleLabel->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    header->addWidget(titleLabel);
    header->addStretch(1);
    auto* draft = new QLabel(localized("status.draft"));
    draft->setFont(Theme::font(TextStyle::caption2, QFont::Medium));
    Theme::setForeground(draft, Theme::style(Hierarchy::secondary));
    header->addWidget(draft);
    column->addLayout(header);
    auto* top = new QFrame;
    top->setFrameShape(QFrame::HLine);
    column->addWidget(top);

    formArea_ = new QWidget;
    form_ = new QVBoxLayout(formArea_);
    form_->setContentsMargins(24, 16, 24, 16);
    form_->setSpacing(18);
    column->addWidget(formArea_, 1);

    errorRow_ = new QWidget;
    errorRow_->setObjectName("catalogAddSheet.error");
    auto* errorLayout = new QHBoxLayout(errorRow_);
    errorLayout->setContentsMargins(16, 8, 16, 8);
    errorLayout->setSpacing(8);
    auto* triangle = new QLabel;
    Theme::follow(triangle, [triangle] {
        triangle->setPixmap(Icons::pixmap("exclamationmark.triangle.fill", Theme::color(NamedColor::red),
                                          Icons::pixelSize(TextStyle::callout), triangle->devicePixelRatioF()));
    });
    errorText_ = new QLabel;
    errorText_->setObjectName("catalogAddSheet.errorText");
    // Error text arrives from outside, and a QLabel left on automatic format would render a string
    // such as "<b>x</b>" as markup instead of showing it literally.
    errorText_->setTextFormat(Qt::PlainText);
    errorText_->setWordWrap(true);
    errorText_->setFont(Theme::font(TextStyle::callout));
    Theme::setForeground(errorText_, Theme::color(NamedColor::red));
    errorLayout->addWidget(triangle);
    errorLayout->addWidget(errorText_, 1);
    errorRow_->setVisible(false);
    column->addWidget(errorRow_);
    auto* bottom = new QFrame;
    bottom->setFrameShape(QFrame::HLine);
    column->addWidget(bottom);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(24, 12, 24, 12);
    buttons->addStretch(1);
    cancel_ = new QPushButton(localized("Cancel"));
    cancel_->setObjectName("catalogAddSheet.cancel");
    // Push buttons in a QDialog are auto-default unless told otherwise, so a focused Cancel would
    // take over Return from Create.
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
    buttons->addWidget(cancel_);
    create_ = new QPushButton(createLabel);
    create_->setObjectName("catalogAddSheet.create");
    create_->setDefault(true);
    auto* inCreate = new QHBoxLayout;
    inCreate->setContentsMargins(8, 0, 8, 0);
    spinner_ = new QProgressBar;
    // An equal minimum and maximum of 0 puts the bar in its busy mode, as there is no progress
    // figure to show.
    spinner_->setRange(0, 0);
    spinner_->setTextVisible(false);
    spinner_->setFixedSize(12, 12);
    spinner_->setVisible(false);
    inCreate->addWidget(spinner_);
    inCreate->addStretch(1);
    // The layout sits inside the button, so the spinner is drawn over its left edge and showing it
    // does not move the label.
    create_->setLayout(inCreate);
    // `onCreate` is read at click time, so it can be assigned after construction; until then a
    // click does nothing.
    connect(create_, &QPushButton::clicked, this, [this] {
        if (onCreate) onCreate();
    });
    buttons->addWidget(create_);
    column->addLayout(buttons);
}

// Takes a whole snapshot, so a field left at its default resets its widget: an empty State
// disables Create and hides the error. This overload hides QWidget::show() when called through a
// CatalogAddSheet.
void CatalogAddSheet::show(const State& state) {
    submitting_ = state.submitting;
    create_->setEnabled(state.canSubmit);
    spinner_->setVisible(state.submitting);
    cancel_->setEnabled(!state.submitting);
    formArea_->setEnabled(!state.submitting);
    errorRow_->setVisible(state.error.has_value());
    if (state.error) errorText_->setText(QString::fromStdString(*state.error));
    // The flag is set before the callback runs, so a nested or later `show` with `succeeded` still
    // true cannot complete twice. Closing uses accept(), which the submitting check in `reject`
    // does not block.
    if (state.succeeded && !completed_) {
        completed_ = true;
        if (onCompleted_) onCompleted_();
        accept();
    }
}

// Cancel, Escape and closing the window all arrive here in a QDialog, so this single check keeps
// the sheet open during a submission.
void CatalogAddSheet::reject() {
    if (submitting_) return;
    QDialog::reject();
}

// Return and Enter are consumed while Create is disabled; otherwise QDialog clicks the current
// default button.
void CatalogAddSheet::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !create_->isEnabled()) return;
    QDialog::keyPressEvent(event);
}

} // namespace kelvora::ui
