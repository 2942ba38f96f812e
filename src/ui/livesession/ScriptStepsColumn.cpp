/*
 * Paints a session's script steps as a list and keeps the current step in view. The delegate takes
 * only the row number from the model index and reads the step itself from the view model, so the
 * list model and steps() must describe the same steps in the same order. Two animations drive the
 * column: one supplies the angle of the busy arc, the other moves the scroll bar. Step changes
 * lead to refresh(), which updates the count, the page and the busy animation; a change of the
 * current index leads to followCurrentStep().
 */
#include "ui/livesession/ScriptStepsColumn.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "domain/script/BrickCatalogue.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/livesession/LiveColumnParts.h"
#include "ui/livesession/SessionDriverViewModel.h"
#include "ui/livesession/SessionStepListModel.h"
#include "ui/shared/ModeSpanGutter.h"

namespace kelvora::ui {

namespace {

using StateKind = StepExecutionState::Kind;

// How one step state is drawn. The icon pointer refers to string literals in lookOf(), so a look
// can be copied without owning any text.
struct StepLook {
    const char* icon; // empty: the busy indicator
    QColor iconColor;
    QColor brickColor;
    QColor titleColor;
    bool semibold = false;
};

// Colours are looked up on each call, so a repaint takes whatever Theme returns at that moment.
StepLook lookOf(StateKind kind) {
    const QColor secondary = Theme::style(Hierarchy::secondary);
    const QColor primary = Theme::style(Hierarchy::primary);
    switch (kind) {
    case StateKind::running:
        return {"", Theme::color(NamedColor::accent), Theme::color(NamedColor::accent), primary, true};
    case StateKind::succeeded:
        return {"checkmark.circle.fill", Theme::color(NamedColor::green), Theme::color(NamedColor::green), primary};
    case StateKind::skipped:
        return {"forward.circle.fill", Theme::color(NamedColor::yellow), Theme::color(NamedColor::yellow), secondary};
    case StateKind::stopped:
        return {"stop.circle.fill", Theme::color(NamedColor::orange), Theme::color(NamedColor::orange),
                Theme::color(NamedColor::orange)};
    case StateKind::failed:
        return {"xmark.circle.fill", Theme::color(NamedColor::red), Theme::color(NamedColor::red), Theme::color(NamedColor::red)};
    case StateKind::pending:
        break;
    }
    // Pending leaves the switch and ends here, so a value outside the enumerators gets the same
    // quiet look.
    return {"circle", Theme::style(Hierarchy::quaternary), secondary, secondary};
}

// Fixed height in pixels for every row, with or without a subtitle; the list's uniform item sizes
// depend on it.
constexpr int stepRowHeight = 40;

// Holds references to the view model and the busy animation, so both must outlive the delegate's
// last paint.
class ScriptStepDelegate final : public QStyledItemDelegate {
public:
    ScriptStepDelegate(SessionDriverViewModel& model, const QVariantAnimation& busy, QObject* parent)
        : QStyledItemDelegate(parent), model_(model), busy_(busy) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), stepRowHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const auto& steps = model_.steps();
        // A row the steps vector does not have paints nothing. The return comes before save(), so
        // the painter's save and restore stay paired.
        if (index.row() < 0 || index.row() >= static_cast<int>(steps.size())) return;
        const auto& step = steps[static_cast<std::size_t>(index.row())];
        const StepLook look = lookOf(step.state.kind());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect row = option.rect.adjusted(8, 2, -8, -2);
        if (step.state.kind() == StateKind::running) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(Theme::color(NamedColor::accent, 0.08));
            painter->drawRoundedRect(row, 4, 4);
        }
        // x walks from left to right and each part adds its width and gap. For a row starting at 0
        // without lanes: number at 8, state icon slot at 40, brick icon at 64, title at 88. Lanes
        // push all of these right by the gutter width plus 8.
        int x = row.left();
        const auto lanes = ModeSpan::laneCount(model_.modeSpans());
        if (lanes > 0) {
            // Painted on the viewport, so the connectors may reach past the gutter.
            ModeSpanGutter::paint(*painter, QRectF(x, option.rect.top(), ModeSpanGutter::width(lanes), option.rect.height()),
                                  ModeSpan::laneCells(step.index, model_.modeSpans(), lanes));
            x += static_cast<int>(ModeSpanGutter::width(lanes)) + 8;
        }
        const int midY = row.center().y();
        QFont number = Theme::font(TextStyle::caption);
        number.setFamily(QStringLiteral("monospace"));
        painter->setFont(number);
        painter->setPen(Theme::style(Hierarchy::secondary));
        painter->drawText(QRect(x, row.top(), 24, row.height()), Qt::AlignRight | Qt::AlignVCenter, QString::number(step.index + 1));
        x += 24 + 8;
        const int glyph = Icons::pixelSize(TextStyle::caption2);
        // Centres the glyph in a slot 16 wide: a glyph of 12 starts 2 pixels in. Changing the slot
        // width means changing the advance after it too.
        const QRect stateSlot(x + (16 - glyph) / 2, midY - glyph / 2, glyph, glyph);
        if (look.icon[0] == '\0') {
            // The busy indicator: an arc turning with the column's animation.
            QPen pen(look.iconColor, 1.5);
            pen.setCapStyle(Qt::RoundCap);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            // Qt counts arc angles in sixteenths of a degree, counterclockwise. The minus sign
            // makes the arc turn clockwise; a value of 90 starts it at -1440, and the span stays
            // three quarters of a circle.
            painter->drawArc(stateSlot, -busy_.currentValue().toInt() * 16, 270 * 16);
        } else {
            painter->drawPixmap(stateSlot, Icons::pixmap(look.icon, look.iconColor, glyph));
        }
        x += 16 + 8;
        const auto icon = BrickCatalogue::entry(step.brickType).descriptor.icon;
        painter->drawPixmap(QRect(x, midY - 7, 14, 14), Icons::pixmap(icon, look.brickColor, 14));
        x += 16 + 8;
        QFont titleFont = Theme::font(TextStyle::callout, look.semibold ? QFont::DemiBold : QFont::Normal);
        // In a very narrow column the space left can be zero or negative; the width is held at 1
        // or more.
        const QRect text(x, row.top(), std::max(1, row.right() - x), row.height());
        painter->setFont(titleFont);
        painter->setPen(look.titleColor);
        if (step.subtitle) {
            const QFontMetrics titleMetrics(titleFont);
            painter->drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()), Qt::AlignLeft | Qt::AlignTop,
                              QString::fromStdString(step.title));
            const QFont caption = Theme::font(TextStyle::caption);
            painter->setFont(caption);
            painter->setPen(Theme::style(Hierarchy::secondary));
            // The subtitle gets what the title line leaves, less one pixel of gap: in a 36 pixel
            // row with an 18 pixel title it starts 19 down and is 17 high.
            const QRect sub(text.left(), text.top() + titleMetrics.height() + 1, text.width(),
                            text.height() - titleMetrics.height() - 1);
            painter->drawText(sub, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                              QFontMetrics(caption).elidedText(QString::fromStdString(*step.subtitle), Qt::ElideRight, sub.width()));
        } else {
            painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(step.title));
        }
        painter->restore();
    }

