/*
 * Builds the registration sheet and keeps it in step with its model. Typed text goes straight into
 * the model, Register asks the model to save, and the model's `changed` signal brings the sheet
 * back to render(). Success arrives on a separate signal, which runs the completion callback and
 * then accepts the dialog.
 */
#include "ui/applications/AddTestedApplicationView.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/applications/AddTestedApplicationViewModel.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

namespace {

// Returns the bare field for wiring. Adding the box to a column already installed on the dialog
// gives the dialog ownership of both, so callers never delete the field.
QLineEdit* addFormField(QVBoxLayout& column, const char* label, const char* placeholder, const char* name) {
    auto* box = new QGroupBox(localized(label));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 6);
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setPlaceholderText(localized(placeholder));
    layout->addWidget(field);
    column.addWidget(box);
    return field;
}

} // namespace

// Ownership of the model passes from the unique_ptr to Qt's parent link, so it is destroyed with
// the dialog and `model_` stays a plain pointer.
AddTestedApplicationView::AddTestedApplicationView(std::unique_ptr<AddTestedApplicationViewModel> model,
                                                   std::function<void()> onCompleted, QWidget* parent)
    : QDialog(parent), model_(model.release()), onCompleted_(std::move(onCompleted)) {
    model_->setParent(this);
    setObjectName("applications.add");
    setWindowTitle(localized("Register Tested Application"));
    resize(size);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(20);
    auto* title = new QLabel(localized("Register Tested Application"));
    title->setFont(Theme::font(TextStyle::title2, QFont::DemiBold));
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);

    name_ = addFormField(*column, "Application Name", "Enter application name", "applications.add.name");
    auto* tag = addFormField(*column, "Tag", "Enter a tag (optional)", "applications.add.tag");
    auto* description =
        addFormField(*column, "Description", "Enter description (optional)", "applications.add.description");
    // `textEdited` reports the user's edits but not setText, so filling a field from code would
    // leave the model unchanged.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) { model_->setAppName(text.toStdString()); });
    connect(tag, &QLineEdit::textEdited, this, [this](const QString& text) { model_->setTag(text.toStdString()); });
    connect(description, &QLineEdit::textEdited, this,
            [this](const QString& text) { model_->setAppDescription(text.toStdString()); });

    errorRow_ = new QWidget;
    auto* errorLayout = new QHBoxLayout(errorRow_);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    auto* symbol = new QLabel;
    error_ = new QLabel;
    error_->setObjectName("applications.add.error");
    // The message can be an error's own text, so it is shown literally and never read as rich
    // text.
    error_->setTextFormat(Qt::PlainText);
    error_->setWordWrap(true);
    error_->setFont(Theme::font(TextStyle::callout));
    // The red is painted into the pixmap, so a different colour needs a newly made pixmap, not
    // just a new label palette.
    Theme::follow(errorRow_, [this, symbol] {
        const auto red = Theme::color(NamedColor::red);
        symbol->setPixmap(Icons::pixmap("exclamationmark.circle.fill", red, Icons::pixelSize(TextStyle::callout),
                                        symbol->devicePixelRatioF()));
        Theme::setForeground(error_, red);
    });
    errorLayout->addWidget(symbol, 0, Qt::AlignTop);
    errorLayout->addWidget(error_, 1);
    column->addWidget(errorRow_);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(localized("Cancel"));
    cancel->setObjectName("applications.add.cancel");
    // Push buttons in a dialog are auto-default, so without this Return would cancel while Cancel
    // has the focus.
    cancel->setAutoDefault(false);
    register_ = new QPushButton(localized("Register"));
    register_->setObjectName("applications.add.register");
    register_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    buttons->addWidget(register_);
    column->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(register_, &QPushButton::clicked, this, [this] { model_->save(); });
    connect(model_, &AddTestedApplicationViewModel::changed, this, [this] { render(); });
    connect(model_, &AddTestedApplicationViewModel::saveSucceededChanged, this, [this] {
        if (!model_->saveSucceeded()) return;
        // The callback is taken out of the member before it runs, so a repeated signal finds it
        // empty. It runs while the dialog is still open.
        if (onCompleted_) std::exchange(onCompleted_, nullptr)();
        accept();
    });
    name_->setFocus();
    // No signal has come yet, so this first call is what hides the empty error row.
    render();
}

// Takes everything from the model and keeps no state. For a blank name the model sets a message
// without saving, so the row appears and Register stays enabled.
void AddTestedApplicationView::render() {
    const auto& message = model_->validationError();
    errorRow_->setVisible(message.has_value());
    error_->setText(message ? QString::fromStdString(*message) : QString());
    register_->setEnabled(!model_->isSaving());
}

} // namespace kelvora::ui
