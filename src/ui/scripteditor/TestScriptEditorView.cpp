#include "ui/scripteditor/TestScriptEditorView.h"

#include <algorithm>

#include <QAction>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/scripteditor/BrickPaletteModel.h"
#include "ui/scripteditor/BrickPaletteView.h"
#include "ui/scripteditor/EditorLook.h"
#include "ui/scripteditor/PresetEditorWindow.h"
#include "ui/scripteditor/PresetInputSheet.h"
#include "ui/scripteditor/ScriptStepView.h"
#include "ui/shared/ModeSpanGutter.h"

namespace kelvora::ui {

namespace script_editor_view {

constexpr int kDragDistance = 6;
constexpr int kBarSpace = 60;
constexpr int kListInset = 16;

// The drop indicator over a row's or card's top edge (2 px, accent), laid over the content so
// that it never moves the layout; it fades in and out. Its opacity is the owner's
// "dropLineOpacity" property.
class DropLine {
public:
    explicit DropLine(QWidget& owner) : owner_(owner) {}
    DropLine(const DropLine&) = delete;
    DropLine& operator=(const DropLine&) = delete;
    ~DropLine() { delete fade_; }

    void show(bool shown) {
        const double target = shown ? 1.0 : 0.0;
        if (!fade_) {
            if (opacity_ == target) return;
            fade_ = new QVariantAnimation(&owner_);
            fade_->setObjectName(QStringLiteral("editor.dropLineFade"));
            fade_->setDuration(150);
            fade_->setEasingCurve(QEasingCurve::InOutQuad);
            QObject::connect(fade_, &QVariantAnimation::valueChanged, &owner_,
                             [this](const QVariant& value) { setOpacity(value.toDouble()); });
        } else if (fade_->endValue().toDouble() == target &&
                   (fade_->state() == QAbstractAnimation::Running || opacity_ == target)) {
            return;
        }
        fade_->stop();
        fade_->setStartValue(opacity_);
        fade_->setEndValue(target);
        fade_->start();
    }

    void paint(QPainter& p) const {
        if (opacity_ <= 0.0) return;
        p.setOpacity(opacity_);
        p.fillRect(QRect(0, 0, owner_.width(), 2), Theme::color(NamedColor::accent));
        p.setOpacity(1.0);
    }

private:
    void setOpacity(double opacity) {
        opacity_ = opacity;
        owner_.setProperty("dropLineOpacity", opacity);
        owner_.update();
    }

    QWidget& owner_;
    QVariantAnimation* fade_ = nullptr;
    double opacity_ = 0.0;
};

QToolButton* captionButton(const QString& name, std::string_view symbol, const QString& text, const QColor& color,
                           QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    button->setIcon(QIcon(Icons::pixmap(symbol, color, 14, parent->devicePixelRatioF())));
    button->setText(text);
    button->setFont(Theme::font(TextStyle::caption));
    Theme::setForeground(button, color);
    return button;
}

// Delete or Backspace, without modifiers: removes the selected row or card.
bool isRemoveKey(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Delete || event.key() == Qt::Key_Backspace) && event.modifiers() == Qt::NoModifier;
}

// Repaints a selectable row or card when it gains or loses the focus, which draws its selection.
class FocusRepaint : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            static_cast<QWidget*>(watched)->update();
        return false;
    }
};

// Starts a drag of a text payload once the pointer has moved far enough from the press.
class DragStarter {
public:
    void press(QMouseEvent* event) {
        if (event->button() == Qt::LeftButton) pressAt_ = event->position().toPoint();
    }
    void move(QWidget& source, QMouseEvent* event, const QString& payload) {
        if (!(event->buttons() & Qt::LeftButton) || !pressAt_) return;
        if ((event->position().toPoint() - *pressAt_).manhattanLength() < kDragDistance) return;
        pressAt_.reset();
        if (payload.isEmpty()) return;
        auto* data = new QMimeData;
        data->setText(payload);
        auto* drag = new QDrag(&source);
        drag->setMimeData(data);
        drag->setPixmap(source.grab());
        drag->exec(Qt::MoveAction);
    }

private:
    std::optional<QPoint> pressAt_;
};

// A standalone or extraction row: the gutter when there are lanes, and the step's card bound
// to whatever position the step holds now.
class StepRow : public QWidget {
public:
    StepRow(TestScriptEditorView& view, const StepRowState& state, QWidget* parent)
        : QWidget(parent), view_(view), state_(state) {
        setObjectName(QStringLiteral("editor.stepRow"));
        auto* box = new QHBoxLayout(this);
        box->setSpacing(0);
        TestScriptEditorModel& model = view.model();
        card_ = new ScriptStepView(
            StepBinding{[this, &model] { return model.stepBinding(state_.index); },
                        [this, &model](ScriptStep s) { model.setStep(state_.index, std::move(s)); }},
            state.stepNumber, state.isPreflight, false, [this, &model] { model.deleteStep(state_.index); },
            [this, &model] { model.duplicateStep(state_.index); }, this);
        box->addWidget(card_);
        installEventFilter(new FocusRepaint(this));
        apply(state, true);
    }

    ScriptStepView* card() const { return card_; }
    // A click selects the row; Delete or Backspace then removes its step.
    bool removable() const { return state_.kind == StepRowState::Kind::standalone && !state_.isPreflight; }
    const StepRowState& state() const { return state_; }

