/*
 * Converts between typed text and optional numbers for a parameter field, and draws the label and
 * outline that mark a parameter as wrong. Typing runs through edited(), which parses the text,
 * stores the value and hands it to the commit callback; a value from outside comes in through
 * showValue(). Both paths share value_, which reformat() turns back into text. On a group, one
 * setFlagged() call drives label and outline, so the two marks change together.
 */
#include "ui/scripteditor/StepFieldWidgets.h"

#include <cmath>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

// --- StepNumberField

StepNumberField::StepNumberField(Format format, QWidget* parent) : QLineEdit(parent), format_(format) {
    // textEdited fires for the user's edits and not for setText(), so reformat() cannot loop back
    // into a commit.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) { edited(text); });
}

QString StepNumberField::format(std::optional<double> value, Format format, const QLocale& locale) {
    if (!value) return {};
    // An integer field rounds a fractional value for display, halves away from zero: 2.5 shows as
    // 3 while value_ stays 2.5.
    if (format == Format::integer) return locale.toString(static_cast<qlonglong>(std::llround(*value)));
    return locale.toString(*value, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> StepNumberField::parse(const QString& text, Format format, const QLocale& locale, bool& ok) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        ok = true;
        return std::nullopt;
    }
    if (format == Format::integer) {
        const qlonglong v = locale.toLongLong(trimmed, &ok);
        if (ok) return static_cast<double>(v);
        return std::nullopt;
    }
    const double v = locale.toDouble(trimmed, &ok);
    if (ok && std::isfinite(v)) return v;
    ok = false;
    return std::nullopt;
}

void StepNumberField::edited(const QString& text) {
    bool ok = false;
    const auto parsed = parse(text, format_, locale(), ok);
    if (!ok) return;
    // With none disallowed, clearing the field keeps the old value_, and focus-out writes that
    // number back.
    if (!parsed && !emptyCommitsNone_) return;
    // Stored before the callback runs: if the callback leads back to showValue() with the same
    // number, the comparison there returns early and typed text such as "1.50" is not rewritten to
    // "1.5".
    value_ = parsed;
    if (commit_) commit_(parsed);
}

void StepNumberField::showValue(std::optional<double> value) {
    if (value == value_) return;
    value_ = value;
    reformat();
}

void StepNumberField::reformat() {
    const QString shown = format(value_, format_, locale());
    // setText() moves the cursor and clears the undo history, so it is skipped when the text
    // already matches.
    if (text() != shown) setText(shown);
}

void StepNumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    reformat();
}

void StepNumberField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) reformat();
}

// --- StepFieldLabel

StepFieldLabel::StepFieldLabel(std::string symbol, const QString& title, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), icon_(new QLabel(this)), title_(new QLabel(title, this)),
      mark_(new QLabel(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    row->addWidget(icon_);
    row->addWidget(title_);
    row->addWidget(mark_);
    row->addStretch(1);
    title_->setFont(Theme::font(TextStyle::caption, QFont::Medium));
    title_->setObjectName(QStringLiteral("fieldTitle"));
    mark_->setObjectName(QStringLiteral("fieldErrorMark"));
    mark_->setVisible(false);
    Theme::follow(this, [this] { restyle(); });
}

void StepFieldLabel::setFlagged(bool flagged) {
    if (flagged == flagged_) return;
    flagged_ = flagged;
    restyle();
}

void StepFieldLabel::restyle() {
    const int size = Icons::pixelSize(TextStyle::caption2);
    const QColor red = Theme::color(NamedColor::red);
    const QColor tint = flagged_ ? red : Theme::style(Hierarchy::secondary);
    icon_->setPixmap(Icons::pixmap(symbol_, tint, size, devicePixelRatioF()));
    Theme::setForeground(title_, tint);
    mark_->setPixmap(Icons::pixmap("exclamationmark.circle.fill", red, size, devicePixelRatioF()));
    mark_->setVisible(flagged_);
}

// --- StepFieldOutline

StepFieldOutline::StepFieldOutline(QWidget* control, QWidget* parent) : QWidget(parent) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->setSpacing(0);
    box->addWidget(control);
    setSizePolicy(control->sizePolicy());
}

void StepFieldOutline::setFlagged(bool flagged) {
    if (flagged == flagged_) return;
    flagged_ = flagged;
    update();
}

void StepFieldOutline::paintEvent(QPaintEvent*) {
    if (!flagged_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(Theme::color(NamedColor::red), 1.5);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Half the pen width is 0.75, so this inset keeps the whole stroke inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
}

// --- StepFieldGroup

StepFieldGroup::StepFieldGroup(std::string symbol, const QString& title, QWidget* control, QWidget* parent)
    : QWidget(parent), label_(new StepFieldLabel(std::move(symbol), title, this)),
      outline_(new StepFieldOutline(control, this)) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    box->addWidget(label_);
    // A control with a capped width stays left at its own size; an uncapped one fills the row.
    const bool fixed = control->maximumWidth() < QWIDGETSIZE_MAX;
    box->addWidget(outline_, 0, fixed ? Qt::AlignLeft : Qt::Alignment());
}

void StepFieldGroup::setFlagged(bool flagged) {
    label_->setFlagged(flagged);
    outline_->setFlagged(flagged);
}

} // namespace kelvora::ui
