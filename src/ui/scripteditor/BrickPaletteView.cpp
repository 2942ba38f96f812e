#include "ui/scripteditor/BrickPaletteView.h"

#include <QDrag>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/scripteditor/BrickCategoryStyle.h"
#include "ui/scripteditor/EditorLook.h"

namespace kelvora::ui {

namespace palette_view {

QString rowSheet(const QString& name) {
    const QColor base = EditorLook::role(QPalette::Base);
    const QColor line = EditorLook::role(QPalette::Mid);
    return QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 6px; }")
        .arg(name, base.name(), line.name());
}

QLabel* iconLabel(std::string_view symbol, const QColor& color, int size, int slot, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedWidth(slot);
    label->setAlignment(Qt::AlignCenter);
    label->setPixmap(Icons::pixmap(symbol, color, size, parent->devicePixelRatioF()));
    return label;
}

QLabel* textLabel(const QString& text, TextStyle style, Hierarchy hierarchy, QWidget* parent,
                  QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // user presets' names among them
    label->setFont(Theme::font(style, weight));
    Theme::setForeground(label, Theme::style(hierarchy));
    return label;
}

// A brick row that starts its drag once the pointer has moved far enough; a double click adds
// the brick at the end of the script.
class DragRow : public QFrame {
public:
    DragRow(BrickType brick, const BrickPaletteModel& model, QWidget* parent)
        : QFrame(parent), brick_(brick), model_(model) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) pressAt_ = event->position().toPoint();
        QFrame::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton) || !pressAt_) return;
        if ((event->position().toPoint() - *pressAt_).manhattanLength() < 6) return;
        pressAt_.reset();
        auto data = BrickPaletteModel::dragData(brick_);
        if (!data) return;
        auto* drag = new QDrag(this);
        drag->setMimeData(data.release());
        drag->setPixmap(grab());
        drag->exec(Qt::CopyAction);
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            pressAt_.reset();
            model_.addBrick(brick_);
        }
        QFrame::mouseDoubleClickEvent(event);
    }

private:
    BrickType brick_;
    const BrickPaletteModel& model_;
    std::optional<QPoint> pressAt_;
};

} // namespace palette_view

BrickPaletteView::BrickPaletteView(BrickPaletteModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("brickPalette"));
    setMinimumWidth(200);
    setMaximumWidth(300);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, EditorLook::role(QPalette::Base));
    setPalette(p);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 10, 12, 10);
    headerRow->addWidget(palette_view::iconLabel("puzzlepiece.extension", Theme::style(Hierarchy::secondary),
                                   Icons::pixelSize(TextStyle::headline), 18, header));
    headerRow->addWidget(palette_view::textLabel(localized("Bricks"), TextStyle::headline, Hierarchy::primary, header));
    headerRow->addStretch(1);
    box->addWidget(header);

    auto* searchOuter = new QWidget(this);
    auto* outerRow = new QHBoxLayout(searchOuter);
    outerRow->setContentsMargins(12, 0, 12, 8);
    auto* searchBox = new QFrame(searchOuter);
    searchBox->setObjectName(QStringLiteral("palette.searchBox"));
    searchBox->setStyleSheet(QStringLiteral("#palette\\.searchBox { background: %1; border-radius: 6px; }")
                                 .arg(EditorLook::role(QPalette::Base).name()));
    auto* searchRow = new QHBoxLayout(searchBox);
    searchRow->setContentsMargins(12, 6, 12, 6);
    searchRow->addWidget(palette_view::iconLabel("magnifyingglass", Theme::style(Hierarchy::tertiary),
                                   Icons::pixelSize(TextStyle::callout), 16, searchBox));
    search_ = new QLineEdit(searchBox);
    search_->setObjectName(QStringLiteral("palette.search"));
    search_->setFrame(false);
    search_->setPlaceholderText(localized("Search bricks…"));
    search_->setFont(Theme::font(TextStyle::callout));
    searchRow->addWidget(search_, 1);
    clear_ = new QToolButton(searchBox);
    clear_->setObjectName(QStringLiteral("palette.clear"));
    clear_->setAutoRaise(true);
    clear_->setIcon(Icons::icon("xmark.circle.fill", Theme::style(Hierarchy::tertiary), TextStyle::callout));
    searchRow->addWidget(clear_);
    outerRow->addWidget(searchBox);
    box->addWidget(searchOuter);
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { model_.setSearchText(text); });
    connect(clear_, &QToolButton::clicked, this, [this] { search_->clear(); });

    box->addWidget(EditorLook::divider(this));

    scroll_ = EditorLook::scrollArea(nullptr, this);
    scroll_->setObjectName(QStringLiteral("palette.scroll"));
    box->addWidget(scroll_, 1);

    connect(&model_, &BrickPaletteModel::changed, this, &BrickPaletteView::rebuild);
    rebuild();
}