    void apply(const StepRowState& state, bool force = false) {
        if (!force && state == state_) return;
        state_ = state;
        const bool extraction = state.kind == StepRowState::Kind::extraction;
        const int gutter =
            state.laneCells.empty() ? 0 : static_cast<int>(ModeSpanGutter::width(state.laneCells.size())) + 4;
        layout()->setContentsMargins(gutter + (extraction ? 4 : 0), extraction ? 4 : 0, extraction ? 4 : 0,
                                     extraction ? 4 : 0);
        card_->setStepNumber(state.stepNumber);
        dropLine_.show(state.showsDropLine);
        card_->setAttribute(Qt::WA_TransparentForMouseEvents, extraction);
        setCursor(extraction && !state.isPreflight ? Qt::PointingHandCursor : Qt::ArrowCursor);
        setFocusPolicy(removable() ? Qt::ClickFocus : Qt::NoFocus);
        if (!removable() && hasFocus()) clearFocus();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!state_.laneCells.empty()) ModeSpanGutter::paint(p, QRectF(rect()), state_.laneCells);
        const QRectF area = QRectF(card_->geometry()).adjusted(-3, -3, 3, 3);
        if (state_.kind == StepRowState::Kind::extraction) paintExtraction(p, area);
        else if (hasFocus()) {
            p.setPen(QPen(Theme::color(NamedColor::accent), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(area.adjusted(1, 1, -1, -1), 8, 8);
        }
        dropLine_.paint(p);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (state_.kind == StepRowState::Kind::extraction) {
            if (!state_.isPreflight && card_->geometry().contains(event->position().toPoint()))
                view_.clickedRow(state_.index);
            return;
        }
        drag_.press(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (state_.kind == StepRowState::Kind::extraction) return;
        drag_.move(*this, event, view_.model().dragPayload(state_.index));
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (removable() && isRemoveKey(*event)) {
            view_.model().deleteStep(state_.index);
            return event->accept();
        }
        QWidget::keyPressEvent(event);
    }

private:
    // Behind the card: grey for the preflight step, indigo inside the range; the ends bordered
    // and marked "From" and "To" at their top-leading corner.
    void paintExtraction(QPainter& p, const QRectF& area) const {
        const QColor indigo = Theme::color(NamedColor::indigo);
        p.setPen(Qt::NoPen);
        if (state_.isPreflight) p.setBrush(Theme::color(NamedColor::gray, 0.15));
        else if (state_.inRange) p.setBrush(Theme::color(NamedColor::indigo, 0.12));
        else p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(area, 8, 8);
        if (!state_.isEndpoint()) return;
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(indigo, 2));
        p.drawRoundedRect(area.adjusted(1, 1, -1, -1), 8, 8);
        const QString marker = state_.isFirst ? localized("From") : localized("To");
        const QFont font = Theme::font(TextStyle::caption2, QFont::Bold);
        const QFontMetrics metrics(font);
        const QRectF tag(area.left() + 4, area.top() + 4, metrics.horizontalAdvance(marker) + 12, metrics.height() + 4);
        p.setPen(Qt::NoPen);
        p.setBrush(indigo);
        p.drawRoundedRect(tag, 4, 4);
        p.setPen(Qt::white);
        p.setFont(font);
        p.drawText(tag, Qt::AlignCenter, marker);
    }

    TestScriptEditorView& view_;
    StepRowState state_;
    ScriptStepView* card_ = nullptr;
    DragStarter drag_;
    DropLine dropLine_{*this};
};

// A preset group: its header (badge, symbol, name, count, warning, chevron and the group's
// named actions) and, once expanded, its steps as read-only cards.
class GroupCard : public QFrame {
public:
    GroupCard(TestScriptEditorView& view, const GroupCardState& state, QWidget* parent)
        : QFrame(parent), view_(view), state_(state) {
        setObjectName(QStringLiteral("editor.groupCard"));
        setFocusPolicy(Qt::ClickFocus);
        installEventFilter(new FocusRepaint(this));
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        header_ = new QWidget(this);
        header_->setObjectName(QStringLiteral("groupCard.header"));
        auto* header = new QHBoxLayout(header_);
        header->setContentsMargins(12, 10, 12, 10);
        header->setSpacing(8);
        badge_ = new QLabel(header_);
        badge_->setObjectName(QStringLiteral("groupCard.badge"));
        badge_->setFixedSize(24, 24);
        badge_->setAlignment(Qt::AlignCenter);
        badge_->setFont(Theme::font(TextStyle::caption2, QFont::Bold));
        badge_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 12px; }")
                                  .arg(Theme::color(NamedColor::indigo).name()));
        header->addWidget(badge_);
        header->addWidget(EditorLook::symbol("tray.2.fill", Theme::color(NamedColor::indigo),
                                             Icons::pixelSize(TextStyle::callout), header_));
        name_ = EditorLook::label(QString(), TextStyle::callout, header_, QFont::DemiBold);
        name_->setObjectName(QStringLiteral("groupCard.name"));
        header->addWidget(name_);
        count_ = EditorLook::label(QString(), TextStyle::caption, header_, QFont::Normal,
                                   Theme::style(Hierarchy::secondary));
        count_->setObjectName(QStringLiteral("groupCard.count"));
        header->addWidget(count_);
        warning_ = EditorLook::symbol("exclamationmark.triangle.fill", Theme::color(NamedColor::red),
                                      Icons::pixelSize(TextStyle::caption2), header_);
        warning_->setObjectName(QStringLiteral("groupCard.warning"));
        warning_->setToolTip(localized("A step of this preset is invalid"));
        header->addWidget(warning_);
        header->addStretch(1);
        TestScriptEditorModel& model = view.model();
        const QColor secondary = Theme::style(Hierarchy::secondary);
        expand_ = new QToolButton(header_);
        expand_->setObjectName(QStringLiteral("groupCard.expand"));
        expand_->setAutoRaise(true);
        expand_->setFixedSize(24, 24);
        connect(expand_, &QToolButton::clicked, this,
                [this, &model] { model.toggleGroupExpansion(state_.id, state_.expanded); });
        header->addWidget(expand_);
        const auto button = [this, header](const char* name, std::string_view icon, const QString& text,
                                           const QColor& color, std::function<void()> action) {
            auto* b = captionButton(QString::fromLatin1(name), icon, text, color, header_);
            connect(b, &QToolButton::clicked, this, std::move(action));
            header->addWidget(b);
        };
        button("groupCard.unpack", "shippingbox.and.arrow.backward", localized("Unpack"), secondary,
               [this, &model] { model.unpackGroup(state_.startIndex, state_.count); });
        button("groupCard.duplicate", "doc.on.doc", localized("Duplicate"), secondary,
               [this, &model] { model.duplicateGroup(state_.startIndex, state_.count); });
        button("groupCard.delete", "trash", localized("Delete"), Theme::color(NamedColor::red, 0.7),
               [this, &model] { model.deleteGroup(state_.startIndex, state_.count); });
        box->addWidget(header_);
        nested_ = new QWidget(this);
        nested_->setObjectName(QStringLiteral("groupCard.steps"));
        nestedBox_ = new QVBoxLayout(nested_);
        nestedBox_->setContentsMargins(16, 0, 0, 0);
        nestedBox_->setSpacing(0);
        box->addWidget(nested_);
        setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* unpack = new QAction(Icons::glyph("shippingbox.and.arrow.backward"), localized("Unpack Preset"), this);
        unpack->setObjectName(QStringLiteral("groupCard.unpackPreset"));
        connect(unpack, &QAction::triggered, this, [this, &model] { model.unpackGroup(state_.startIndex, state_.count); });
        addAction(unpack);
        apply(state, true);
    }

    const GroupCardState& state() const { return state_; }

    void apply(const GroupCardState& state, bool force = false) {
        const bool nestedChanged = force || state.startIndex != state_.startIndex || state.count != state_.count ||
                                   state.expanded != state_.expanded;
        if (!force && state == state_) return refreshNested();
        state_ = state;
        badge_->setText(QString::number(state.badgeNumber));
        name_->setText(QString::fromStdString(state.name));
        count_->setText(localizedCount("· %lld steps", state.count));
        warning_->setVisible(!state.allValid);
        dropLine_.show(state.showsDropLine);
        expand_->setIcon(QIcon(Icons::pixmap(state.expanded ? "chevron.up" : "chevron.down",
                                             Theme::style(Hierarchy::secondary), Icons::pixelSize(TextStyle::caption),
                                             devicePixelRatioF())));
        expand_->setToolTip(state.expanded ? localized("Hide steps") : localized("Show steps"));
        if (nestedChanged) rebuildNested();
        else refreshNested();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF whole = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QPainterPath shape;
        shape.addRoundedRect(whole, 8, 8);
        p.save();
        p.setClipPath(shape);
        p.fillRect(QRectF(header_->geometry()), Theme::color(NamedColor::indigo, 0.06));
        if (nested_->isVisible()) {
            const QRectF section = QRectF(nested_->geometry()).adjusted(16, 0, 0, 0);
            p.fillRect(section, Theme::color(NamedColor::indigo, 0.04));
            p.fillRect(QRectF(section.left(), section.top() + 1, 3, section.height() - 2),
                       Theme::color(NamedColor::indigo, 0.3));
        }
        p.restore();
        const QColor border = hasFocus() ? Theme::color(NamedColor::accent) : Theme::color(NamedColor::indigo, 0.4);
        p.setPen(QPen(border, hasFocus() ? 2 : 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        dropLine_.paint(p);
    }
    void mousePressEvent(QMouseEvent* event) override { drag_.press(event); }
    void mouseMoveEvent(QMouseEvent* event) override {
        drag_.move(*this, event, QString::fromStdString(state_.id.toString()));
    }
    // Delete or Backspace on the selected card removes the group; the header's "Undo" takes it back.
    void keyPressEvent(QKeyEvent* event) override {
        if (isRemoveKey(*event)) {
            view_.model().deleteGroup(state_.startIndex, state_.count);
            return event->accept();
        }
        QFrame::keyPressEvent(event);
    }

private:
    void refreshNested() {
        for (auto* card : nestedCards_) card->refreshIfChanged();
    }
    // The nested cards are built only while the group is expanded, each under a divider.
    void rebuildNested() {
        while (QLayoutItem* item = nestedBox_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        nestedCards_.clear();
        nested_->setVisible(state_.expanded);
        if (!state_.expanded) return;
        TestScriptEditorModel& model = view_.model();
        for (int i = state_.startIndex; i < state_.startIndex + state_.count; ++i) {
            auto* entry = new QWidget(nested_);
            auto* entryBox = new QVBoxLayout(entry);
            entryBox->setContentsMargins(0, 0, 0, 0);
            entryBox->setSpacing(0);
            auto* rule = EditorLook::divider(entry);
            rule->setContentsMargins(24, 0, 0, 0);
            entryBox->addWidget(rule);
            auto* card = new ScriptStepView(StepBinding{[&model, i] { return model.stepBinding(i); },
                                                        [&model, i](ScriptStep s) { model.setStep(i, std::move(s)); }},
                                            i + 1, false, true, {}, {}, entry);
            card->setObjectName(QStringLiteral("groupCard.nestedStep"));
            auto* inset = new QHBoxLayout;
            inset->setContentsMargins(8, 4, 8, 4);
            inset->addWidget(card);
            entryBox->addLayout(inset);
            nestedBox_->addWidget(entry);
            nestedCards_.push_back(card);
        }
    }

    TestScriptEditorView& view_;
    GroupCardState state_;
    QWidget* header_ = nullptr;
    QLabel* badge_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* count_ = nullptr;
    QLabel* warning_ = nullptr;
    QToolButton* expand_ = nullptr;
    QWidget* nested_ = nullptr;
    QVBoxLayout* nestedBox_ = nullptr;
    std::vector<ScriptStepView*> nestedCards_;
    DragStarter drag_;
    DropLine dropLine_{*this};
};

// The column's drag events, all handed to the view's one handler.
class EditorColumn : public QWidget {
public:
    EditorColumn(TestScriptEditorView& view, QWidget* parent) : QWidget(parent), view_(view) {
        setObjectName(QStringLiteral("editor.column"));
        setAcceptDrops(true);
        setAutoFillBackground(true);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (!event->mimeData()->hasText()) return event->ignore();
        view_.dragHover(*event->mimeData(), event->position().toPoint());
        event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override {
        if (!event->mimeData()->hasText()) return event->ignore();
        view_.dragHover(*event->mimeData(), event->position().toPoint());
        event->acceptProposedAction();
    }
    void dragLeaveEvent(QDragLeaveEvent*) override { view_.dragEnded(); }
    void dropEvent(QDropEvent* event) override {
        if (view_.drop(*event->mimeData(), event->position().toPoint())) event->acceptProposedAction();
        else event->ignore();
    }

private:
    TestScriptEditorView& view_;
};

// The invitation to the first drop: a dashed frame that turns accent while a drag is over it.
class EmptyState : public QWidget {
public:
    using QWidget::QWidget;
    void setTargeted(bool targeted) {
        targeted_ = targeted;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(targeted_ ? Theme::color(NamedColor::accent) : EditorLook::role(QPalette::Mid), 2);
        pen.setDashPattern({4, 2});
        p.setPen(pen);
        p.drawRoundedRect(QRectF(rect()).adjusted(kListInset + 1, kListInset + 1, -kListInset - 1, -kListInset - 1),
                          12, 12);
    }

private:
    bool targeted_ = false;
};

// Below the last row: a dashed frame inviting a drop at the end of the script. The column
// takes the drop (a point below the last row appends).
class EndZone : public QWidget {
public:
    explicit EndZone(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("editor.endZone"));
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12, 20, 12, 20);
        row->addStretch(1);
        const QColor secondary = Theme::style(Hierarchy::secondary);
        row->addWidget(EditorLook::symbol("plus.circle.dashed", secondary, Icons::pixelSize(TextStyle::caption), this));
        auto* text = EditorLook::label(localized("Drop brick here to append"), TextStyle::caption, this, QFont::Normal,
                                       secondary);
        text->setObjectName(QStringLiteral("editor.endZoneText"));
        row->addWidget(text);
        row->addStretch(1);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(EditorLook::role(QPalette::Mid), 1);
        pen.setDashPattern({6, 3});
        p.setPen(pen);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// Menu entries built from a preset's name: "&" is the name's own, not a mnemonic.
QString presetLabel(const ScriptPreset& preset) {
    const auto steps = static_cast<std::int64_t>(preset.steps.size());
    return escapedMnemonic(localizedCount("%@ (%lld steps)", steps, {RunTextArg(preset.name), steps}));
}

} // namespace script_editor_view

using namespace script_editor_view;

TestScriptEditorView::TestScriptEditorView(TestScriptEditorModel& model, LocalPresetStore* store, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), model_(model) {
    setObjectName(QStringLiteral("scriptEditor"));
    setChildrenCollapsible(false);
    paletteModel_ = std::make_unique<BrickPaletteModel>(
        store, [this](const ScriptPreset& preset) { model_.applyPreset(preset); },
        [this] { model_.openNewPresetEditor(); });
    paletteModel_->setOnAddBrick([this](BrickType brick) {
        if (!model_.isExtractionMode()) model_.handlePaletteDrop({QString::fromUtf8(toRaw(brick).data())});
    });
    palette_ = new BrickPaletteView(*paletteModel_, this);
    addWidget(palette_);

    column_ = new EditorColumn(*this, this);
    QPalette look = column_->palette();
    QColor background = EditorLook::role(QPalette::Base);
    background.setAlphaF(0.5);
    look.setColor(QPalette::Window, background);
    column_->setPalette(look);
    auto* box = new QVBoxLayout(column_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    buildHeader(box);
    buildBanner(box);
    box->addWidget(EditorLook::divider(column_));
    buildList(box);
    buildBar(box);
    addWidget(column_);
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setSizes({240, 600});

    connect(&model_, &TestScriptEditorModel::stepsChanged, this, [this] { syncRows(); });
    connect(&model_, &TestScriptEditorModel::rowsChanged, this, [this] { syncRows(); });
    connect(&model_, &TestScriptEditorModel::countsChanged, this, [this] { syncHeader(); });
    connect(&model_, &TestScriptEditorModel::presetsChanged, this, [this] { fillPresetMenu(); });
    connect(&model_, &TestScriptEditorModel::extractionChanged, this, [this] { syncMode(); });
    connect(&model_, &TestScriptEditorModel::dropTargetedChanged, this, [this] { syncEmptyState(); });
    connect(&model_, &TestScriptEditorModel::undoChanged, this, [this] { syncHeader(); });
    auto* undo = new QAction(localized("Undo"), column_);
    undo->setObjectName(QStringLiteral("editor.undoAction"));
    undo->setShortcut(QKeySequence::Undo);
    undo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(undo, &QAction::triggered, this, [this] { model_.undoRemoval(); });
    column_->addAction(undo);
    connect(&model_, &TestScriptEditorModel::presetEditorRequested, this, [this](const PresetEditorRequest& request) {
        if (editorHost_) editorHost_(request);
        else if (request.answer) request.answer(false);
    });
    PresetInputSheet::follow(model_, this);

    fillPresetMenu();
    syncRows();
    syncHeader();
    syncMode();
    syncEmptyState();
}

TestScriptEditorView::TestScriptEditorView(TestScriptEditorModel& model, UiContext& context, LocalPresetStore* store,
                                           QWidget* parent)
    : TestScriptEditorView(model, store, parent) {
    setPresetEditorHost(PresetEditorWindow::host(context, store));
}

TestScriptEditorView::~TestScriptEditorView() = default;

QWidget* TestScriptEditorView::column() const { return column_; }

void TestScriptEditorView::setPresetEditorHost(std::function<void(const PresetEditorRequest&)> host) {
    editorHost_ = std::move(host);
}

ScriptStepView* TestScriptEditorView::cardOf(const Uuid& stepId) const {
    const auto it = stepRows_.find(stepId);
    return it != stepRows_.end() ? it->second->card() : nullptr;
}

void TestScriptEditorView::showEvent(QShowEvent* event) {
    QSplitter::showEvent(event);
    if (window() != this && window() != escapeWatched_) {
        if (escapeWatched_) escapeWatched_->removeEventFilter(this);
        escapeWatched_ = window();
        escapeWatched_->installEventFilter(this);
    }
    model_.loadPresets();
}

void TestScriptEditorView::buildHeader(QVBoxLayout* column) {
    header_ = new QWidget(column_);
    header_->setObjectName(QStringLiteral("editor.header"));
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(16, 10, 16, 10);
    const QColor secondary = Theme::style(Hierarchy::secondary);
    row->addWidget(EditorLook::symbol("list.number", secondary, 14, header_));
    auto* title = EditorLook::label(localized("Test Script"), TextStyle::headline, header_, QFont::DemiBold);
    title->setObjectName(QStringLiteral("editor.title"));
    row->addWidget(title);
    row->addStretch(1);

    // What the last removal took, with the way back.
    undoNotice_ = new QWidget(header_);
    undoNotice_->setObjectName(QStringLiteral("editor.undoNotice"));
    auto* undoRow = new QHBoxLayout(undoNotice_);
    undoRow->setContentsMargins(0, 0, 0, 0);
    undoRow->setSpacing(4);
    undoText_ = EditorLook::label(QString(), TextStyle::caption, undoNotice_, QFont::Normal, secondary);
    undoText_->setObjectName(QStringLiteral("editor.undoText"));
    undoRow->addWidget(undoText_);
    auto* undoButton = captionButton(QStringLiteral("editor.undo"), "arrow.uturn.backward", localized("Undo"),
                                     Theme::color(NamedColor::accent), undoNotice_);
    connect(undoButton, &QToolButton::clicked, this, [this] { model_.undoRemoval(); });
    undoRow->addWidget(undoButton);
    row->addWidget(undoNotice_);

    cancelSelection_ = new QPushButton(localized("Cancel Selection"), header_);
    cancelSelection_->setObjectName(QStringLiteral("editor.cancelSelection"));
    cancelSelection_->setFlat(true);
    cancelSelection_->setFont(Theme::font(TextStyle::caption));
    cancelSelection_->setIcon(QIcon(Icons::pixmap("xmark.circle.fill", secondary, 14, devicePixelRatioF())));
    connect(cancelSelection_, &QPushButton::clicked, this, [this] { model_.exitExtractionMode(); });
    row->addWidget(cancelSelection_);

    summary_ = new QWidget(header_);
    summary_->setObjectName(QStringLiteral("editor.summary"));
    auto* summaryRow = new QHBoxLayout(summary_);
    summaryRow->setContentsMargins(0, 0, 0, 0);
    summaryRow->setSpacing(8);
    countLabel_ = EditorLook::label(QString(), TextStyle::caption, summary_, QFont::Normal, secondary);
    countLabel_->setObjectName(QStringLiteral("editor.stepCount"));
    summaryRow->addWidget(countLabel_);
    validIcon_ = new QLabel(summary_);
    summaryRow->addWidget(validIcon_);
    validText_ = EditorLook::label(QString(), TextStyle::caption, summary_);
    validText_->setObjectName(QStringLiteral("editor.validity"));
    summaryRow->addWidget(validText_);
    row->addWidget(summary_);

    presetMenu_ = captionButton(QStringLiteral("editor.addPreset"), "tray.2", localized("Add Preset"),
                                Theme::style(Hierarchy::primary), header_);
    presetMenu_->setPopupMode(QToolButton::InstantPopup);
    presetMenu_->setMenu(new QMenu(presetMenu_));
    row->addWidget(presetMenu_);

    extract_ = new QPushButton(localized("Extract Preset"), header_);
    extract_->setObjectName(QStringLiteral("editor.extractPreset"));
    extract_->setFlat(true);
    extract_->setFont(Theme::font(TextStyle::caption));
    extract_->setIcon(QIcon(Icons::pixmap("scissors", Theme::color(NamedColor::indigo), 14, devicePixelRatioF())));
    Theme::setForeground(extract_, Theme::color(NamedColor::indigo));
    connect(extract_, &QPushButton::clicked, this, [this] { model_.enterExtractionMode(); });
    row->addWidget(extract_);

    trash_ = captionButton(QStringLiteral("editor.trash"), "trash", QString(), Theme::color(NamedColor::red, 0.7),
                           header_);
    trash_->setToolTip(localized("Remove all steps"));
    connect(trash_, &QToolButton::clicked, this, [this] { model_.removeAllSteps(); });
    row->addWidget(trash_);
    column->addWidget(header_);
}

void TestScriptEditorView::buildBanner(QVBoxLayout* column) {
    banner_ = new QWidget(column_);
    banner_->setObjectName(QStringLiteral("editor.banner"));
    banner_->setAutoFillBackground(true);
    QPalette look = banner_->palette();
    look.setColor(QPalette::Window, Theme::color(NamedColor::indigo, 0.85));
    banner_->setPalette(look);
    auto* row = new QHBoxLayout(banner_);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    QColor white(Qt::white);
    white.setAlphaF(0.8);
    row->addWidget(EditorLook::symbol("hand.tap", white, 14, banner_));
    bannerText_ = EditorLook::label(QString(), TextStyle::callout, banner_, QFont::Normal, QColor(Qt::white));
    bannerText_->setObjectName(QStringLiteral("editor.bannerText"));
    row->addWidget(bannerText_);
    row->addStretch(1);
    column->addWidget(banner_);
}

void TestScriptEditorView::buildList(QVBoxLayout* column) {
    listContent_ = new QWidget;
    listContent_->setObjectName(QStringLiteral("editor.list"));
    listBox_ = new QVBoxLayout(listContent_);
    listBox_->setContentsMargins(kListInset, kListInset, kListInset, kListInset);
    listBox_->setSpacing(8);
    endZone_ = new EndZone(listContent_);
    listBox_->addWidget(endZone_);
    listBox_->addStretch(1);
    scroll_ = EditorLook::scrollArea(listContent_, column_);
    scroll_->setObjectName(QStringLiteral("editor.scroll"));
    scroll_->installEventFilter(this);
    scroll_->viewport()->installEventFilter(this);
    column->addWidget(scroll_, 1);

    auto* empty = new EmptyState(column_);
    emptyState_ = empty;
    emptyState_->setObjectName(QStringLiteral("editor.emptyState"));
    auto* box = new QVBoxLayout(emptyState_);
    box->setSpacing(16);
    box->addStretch(1);
    emptySymbol_ = new QLabel(emptyState_);
    emptySymbol_->setObjectName(QStringLiteral("editor.emptySymbol"));
    emptySymbol_->setAlignment(Qt::AlignCenter);
    box->addWidget(emptySymbol_);
    symbolTurn_ = new QVariantAnimation(this);
    symbolTurn_->setObjectName(QStringLiteral("editor.emptySymbolTurn"));
    symbolTurn_->setDuration(300);
    symbolTurn_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(symbolTurn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& angle) {
        drawEmptySymbol(angle.toDouble());
    });
    emptyTitle_ = EditorLook::label(QString(), TextStyle::title3, emptyState_);
    emptyTitle_->setObjectName(QStringLiteral("editor.emptyTitle"));
    emptyTitle_->setAlignment(Qt::AlignCenter);
    box->addWidget(emptyTitle_);
    auto* hint = EditorLook::label(
        localized("Build your test script by dragging brick types\nfrom the left panel into this area"),
        TextStyle::callout, emptyState_, QFont::Normal, Theme::style(Hierarchy::tertiary));
    hint->setAlignment(Qt::AlignCenter);
    box->addWidget(hint);
    box->addStretch(1);
    column->addWidget(emptyState_, 1);
}

void TestScriptEditorView::buildBar(QVBoxLayout* column) {
    bar_ = new QFrame(column_);
    bar_->setObjectName(QStringLiteral("editor.extractionBar"));
    auto* row = new QHBoxLayout(bar_);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(12);
    auto* scissors = EditorLook::symbol("scissors", Theme::color(NamedColor::indigo), Icons::pixelSize(TextStyle::callout), bar_);
    scissors->setObjectName(QStringLiteral("editor.barSymbol"));
    row->addWidget(scissors);
    barText_ = EditorLook::label(QString(), TextStyle::callout, bar_, QFont::DemiBold);
    barText_->setObjectName(QStringLiteral("editor.barText"));
    row->addWidget(barText_);
    notice_ = EditorLook::label(QString(), TextStyle::caption, bar_, QFont::Normal, Theme::color(NamedColor::orange));
    notice_->setObjectName(QStringLiteral("editor.notice"));
    row->addWidget(notice_);
    row->addStretch(1);
    auto* cancel = new QPushButton(localized("Cancel"), bar_);
    cancel->setObjectName(QStringLiteral("editor.barCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] { model_.exitExtractionMode(); });
    row->addWidget(cancel);
    auto* extract = new QPushButton(localized("Extract to Preset"), bar_);
    extract->setObjectName(QStringLiteral("editor.barExtract"));
    extract->setDefault(true);
    connect(extract, &QPushButton::clicked, this, [this] {
        if (const auto range = model_.extractionRange()) model_.extractToPreset(range->first, range->second);
    });
    row->addWidget(extract);
    column->addWidget(bar_);
}

void TestScriptEditorView::fillPresetMenu() {
    QMenu* menu = presetMenu_->menu();
    menu->clear();
    menu->addSection(localized("Built-in"));
    const auto item = [this, menu](std::string_view symbol, const QString& text, std::function<void()> action) {
        QAction* entry = menu->addAction(Icons::glyph(symbol), text);
        connect(entry, &QAction::triggered, this, std::move(action));
    };
    for (const ScriptPreset& preset : ScriptPreset::builtInPresets())
        item("tray.full", presetLabel(preset), [this, preset] { model_.applyPreset(preset); });
    const auto custom = model_.customPresets();
    if (!custom.empty()) {
        menu->addSection(localized("Custom"));
        for (const ScriptPreset& preset : custom)
            item("person.crop.rectangle", presetLabel(preset), [this, preset] { model_.applyPreset(preset); });
    }
    menu->addSeparator();
    item("plus", localized("New Preset\u2026"), [this] { model_.openNewPresetEditor(); });
}

void TestScriptEditorView::syncHeader() {
    const int steps = model_.stepCount();
    const int invalid = model_.invalidCount();
    const bool mode = model_.isExtractionMode();
    countLabel_->setText(localizedCount("%lld steps", steps));
    const QColor tint = Theme::color(invalid == 0 ? NamedColor::green : NamedColor::red);
    validIcon_->setPixmap(Icons::pixmap(invalid == 0 ? "checkmark.circle.fill" : "exclamationmark.triangle.fill", tint,
                                        11, devicePixelRatioF()));
    validText_->setText(invalid == 0 ? localized("All valid") : localized("%lld invalid", {invalid}));
    Theme::setForeground(validText_, tint);
    cancelSelection_->setVisible(mode);
    summary_->setVisible(!mode && steps > 0);
    presetMenu_->setVisible(!mode);
    extract_->setVisible(!mode && model_.extractableCount() >= 2);
    trash_->setVisible(!mode && steps > 0);
    undoNotice_->setVisible(!mode && model_.canUndoRemoval());
    undoText_->setText(model_.undoText());
    endZone_->setVisible(!mode);
    scroll_->setVisible(steps > 0);
    emptyState_->setVisible(steps == 0);
}

void TestScriptEditorView::syncMode() {
    const bool mode = model_.isExtractionMode();
    banner_->setVisible(mode);
    bannerText_->setText(model_.bannerText());
    const QString bar = model_.barText();
    bar_->setVisible(mode && !bar.isEmpty());
    barText_->setText(bar);
    notice_->setText(model_.notice());
    notice_->setVisible(!model_.notice().isEmpty());
    listBox_->setContentsMargins(kListInset, kListInset, kListInset, kListInset + (bar_->isVisibleTo(this) ? kBarSpace : 0));
    palette_->setAttribute(Qt::WA_TransparentForMouseEvents, mode);
    palette_->setEnabled(!mode);
    if (mode) {
        auto* fade = new QGraphicsOpacityEffect(palette_);
        fade->setOpacity(0.3);
        palette_->setGraphicsEffect(fade);
    } else {
        palette_->setGraphicsEffect(nullptr);
    }
    if (mode) setHover(std::nullopt);
    syncHeader();
}

void TestScriptEditorView::syncEmptyState() {
    const bool targeted = model_.isDropTargeted();
    static_cast<EmptyState*>(emptyState_)->setTargeted(targeted);
    const QColor tint = targeted ? Theme::color(NamedColor::accent) : Theme::style(Hierarchy::secondary);
    // The symbol turns upright while a drag is over the column, and back when it leaves.
    const double angle = targeted ? 0.0 : -5.0;
    symbolTurn_->stop();
    if (emptySymbol_->isVisible() && symbolAngle_ != angle) {
        symbolTurn_->setStartValue(symbolAngle_);
        symbolTurn_->setEndValue(angle);
        symbolTurn_->start();
    } else {
        drawEmptySymbol(angle);
    }
    emptyTitle_->setText(targeted ? localized("Drop here!") : localized("Drag bricks from the palette"));
    Theme::setForeground(emptyTitle_, tint);
}

void TestScriptEditorView::drawEmptySymbol(double angle) {
    symbolAngle_ = angle;
    const QColor tint = model_.isDropTargeted() ? Theme::color(NamedColor::accent) : Theme::style(Hierarchy::secondary);
    QPixmap symbol = Icons::pixmap("arrow.left.to.line.compact", tint, 40, devicePixelRatioF());
    if (angle != 0.0) symbol = symbol.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
    emptySymbol_->setPixmap(symbol);
    emptySymbol_->setProperty("rotation", angle);
}

// Rows are looked up by step id and group id; only new ones are built and the rest are put
// back in the new order, so a moved card keeps its expanded state.
void TestScriptEditorView::syncRows() {
    const auto& rows = model_.stepRows();
    const auto& groups = model_.groupCards();
    std::vector<QWidget*> order;
    std::map<Uuid, StepRow*> keptRows;
    std::map<Uuid, GroupCard*> keptGroups;
    // The widget kept for that id, brought up to date, or a new one.
    const auto take = [&order](auto& old, auto& kept, const Uuid& id, const auto& state, auto make) {
        decltype(old.begin()->second) widget = nullptr;
        if (const auto it = old.find(id); it != old.end()) {
            widget = it->second;
            old.erase(it);
            widget->apply(state);
        } else {
            widget = make();
        }
        kept[id] = widget;
        order.push_back(widget);
    };
    std::size_t nextGroup = 0;
    for (const StepRowState& state : rows) {
        if (state.kind != StepRowState::Kind::nested) {
            take(stepRows_, keptRows, state.stepId, state, [&] { return new StepRow(*this, state, listContent_); });
            continue;
        }
        if (nextGroup >= groups.size() || groups[nextGroup].startIndex != state.index) continue;
        const GroupCardState& group = groups[nextGroup++];
        take(groupCards_, keptGroups, group.id, group, [&] { return new GroupCard(*this, group, listContent_); });
    }
    // Later: the row may be the sender of the click that removed it.
    const auto retire = [this](QWidget* w) {
        w->hide();
        listBox_->removeWidget(w);
        w->deleteLater();
    };
    for (auto& [id, row] : stepRows_) retire(row);
    for (auto& [id, card] : groupCards_) retire(card);
    stepRows_ = std::move(keptRows);
    groupCards_ = std::move(keptGroups);

    if (order != order_) {
        for (QWidget* w : order_)
            if (std::find(order.begin(), order.end(), w) != order.end()) listBox_->removeWidget(w);
        for (std::size_t i = 0; i < order.size(); ++i) listBox_->insertWidget(static_cast<int>(i), order[i]);
        order_ = std::move(order);
    }
    for (auto& [id, row] : stepRows_) row->card()->refreshIfChanged();
    syncHeader();
}

void TestScriptEditorView::clickedRow(int index) { model_.selectExtractionIndex(index); }

// While extraction is shown, Escape leaves it wherever the focus is in the window: the editor
// claims the key before the window's own Escape shortcut (which would close the window).
bool TestScriptEditorView::eventFilter(QObject* watched, QEvent* event) {
    const bool escape = (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
                        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier;
    if (escape && model_.isExtractionMode() && isVisible()) {
        event->accept();
        if (event->type() == QEvent::KeyPress) model_.exitExtractionMode();
        return true;
    }
    return QSplitter::eventFilter(watched, event);
}

QStringList TestScriptEditorView::itemsOf(const QMimeData& data) {
    // The palette drags a brick's raw name as plain text; anything else is a step or group id.
    if (const auto brick = BrickPaletteModel::droppedBrick(data)) return {QString::fromStdString(std::string(toRaw(*brick)))};
    return {data.text()};
}

TestScriptEditorView::DropTarget TestScriptEditorView::targetAt(QPoint columnPos) const {
    DropTarget target;
    if (model_.isExtractionMode() || order_.empty() || !scroll_->isVisibleTo(this)) return target;
    const QPoint at = listContent_->mapFrom(column_, columnPos);
    if (!listContent_->rect().contains(at)) return target;
    // A row owns the space from its top edge to the next row's top edge; below the last row
    // lies the end zone, which belongs to the column.
    for (std::size_t i = 0; i < order_.size(); ++i) {
        QWidget* w = order_[i];
        const int bottom = i + 1 < order_.size() ? order_[i + 1]->y() : w->geometry().bottom() + 1;
        if (at.y() >= bottom) continue;
        if (auto* row = dynamic_cast<StepRow*>(w)) {
            target.kind = DropTarget::Kind::row;
            target.index = row->state().index;
        } else if (auto* card = dynamic_cast<GroupCard*>(w)) {
            target.kind = DropTarget::Kind::group;
            target.index = card->state().startIndex;
            target.groupSteps = {IndexedStep{target.index, model_.stepBinding(target.index)}};
        }
        return target;
    }
    return target;
}

void TestScriptEditorView::setHover(std::optional<DropTarget> target) {
    if (hover_ == target) return;
    if (hover_) {
        if (hover_->kind == DropTarget::Kind::row) model_.setRowTargeted(false, hover_->index);
        else if (hover_->kind == DropTarget::Kind::group) model_.setGroupTargeted(false, hover_->groupSteps);
    }
    hover_ = std::move(target);
    if (hover_) {
        if (hover_->kind == DropTarget::Kind::row) model_.setRowTargeted(true, hover_->index);
        else if (hover_->kind == DropTarget::Kind::group) model_.setGroupTargeted(true, hover_->groupSteps);
    }
}

bool TestScriptEditorView::dragHover(const QMimeData& data, QPoint pos) {
    if (!data.hasText()) {
        dragEnded();
        return false;
    }
    const DropTarget target = targetAt(pos);
    setHover(target.kind == DropTarget::Kind::column ? std::nullopt : std::optional<DropTarget>(target));
    model_.setDropTargeted(true);
    // Near the list's top or bottom edge the list scrolls towards it.
    if (scroll_->isVisibleTo(this)) {
        const QPoint inScroll = scroll_->mapFrom(column_, pos);
        QScrollBar* bar = scroll_->verticalScrollBar();
        if (inScroll.y() >= 0 && inScroll.y() < 24) bar->setValue(bar->value() - 12);
        else if (inScroll.y() <= scroll_->height() && inScroll.y() > scroll_->height() - 24)
            bar->setValue(bar->value() + 12);
    }
    return true;
}

void TestScriptEditorView::dragEnded() {
    setHover(std::nullopt);
    model_.setDropTargeted(false);
}

bool TestScriptEditorView::drop(const QMimeData& data, QPoint pos) {
    const DropTarget target = targetAt(pos);
    dragEnded();
    if (!data.hasText()) return false;
    const QStringList items = itemsOf(data);
    switch (target.kind) {
    case DropTarget::Kind::row:
        return model_.handleRowDrop(items, target.index);
    case DropTarget::Kind::group:
        return model_.handleGroupCardDrop(items, target.index);
    case DropTarget::Kind::column:
        break;
    }
    return model_.handlePaletteDrop(items);
}

} // namespace kelvora::ui