private:
    SessionDriverViewModel& model_;
    const QVariantAnimation& busy_;
};

} // namespace

ScriptStepsColumn::ScriptStepsColumn(SessionDriverViewModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("liveSession.stepsColumn"));
    // Created before the list because the delegate is given a reference to it.
    busy_ = new QVariantAnimation(this);
    busy_->setStartValue(0);
    busy_->setEndValue(360);
    busy_->setDuration(1000);
    // Loops until refresh() stops it, one full turn a second.
    busy_->setLoopCount(-1);
    scroll_ = new QVariantAnimation(this);
    scroll_->setDuration(300);
    scroll_->setEasingCurve(QEasingCurve::InOutQuad);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const auto header = LiveColumnParts::addHeader(column, this, "list.number", localized("Script"), "liveSession.steps.count");
    header.row->addWidget(header.count);
    count_ = header.count;

    body_ = new QStackedWidget(this);
    // Must be added before the list: refresh() selects page 0 for no steps and page 1 for the
    // list.
    LiveColumnParts::emptyState(body_, "puzzlepiece.extension", 36, localized("No script steps"),
                                "liveSession.steps.emptyTitle", localized("This test case has no bricks configured."),
                                "liveSession.steps.emptyDetail");
    list_ = new QListView(body_);
    list_->setObjectName(QStringLiteral("liveSession.steps.list"));
    list_->setModel(model_.stepsModel());
    list_->setItemDelegate(new ScriptStepDelegate(model_, *busy_, list_));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // followCurrentStep() computes its target in pixels; scrolling per item would make the bar
    // count rows instead.
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setUniformItemSizes(true);
    body_->addWidget(list_);
    column->addWidget(body_, 1);

    // The view cannot know that the delegate's drawing depends on the animation, so each new angle
    // asks for a repaint.
    connect(busy_, &QVariantAnimation::valueChanged, list_->viewport(), [this] { list_->viewport()->update(); });
    connect(scroll_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { list_->verticalScrollBar()->setValue(value.toInt()); });
    connect(&model_, &SessionDriverViewModel::stepsReplaced, this, [this] { refresh(); });
    connect(model_.stepsModel(), &QAbstractItemModel::dataChanged, this, [this] { refresh(); });
    connect(&model_, &SessionDriverViewModel::currentStepIndexChanged, this, [this] { followCurrentStep(); });
    // Taken over without scrolling, so only a later change of the index moves the list.
    shownCurrent_ = model_.currentStepIndex();
    refresh();
}

