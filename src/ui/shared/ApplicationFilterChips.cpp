/*
 * Draws a wrapping row of capsule chips, one per application, that filter by application and
 * scroll once they pass a row limit. New applications or counts rebuild the chips, while a new
 * selection only restyles them. A click does not change the selection here: it hands the toggled
 * set to the writer callback, and the owner answers through `setSelectedIds`. Each rebuild or
 * resize ends in `measure`, which sets the widget's fixed height from the wrapped content.
 */
#include "ui/shared/ApplicationFilterChips.h"

#include <cmath>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "ui/base/Theme.h"
#include "ui/shared/ChipsFlowLayout.h"

namespace kelvora::ui {

namespace {
// Shared by `sizeHint` and `paintEvent`: the space reserved at the sides has to match the inset
// the text is drawn with, or the title would be cut off.
constexpr int kHorizontalPadding = 10;
constexpr int kVerticalPadding = 4;
} // namespace

ApplicationChip::ApplicationChip(const QString& title, bool selected, QWidget* parent)
    : QAbstractButton(parent), selected_(selected) {
    setText(title);
    setFont(Theme::font(TextStyle::caption));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The padding counts on both sides: a title 50 wide and 15 high gives a chip of 70 by 23.
QSize ApplicationChip::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2 * kHorizontalPadding, metrics.height() + 2 * kVerticalPadding};
}

void ApplicationChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel so that the outline, one pixel wide, falls on whole pixels and is
    // not cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    const QColor accent = Theme::color(NamedColor::accent);
    painter.fillPath(capsule, selected_ ? Theme::color(NamedColor::accent, 0.22) : Theme::color(NamedColor::gray, 0.12));
    painter.setPen(QPen(selected_ ? accent : Theme::color(NamedColor::gray, 0.35), 1));
    painter.drawPath(capsule);
    painter.setPen(selected_ ? accent : Theme::style(Hierarchy::primary));
    painter.setFont(font());
    painter.drawText(rect().adjusted(kHorizontalPadding, 0, -kHorizontalPadding, 0), Qt::AlignCenter | Qt::TextSingleLine,
                     text());
}

ApplicationFilterChips::ApplicationFilterChips(int maxVisibleRows, SelectionWriter writeSelection, QWidget* parent)
    : QWidget(parent), maxVisibleRows_(maxVisibleRows), writeSelection_(std::move(writeSelection)) {
    setObjectName(QStringLiteral("applicationFilterChips"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    content_ = new QWidget;
    flow_ = new ChipsFlowLayout(content_, 6, 6);
    flow_->setContentsMargins(0, 1, 0, 1);
    scroll_->setWidget(content_);
    layout->addWidget(scroll_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Hidden until `rebuild` finds at least one application.
    setVisible(false);
}

void ApplicationFilterChips::setApplications(std::vector<TestedApplication> applications) {
    applications_ = std::move(applications);
    rebuild();
}

void ApplicationFilterChips::setCounts(std::optional<std::map<Uuid, int>> counts) {
    counts_ = std::move(counts);
    rebuild();
}

// Chips are matched to applications by position, which holds because `rebuild` adds them in the
// order of `applications_`. The count check guards against a layout with fewer chips than
// applications.
void ApplicationFilterChips::setSelectedIds(std::set<Uuid> selectedIds) {
    if (selectedIds == selected_) return;
    selected_ = std::move(selectedIds);
    // Restyled in place: this may run inside a chip's own click.
    for (std::size_t i = 0; i < applications_.size() && static_cast<int>(i) < flow_->count(); ++i)
        if (auto* chip = static_cast<ApplicationChip*>(flow_->itemAt(static_cast<int>(i))->widget()))
            chip->setSelectedChip(selected_.contains(applications_[i].id));
}

// Deletes the chips at once, so it must not run inside a chip's click. `takeAt` passes ownership
// on, and deleting a layout item leaves its widget alive, hence the two deletes.
void ApplicationFilterChips::rebuild() {
    while (QLayoutItem* item = flow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    setVisible(!applications_.empty());
    for (const auto& app : applications_) {
        auto* chip = new ApplicationChip(QString::fromStdString(chipTitle(app.appName, app.id, counts_)),
                                         selected_.contains(app.id), content_);
        chip->setObjectName(QStringLiteral("applicationFilterChip.") + QString::fromStdString(app.id.toString()));
        chip->setToolTip(QString::fromStdString(app.appName));
        // The id is copied because `app` refers into a vector that may be replaced. `selected_` is
        // read at the time of the click, so the toggle starts from the latest selection.
        connect(chip, &QAbstractButton::clicked, this, [this, id = app.id] {
            // The screen owns the selection; it answers with setSelectedIds.
            if (writeSelection_) writeSelection_(toggledSelection(selected_, id));
        });
        flow_->addWidget(chip);
        // A layout shows a new child of a shown widget only later, and until then the flow
        // measures it as empty: the row would stay one pixel tall.
        chip->show();
    }
    measure();
}

void ApplicationFilterChips::measure() {
    if (applications_.empty()) return;
    // The viewport may have no width before the first layout; the widget's own width stands in
    // until a resize measures again.
    const int width = scroll_->viewport()->width() > 0 ? scroll_->viewport()->width() : this->width();
    // The first chip's height stands for every row, as the chips share one font and hold a single
    // line.
    if (flow_->count() > 0) chipHeight_ = flow_->itemAt(0)->sizeHint().height();
    contentHeight_ = width > 0 ? flow_->heightForWidth(width) : 0;
    const double limit = ChipsArea::rowLimit(maxVisibleRows_, chipHeight_);
    const bool scrolls = ChipsArea::scrolls(limit, contentHeight_);
    scroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // A screen may give the row margins of its own: the chips' area comes inside them.
    const int area = visibleHeight();
    const int height = area + contentsMargins().top() + contentsMargins().bottom();
    // Setting the height can bring a resize event and so another `measure`; the test stops that
    // once both heights fit. With an area of 50 and margins of 4 above and below, the widget is 58
    // high.
    if (scroll_->height() != area || this->height() != height) setFixedHeight(height);
}

// Worked out from the chip and content heights that the last `measure` stored, not from the layout
// as it is now.
bool ApplicationFilterChips::scrollEnabled() const {
    return ChipsArea::scrolls(ChipsArea::rowLimit(maxVisibleRows_, chipHeight_), contentHeight_);
}

// Rounded up, so a height of 40.2 becomes 41 and the last row is not clipped.
int ApplicationFilterChips::visibleHeight() const {
    return static_cast<int>(std::ceil(
        ChipsArea::visibleHeight(contentHeight_, ChipsArea::rowLimit(maxVisibleRows_, chipHeight_))));
}

// A new width can wrap the chips into more or fewer rows, which changes the height needed.
void ApplicationFilterChips::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    measure();
}

// Chips take their font and size when created, so a font or style change needs new ones. The event
// still goes on to QWidget.
bool ApplicationFilterChips::event(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) rebuild();
    return QWidget::event(event);
}

} // namespace kelvora::ui
