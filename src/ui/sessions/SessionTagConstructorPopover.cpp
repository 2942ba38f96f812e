/*
 * Builds a form whose name and colour feed one `render`, which brings the preview, the swatch
 * rings and the Create button into line with them. The text lives in the line edit itself, the
 * colour in `colorHex_`; typing arrives through `nameEdited`, a swatch click through
 * `setColorHex`. The length is cut while typing, whereas blanks are trimmed only for the preview
 * and on creation. `create` passes both values to the callback and leaves the form as it is.
 */
#include "ui/sessions/SessionTagConstructorPopover.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "support/Text.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/sessions/SessionTagChip.h"

namespace kelvora::ui {

namespace {

// One palette colour: a filled circle, ringed when it is the chosen one.
class TagSwatchButton : public QAbstractButton {
public:
    TagSwatchButton(std::string hex, QWidget* parent) : QAbstractButton(parent), hex_(std::move(hex)) {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QString::fromStdString(hex_));
    }
    void setRinged(bool ringed) {
        if (ringed == ringed_) return;
        ringed_ = ringed;
        update();
    }
    bool ringed() const { return ringed_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(1, 1, 22, 22);
        painter.setPen(Qt::NoPen);
        painter.setBrush(sessionTagColor(hex_));
        painter.drawEllipse(circle);
        if (ringed_) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Theme::style(Hierarchy::primary), 2.0));
            // The ring's path has radius 10, so its stroke of 2 covers 9 to 11 and ends at the
            // edge of the filled circle, inside the 24 pixel button.
            painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
        }
    }

private:
    std::string hex_;
    bool ringed_ = false;
};

} // namespace

std::string SessionTagConstructorPopover::cutName(std::string_view name) {
    // Counts user-perceived characters, not bytes, so an accented letter or an emoji counts as one
    // and is not split. A name of 16 comes back unchanged, one of 17 loses its last.
    if (text::graphemeCount(name) <= maxNameLength) return std::string(name);
    return text::graphemePrefix(name, maxNameLength);
}

std::string SessionTagConstructorPopover::trimmedName(std::string_view name) {
    return text::trimWhitespaceAndNewlines(name);
}

SessionTagConstructorPopover::SessionTagConstructorPopover(OnCreate onCreate, std::string colorHex, QWidget* parent)
    : QFrame(parent), onCreate_(std::move(onCreate)), colorHex_(std::move(colorHex)) {
    setObjectName("sessionTagConstructor");
    setFixedWidth(260);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto* title = new QLabel(localized("New Tag"));
    title->setFont(Theme::font(TextStyle::headline, QFont::DemiBold));
    column->addWidget(title);

    nameField_ = new QLineEdit;
    nameField_->setObjectName("sessionTagConstructor.name");
    nameField_->setPlaceholderText(localized("Tag name"));
    nameField_->setFixedWidth(220);
    // `textChanged` also fires for text set by code, so `setName` goes through the same cut and
    // render as typing.
    connect(nameField_, &QLineEdit::textChanged, this, [this] { nameEdited(); });
    column->addWidget(nameField_);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        auto* swatch = new TagSwatchButton(std::string(palette[i]), this);
        swatch->setObjectName(QStringLiteral("sessionTagConstructor.swatch.%1").arg(i));
        connect(swatch, &QAbstractButton::clicked, this, [this, i] { setColorHex(std::string(palette[i])); });
        swatches_[i] = swatch;
        // Six swatches to a row: entry 7 lands in row 1, column 1.
        grid->addWidget(swatch, static_cast<int>(i / 6), static_cast<int>(i % 6));
    }
    auto* gridRow = new QHBoxLayout;
    gridRow->addStretch(1);
    gridRow->addLayout(grid);
    gridRow->addStretch(1);
    column->addLayout(gridRow);

    auto* footer = new QHBoxLayout;
    preview_ = new SessionTagChip({}, colorHex_, false);
    preview_->setObjectName("sessionTagConstructor.preview");
    footer->addWidget(preview_, 0, Qt::AlignVCenter);
    footer->addStretch(1);
    create_ = new QPushButton(localized("Create"));
    create_->setObjectName("sessionTagConstructor.create");
    create_->setDefault(true);
    connect(create_, &QPushButton::clicked, this, [this] { create(); });
    footer->addWidget(create_);
    column->addLayout(footer);
    // Must come last, since it touches the field, the preview, the button and all the swatches.
    // With the field still empty, the form opens with the placeholder preview and Create disabled.
    render();
}

std::string SessionTagConstructorPopover::name() const { return nameField_->text().toStdString(); }

void SessionTagConstructorPopover::setName(const std::string& name) { nameField_->setText(QString::fromStdString(name)); }

void SessionTagConstructorPopover::setColorHex(std::string colorHex) {
    // Takes colours outside the palette too; these show in the preview, but no swatch is ringed.
    if (colorHex == colorHex_) return;
    colorHex_ = std::move(colorHex);
    render();
}

int SessionTagConstructorPopover::selectedSwatch() const {
    // Case counts: "#ff3b30" does not match the entry "#FF3B30" and gives -1.
    for (std::size_t i = 0; i < palette.size(); ++i)
        if (palette[i] == colorHex_) return static_cast<int>(i);
    return -1;
}

void SessionTagConstructorPopover::create() {
    const std::string trimmed = trimmedName(name());
    // Callers can get here without the button, so the empty name is refused here as well as by the
    // disabled state.
    if (trimmed.empty() || !onCreate_) return;
    onCreate_(trimmed, colorHex_);
}

void SessionTagConstructorPopover::nameEdited() {
    // The cut works on the untrimmed text, so leading blanks use up room: two blanks and 16
    // letters keep only 14 letters.
    const std::string typed = name();
    const std::string cut = cutName(typed);
    // Setting the cut text edits again; that second round finds nothing to cut.
    if (cut != typed) {
        nameField_->setText(QString::fromStdString(cut));
        // The nested round has already rendered the cut name by the time `setText` returns.
        return;
    }
    render();
}

void SessionTagConstructorPopover::render() {
    const std::string trimmed = trimmedName(name());
    preview_->setName(trimmed.empty() ? localized("Preview").toStdString() : trimmed);
    preview_->setColorHex(colorHex_);
    create_->setEnabled(!trimmed.empty());
    const int selected = selectedSwatch();
    // The swatches are stored as plain widgets because their class is local to this source. The
    // cast relies on the constructor putting nothing but `TagSwatchButton` into the array.
    for (std::size_t i = 0; i < palette.size(); ++i)
        static_cast<TagSwatchButton*>(swatches_[i])->setRinged(static_cast<int>(i) == selected);
}

} // namespace kelvora::ui
