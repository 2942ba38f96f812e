/*
 * Shows the feedback form and, after a successful send, a thank-you page in its place. Data runs
 * in one loop: a widget's signal calls a setter of the model, the model emits changed(), and
 * refresh() copies the model's state back into the widgets. The handlers therefore never restyle
 * widgets themselves, and the text of the message is the one input that is not written back. The
 * constructor must build both pages before it connects and refreshes, because refresh() uses
 * widgets of both.
 */
#include "ui/feedback/FeedbackSheet.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/settings/SettingsWidgets.h"

namespace kelvora::ui {

FeedbackSheet::FeedbackSheet(std::unique_ptr<FeedbackSheetViewModel> model, QWidget* parent)
    : QDialog(parent), model_(std::move(model)) {
    setObjectName("feedbackSheet");
    setWindowTitle(localized("Send Feedback"));
    setMinimumWidth(minimumWidth);
    resize(idealWidth, sizeHint().height());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 24, 24, 24);
    pages_ = new QStackedWidget(this);
    pages_->addWidget(makeForm());
    // The page order is fixed: the form is index 0 and the thanks page index 1, and refresh()
    // selects them by these numbers.
    thanks_ = makeThanks();
    pages_->addWidget(thanks_);
    outer->addWidget(pages_);
    connect(model_.get(), &FeedbackSheetViewModel::changed, this, [this] { refresh(); });
    // Connecting to changed() delivers nothing by itself, so the first state is pulled in here.
    // Without it the counter, the stars and the Send button would stay unset until the first edit.
    refresh();
    // The dialog is not shown yet. Qt remembers the widget and gives it the keyboard once the
    // window becomes active.
    message_->setFocus();
}

FeedbackSheet::~FeedbackSheet() = default;

// Builds page 0 and sets the widget pointers that refresh() writes to, so it has to run before the
// first refresh. The returned widget has no parent; adding it to the stack hands over ownership.
QWidget* FeedbackSheet::makeForm() {
    auto* form = new QWidget;
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* title = new QLabel(localized("Send Feedback"));
    title->setFont(Theme::font(TextStyle::title2, QFont::Bold));
    column->addWidget(title);
    column->addWidget(styledLabel(localized("Tell us what's working, what's broken, or what you'd like to see. Your "
                                            "feedback drives our roadmap."),
                                  TextStyle::callout, Hierarchy::secondary));
    column->addWidget(groupDivider());

    auto* categoryRow = new QHBoxLayout;
    categoryRow->addWidget(new QLabel(localized("Category")));
    category_ = new QComboBox;
    category_->setObjectName("feedback.category");
    category_->setAccessibleName(localized("Category"));
    // Items go in in the order of allFeedbackCategories, so a combo box index is also an index
    // into that array. The handler below and refresh() both rely on it.
    for (const auto category : allFeedbackCategories) category_->addItem(localized(displayName(category)));
    // activated fires when the user picks an item, not on setCurrentIndex(). refresh() can thus
    // select the model's category without calling back into the model.
    connect(category_, &QComboBox::activated, this,
            [this](int index) { model_->setCategory(allFeedbackCategories[static_cast<std::size_t>(index)]); });
    categoryRow->addWidget(category_);
    categoryRow->addStretch(1);
    column->addLayout(categoryRow);

    auto* messageBlock = new QVBoxLayout;
    messageBlock->setSpacing(6);
    auto* messageLabel = new QLabel(localized("Message"));
    messageLabel->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    messageBlock->addWidget(messageLabel);
    message_ = new QPlainTextEdit;
    message_->setObjectName("feedback.message");
    message_->setMinimumHeight(120);
    // Tab moves on to the next control instead of putting a tab character into the message.
    message_->setTabChangesFocus(true);
    // The whole text goes to the model on each edit. refresh() does not set it again, which would
    // reset the cursor and the undo history while the user types.
    connect(message_, &QPlainTextEdit::textChanged, this, [this] { model_->setBody(message_->toPlainText()); });
    messageBlock->addWidget(message_);
    counter_ = new QLabel;
    counter_->setObjectName("feedback.counter");
    counter_->setFont(Theme::font(TextStyle::caption));
    messageBlock->addWidget(counter_);
    column->addLayout(messageBlock);

    auto* ratingBlock = new QVBoxLayout;
    ratingBlock->setSpacing(6);
    auto* ratingLabel = new QLabel(localized("Rating (optional)"));
    ratingLabel->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    ratingBlock->addWidget(ratingLabel);
    auto* stars = new QHBoxLayout;
    stars->setSpacing(4);
    // Stars are numbered from 1 to 5 for the model and stored from 0 to 4, so star k sits at
    // stars_[k - 1]. The click handler captures k by value, as the loop variable is gone when it
    // runs.
    for (int k = 1; k <= 5; ++k) {
        auto* star = new QToolButton;
        star->setObjectName(QStringLiteral("feedback.star.%1").arg(k));
        star->setAutoRaise(true);
        star->setToolButtonStyle(Qt::ToolButtonTextOnly);
        star->setFont(Theme::font(TextStyle::title3));
        star->setAccessibleName(localized("%lld star", std::vector<RunTextArg>{k}));
        connect(star, &QToolButton::clicked, this, [this, k] { model_->tapStar(k); });
        stars_[static_cast<std::size_t>(k - 1)] = star;
        stars->addWidget(star);
    }
    clearRating_ = new QPushButton(localized("Clear"));
    clearRating_->setObjectName("feedback.clearRating");
    clearRating_->setFlat(true);
    clearRating_->setFont(Theme::font(TextStyle::caption));
    connect(clearRating_, &QPushButton::clicked, this, [this] { model_->clearRating(); });
    stars->addWidget(clearRating_);
    stars->addStretch(1);
    ratingBlock->addLayout(stars);
    column->addLayout(ratingBlock);

    // Starts empty; refresh() shows it while the model holds an error and hides it otherwise.
    error_ = colouredLabel({}, TextStyle::callout, NamedColor::red);
    error_->setObjectName("feedback.error");
    column->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(localized("Cancel"));
    cancel->setObjectName("feedback.cancel");
    // Push buttons in a dialog are auto-default, so a focused Cancel would take Return away from
    // Send.
    cancel->setAutoDefault(false);
    // Closes the sheet without touching a send that is already running.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    sending_ = new QProgressBar;
    sending_->setObjectName("feedback.sending");
    // An empty range turns the bar into a busy indicator, since a send reports no progress.
    sending_->setRange(0, 0);
    sending_->setTextVisible(false);
    sending_->setFixedWidth(100);
    buttons->addWidget(sending_);
    send_ = new QPushButton(localized("Send"));
    send_->setObjectName("feedback.send");
    // Return sends from controls that do not use the key themselves; in the message field it still
    // starts a new line.
    send_->setDefault(true);
    send_->setMinimumWidth(100);
    connect(send_, &QPushButton::clicked, this, [this] { model_->submit(); });
    buttons->addWidget(send_);
    column->addLayout(buttons);
    return form;
}