bool ScriptStepsColumn::isBusyIndicatorAnimating() const { return busy_->state() == QAbstractAnimation::Running; }

void ScriptStepsColumn::refresh() {
    const auto& steps = model_.steps();
    count_->setText(localizedCount("%lld steps", static_cast<std::int64_t>(steps.size())));
    body_->setCurrentIndex(steps.empty() ? 0 : 1);
    const bool anyRunning = std::any_of(steps.begin(), steps.end(),
                                        [](const ExecutableStep& s) { return s.state.kind() == StateKind::running; });
    // An animation that already turns is left alone, so further step changes do not disturb the
    // arc.
    if (anyRunning && busy_->state() != QAbstractAnimation::Running) busy_->start();
    if (!anyRunning) busy_->stop();
}

void ScriptStepsColumn::followCurrentStep() {
    const auto current = model_.currentStepIndex();
    if (current == shownCurrent_) return;
    // Stored before the range check, so losing the current step counts as a change: going 3, none,
    // 3 scrolls to row 3 again.
    shownCurrent_ = current;
    if (!current || *current < 0 || *current >= static_cast<std::int64_t>(model_.steps().size())) return;
    const int row = static_cast<int>(*current);
    const QRect rect = list_->visualRect(model_.stepsModel()->index(row));
    auto* bar = list_->verticalScrollBar();
    // visualRect() is relative to the viewport, so the bar's value is added to get a content
    // position. With the bar at 100, a 400 pixel viewport and row 10, the row's centre is at 319
    // and the target is 219. Near either end the clamp wins and the row stays off centre.
    const int target = std::clamp(bar->value() + rect.center().y() - list_->viewport()->height() / 2, bar->minimum(), bar->maximum());
    lastCentred_ = row;
    // A scroll still under way is dropped and the new one starts from where the bar is now, so
    // quick step changes do not jump back.
    scroll_->stop();
    scroll_->setStartValue(bar->value());
    scroll_->setEndValue(target);
    scroll_->start();
}

} // namespace kelvora::ui
