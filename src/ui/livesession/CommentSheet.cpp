#include "ui/livesession/CommentSheet.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/livesession/LiveColumnParts.h"
#include "ui/shared/CachedScreenshotImage.h"

namespace kelvora::ui {
namespace {

QWidget* screenshotPlaceholder(QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("screenshotPlaceholder"));
    box->setFixedHeight(120);
    box->setAutoFillBackground(true);
    box->setStyleSheet(QStringLiteral("#screenshotPlaceholder { background: palette(button); border-radius: 8px; }"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(8);
    column->addStretch(1);
    auto* icon = new QLabel(box);
    icon->setPixmap(Icons::pixmap("camera.metering.unknown", Theme::style(Hierarchy::secondary), 32));
    auto* text = new QLabel(localized("Screenshot unavailable"), box);
    text->setObjectName(QStringLiteral("screenshotUnavailable"));
    text->setFont(Theme::font(TextStyle::callout));
    Theme::setForeground(text, Theme::style(Hierarchy::secondary));
    for (QLabel* label : {icon, text}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch(1);
    return box;
}

} // namespace

CommentSheet::CommentSheet(WorkExecutor& executor, const std::optional<QString>& screenshotPath,
                           std::function<void(const QString&)> onConfirm, std::function<void()> onCancel,
                           QWidget* parent)
    : QDialog(parent), onConfirm_(std::move(onConfirm)), onCancel_(std::move(onCancel)) {
    setObjectName(QStringLiteral("commentSheet"));
    setWindowTitle(localized("Add Comment"));
    setFixedSize(sheetWidth, sheetHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(20, 14, 20, 14);
    header->setSpacing(10);
    auto* symbol = new QLabel(this);
    symbol->setPixmap(Icons::pixmap("text.bubble", Theme::color(NamedColor::accent), Icons::pixelSize(TextStyle::title3)));
    auto* title = new QLabel(localized("Add Comment"), this);
    title->setFont(Theme::font(TextStyle::headline));
    header->addWidget(symbol);
    header->addWidget(title);
    header->addStretch(1);
    layout->addLayout(header);
    layout->addWidget(LiveColumnParts::divider(this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("commentBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    if (screenshotPath) {
        column->addWidget(new CachedScreenshotImage(executor, *screenshotPath, 300, {}, body));
    } else {
        column->addWidget(screenshotPlaceholder(body));
    }
    auto* commentColumn = new QVBoxLayout;
    commentColumn->setSpacing(6);
    auto* label = new QLabel(localized("Comment"), body);
    label->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    Theme::setForeground(label, Theme::style(Hierarchy::secondary));
    editor_ = new QPlainTextEdit(body);
    editor_->setObjectName(QStringLiteral("commentEditor"));
    editor_->setFont(Theme::font(TextStyle::body));
    editor_->setMinimumHeight(80);
    editor_->setMaximumHeight(120);
    editor_->setTabChangesFocus(true);
    editor_->installEventFilter(this);
    commentColumn->addWidget(label);
    commentColumn->addWidget(editor_);
    column->addLayout(commentColumn);
    column->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    layout->addWidget(LiveColumnParts::divider(this));

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    footer->addStretch(1);
    auto* cancel = new QPushButton(localized("Cancel"), this);
    cancel->setObjectName(QStringLiteral("commentCancelButton"));
    cancel->setAutoDefault(false);
    add_ = new QPushButton(localized("Add"), this);
    add_->setObjectName(QStringLiteral("commentAddButton"));
    add_->setAutoDefault(false);
    add_->setDefault(true); // Return outside the editor; a disabled "Add" does nothing
    footer->addWidget(cancel);
    footer->addWidget(add_);
    layout->addLayout(footer);

    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(add_, &QPushButton::clicked, this, [this] { confirm(); });
    connect(editor_, &QPlainTextEdit::textChanged, this, [this] { updateAdd(); });
    updateAdd();
    editor_->setFocus();
}

QString CommentSheet::trimmed(const QString& text) { return text.trimmed(); }

void CommentSheet::updateAdd() { add_->setEnabled(!trimmed(editor_->toPlainText()).isEmpty()); }

void CommentSheet::confirm() {
    const QString text = trimmed(editor_->toPlainText());
    if (text.isEmpty()) return;
    if (onConfirm_) onConfirm_(text);
}

void CommentSheet::dismiss() {
    dismissing_ = true;
    QDialog::reject();
}

void CommentSheet::reject() {
    // Escape, the Cancel button and the window's close button ask the creator; only
    // dismiss() (the creator's answer) closes.
    if (dismissing_) return QDialog::reject();
    if (onCancel_) onCancel_();
}

bool CommentSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (isReturn && (key->modifiers() & Qt::ControlModifier)) {
            confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kelvora::ui