// Builds page 1, which has no way back to the form: Done accepts and so closes the dialog.
QWidget* FeedbackSheet::makeThanks() {
    auto* page = new QWidget;
    page->setObjectName("feedback.thanks");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 32, 0, 32);
    column->setSpacing(16);
    auto* icon = new QLabel;
    icon->setAlignment(Qt::AlignHCenter);
    // The colour is baked into the pixmap, so the drawing sits in a callback that reads the theme
    // colour and the pixel ratio anew on each run.
    Theme::follow(icon, [icon] {
        icon->setPixmap(Icons::pixmap("checkmark.circle.fill", Theme::color(NamedColor::green), 48, icon->devicePixelRatioF()));
    });
    column->addWidget(icon);
    auto* title = new QLabel(localized("Thanks for your feedback!"));
    title->setAlignment(Qt::AlignHCenter);
    title->setFont(Theme::font(TextStyle::title3, QFont::Bold));
    column->addWidget(title);
    auto* note = styledLabel(localized("We read every message. The founder may reach out for follow-up."), TextStyle::body,
                             Hierarchy::secondary);
    note->setAlignment(Qt::AlignHCenter);
    column->addWidget(note);
    auto* done = new QPushButton(localized("Done"));
    // refresh() finds the button by this name, so the two strings must stay the same.
    done->setObjectName("feedback.done");
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(done, 0, Qt::AlignHCenter);
    return page;
}

// Brings the widgets in line with the model. It recomputes everything and keeps no state of its
// own, so it may run at any time after construction and as often as needed.
void FeedbackSheet::refresh() {
    const auto& m = *model_;
    pages_->setCurrentIndex(m.submitted() ? 1 : 0);
    for (std::size_t i = 0; i < allFeedbackCategories.size(); ++i)
        if (allFeedbackCategories[i] == m.category()) category_->setCurrentIndex(static_cast<int>(i));
    counter_->setText(localized("%lld / 2000 characters", std::vector<RunTextArg>{static_cast<std::int64_t>(m.characterCount())}));
    // Red starts above the limit: 2000 characters still show in the secondary colour, 2001 in red.
    Theme::setForeground(counter_, m.overLimit() ? Theme::color(NamedColor::red) : Theme::style(Hierarchy::secondary));
    for (int k = 1; k <= 5; ++k) {
        auto* star = stars_[static_cast<std::size_t>(k - 1)];
        // A rating of 3 fills stars 1 to 3 and leaves 4 and 5 as outlines; without a rating none
        // is filled.
        const bool lit = m.rating() && *m.rating() >= k;
        star->setText(lit ? QStringLiteral("★") : QStringLiteral("☆"));
        Theme::setForeground(star, lit ? Theme::color(NamedColor::yellow) : Theme::style(Hierarchy::secondary));
    }
    clearRating_->setVisible(m.rating().has_value());
    error_->setVisible(m.error().has_value());
    error_->setText(m.error().value_or(QString()));
    send_->setEnabled(!m.isSubmitting() && m.canSubmit());
    // Send and the busy bar swap places: while a send runs the button is hidden and the bar shown,
    // and after a failure the button returns for another try.
    send_->setVisible(!m.isSubmitting());
    sending_->setVisible(m.isSubmitting());
    // The form's focused widget is now on a hidden page, so the focus moves to Done, where the
    // keyboard can close the sheet.
    if (m.submitted()) thanks_->findChild<QPushButton*>("feedback.done")->setFocus();
}

} // namespace kelvora::ui