void BrickPaletteView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    model_.reloadUserPresets();
}

void BrickPaletteView::rebuild() {
    clear_->setVisible(model_.showsClearButton());
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("palette.content"));
    auto* box = new QVBoxLayout(content);
    box->setContentsMargins(8, 8, 8, 8);
    box->setSpacing(4);

    for (const auto& section : model_.sections()) {
        auto* header = new QWidget(content);
        header->setObjectName(QStringLiteral("palette.section.") + QString::fromUtf8(toRaw(section.category).data()));
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(8, 8, 8, 2);
        row->setSpacing(6);
        row->addWidget(palette_view::iconLabel(BrickCategoryStyle::of(section.category).symbol, Theme::style(Hierarchy::secondary),
                                 Icons::pixelSize(TextStyle::caption2), 14, header));
        row->addWidget(palette_view::textLabel(section.title, TextStyle::caption, Hierarchy::secondary, header, QFont::DemiBold));
        row->addStretch(1);
        box->addWidget(header);
        for (const auto& brick : section.rows) box->addWidget(brickRow(brick, section.category, content));
    }

    if (model_.showsPresets()) {
        auto* header = new QWidget(content);
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(8, 16, 8, 2);
        row->setSpacing(6);
        row->addWidget(palette_view::iconLabel("tray.2", Theme::style(Hierarchy::secondary), Icons::pixelSize(TextStyle::caption2), 14,
                                 header));
        row->addWidget(palette_view::textLabel(localized("Presets").toUpper(), TextStyle::caption, Hierarchy::secondary, header,
                                 QFont::DemiBold));
        row->addStretch(1);
        auto* toggle = new QToolButton(header);
        toggle->setObjectName(QStringLiteral("palette.presetsToggle"));
        toggle->setAutoRaise(true);
        toggle->setFixedSize(20, 20);
        toggle->setIcon(Icons::icon(model_.presetsExpanded() ? "chevron.down" : "chevron.right",
                                    Theme::style(Hierarchy::tertiary), TextStyle::caption2));
        connect(toggle, &QToolButton::clicked, this, [this] { model_.togglePresets(); });
        row->addWidget(toggle);
        box->addWidget(header);

        if (model_.presetsExpanded()) {
            for (const auto& preset : model_.builtInRows()) box->addWidget(presetRow(preset, content));
            if (model_.showsCustomCaption()) {
                auto* custom = palette_view::textLabel(localized("Custom").toUpper(), TextStyle::caption2, Hierarchy::tertiary, content);
                custom->setObjectName(QStringLiteral("palette.custom"));
                custom->setContentsMargins(8, 8, 8, 2);
                box->addWidget(custom);
                for (const auto& preset : model_.userRows()) box->addWidget(presetRow(preset, content));
            }
            auto* create = new QPushButton(localized("New Preset…"), content);
            create->setObjectName(QStringLiteral("palette.newPreset"));
            create->setFlat(true);
            create->setIcon(Icons::icon("plus.circle", Theme::color(NamedColor::accent), TextStyle::callout));
            create->setFont(Theme::font(TextStyle::callout));
            QColor dash = Theme::color(NamedColor::accent, 0.3);
            create->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; color: %1; "
                                                 "border: 1px dashed %2; border-radius: 6px; }")
                                      .arg(Theme::color(NamedColor::accent).name(), dash.name(QColor::HexArgb)));
            connect(create, &QPushButton::clicked, this, [this] { model_.createPreset(); });
            box->addSpacing(4);
            box->addWidget(create);
        }
    }
    box->addStretch(1);
    scroll_->setWidget(content); // deletes the previous content
}

QWidget* BrickPaletteView::brickRow(const BrickPaletteModel::BrickRow& brick, BrickCategory category, QWidget* parent) {
    auto* row = new palette_view::DragRow(brick.type, model_, parent);
    const QString name = QStringLiteral("palette.brick.") + QString::fromUtf8(toRaw(brick.type).data());
    row->setObjectName(name);
    row->setToolTip(brick.tooltip);
    row->setStyleSheet(palette_view::rowSheet(QString(name).replace(QLatin1Char('.'), QStringLiteral("\\."))));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 6, 10, 6);
    line->setSpacing(8);
    const QColor tint = brick.isPreflight ? Theme::style(Hierarchy::secondary) : BrickCategoryStyle::of(category).qcolor();
    QColor iconColor = tint;
    if (brick.isPreflight) iconColor.setAlphaF(iconColor.alphaF() * 0.5);
    line->addWidget(palette_view::iconLabel(descriptor(brick.type).icon, iconColor, Icons::pixelSize(TextStyle::callout), 18, row));
    line->addWidget(palette_view::textLabel(brick.title, TextStyle::callout, brick.isPreflight ? Hierarchy::secondary : Hierarchy::primary,
                              row));
    line->addStretch(1);
    if (brick.isPreflight)
        line->addWidget(palette_view::textLabel(localized("auto"), TextStyle::caption2, Hierarchy::tertiary, row));
    else {
        auto* add = new QToolButton(row);
        add->setObjectName(QStringLiteral("palette.add.") + QString::fromUtf8(toRaw(brick.type).data()));
        add->setAutoRaise(true);
        add->setIcon(Icons::icon("plus.circle", Theme::style(Hierarchy::tertiary), TextStyle::caption));
        add->setToolTip(localized("Add to the end of the script"));
        add->setAccessibleName(localized("Add %@", {RunTextArg(brick.title.toStdString())}));
        const BrickType type = brick.type;
        connect(add, &QToolButton::clicked, this, [this, type] { model_.addBrick(type); });
        line->addWidget(add);
    }
    return row;
}

QWidget* BrickPaletteView::presetRow(const BrickPaletteModel::PresetRow& preset, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QStringLiteral("palette.presetRow"));
    button->setFlat(true);
    button->setToolTip(QString::fromStdString(preset.preset.presetDescription));
    auto* line = new QHBoxLayout(button);
    line->setContentsMargins(10, 6, 10, 6);
    line->setSpacing(8);
    line->addWidget(palette_view::iconLabel(preset.isBuiltIn ? "tray.full" : "person.crop.rectangle",
                              Theme::color(preset.isBuiltIn ? NamedColor::indigo : NamedColor::teal),
                              Icons::pixelSize(TextStyle::callout), 18, button));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* name = palette_view::textLabel(QString::fromStdString(preset.preset.name), TextStyle::callout, Hierarchy::primary, button);
    name->setObjectName(QStringLiteral("palette.presetName"));
    texts->addWidget(name);
    texts->addWidget(palette_view::textLabel(preset.stepCount, TextStyle::caption2, Hierarchy::tertiary, button));
    line->addLayout(texts);
    line->addStretch(1);
    line->addWidget(palette_view::iconLabel("plus.rectangle.on.rectangle", Theme::style(Hierarchy::tertiary),
                              Icons::pixelSize(TextStyle::caption), 14, button));
    button->setMinimumHeight(line->sizeHint().height());
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; background: %1; border: 1px solid %2; "
                                         "border-radius: 6px; }")
                              .arg(EditorLook::role(QPalette::Base).name(),
                                   EditorLook::role(QPalette::Mid).name()));
    const ScriptPreset value = preset.preset;
    connect(button, &QPushButton::clicked, this, [this, value] { model_.applyPreset(value); });
    return button;
}

} // namespace kelvora::ui
