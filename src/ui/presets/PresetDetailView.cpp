/*
 * Turns one preset value into a read-only, scrollable page, built once in the constructor. The
 * kind functions at the top derive a label, colour and symbol from isBuiltIn and sharingScope. The
 * constructor stacks header, description, steps and details on one widget and hands that to a
 * scroll area at the end. For the steps it first works out the mode spans of the whole list, then
 * passes them with the lane count to stepRow(), which joins the text from stepDetailLine() with a
 * painted gutter. No signal is connected here, so what is shown stays as built.
 */
#include "ui/presets/PresetDetailView.h"

#include <charconv>
#include <cmath>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include "domain/script/BrickDescriptor.h"
#include "domain/script/ScriptStep.h"
#include "domain/script/StepParameterEnums.h"
#include "ui/base/Formatting.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/presets/PresetLook.h"
#include "ui/scripteditor/BrickCategoryStyle.h"
#include "ui/scripteditor/EditorLook.h"
#include "ui/shared/ModeSpanGutter.h"

namespace kelvora::ui {

NamedColor categoryColor(BrickType brick) { return BrickCategoryStyle::of(descriptor(brick).category).color; }

// A scope other than team falls through to mine, so a newly added scope would be shown as the
// user's own until it gets a test here.
PresetKind presetKind(const ScriptPreset& preset) {
    if (preset.isBuiltIn) return PresetKind::builtIn;
    return preset.sharingScope == SharingScope::team ? PresetKind::team : PresetKind::mine;
}

std::string_view presetKindLabel(PresetKind kind) {
    switch (kind) {
    case PresetKind::builtIn: return "Built-in";
    case PresetKind::team: return "Team";
    case PresetKind::mine: return "My";
    }
    // Reached only by a value outside the three enumerators. The switch has no default, so a
    // compiler that warns about unhandled enumerators can point out a new kind; presetKindColor()
    // and presetKindSymbol() fall back to the same kind, mine.
    return "My";
}

NamedColor presetKindColor(PresetKind kind) {
    switch (kind) {
    case PresetKind::builtIn: return NamedColor::indigo;
    case PresetKind::team: return NamedColor::green;
    case PresetKind::mine: return NamedColor::teal;
    }
    return NamedColor::teal;
}

std::string_view presetKindSymbol(PresetKind kind) {
    switch (kind) {
    case PresetKind::builtIn: return "tray.full";
    case PresetKind::team: return "person.2";
    case PresetKind::mine: return "person.crop.rectangle";
    }
    return "person.crop.rectangle";
}

// The precision is chosen from the value before rounding: 30.0 gives "30", 2.5 gives "2.5" and
// 29.96 gives "30.0".
std::string PresetDetailView::formattedSeconds(double seconds) {
    // to_chars ignores the C locale, which the toolkit sets from the environment.
    char buffer[64];
    const int precision = seconds == std::round(seconds) ? 0 : 1;
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, precision);
    // to_chars reports an error when the text does not fit the 64 characters, as with 1e70 and its
    // 71 digits, and the caller then gets an empty string. It writes no terminating zero, so the
    // end pointer sets the length.
    return written.ec == std::errc() ? std::string(buffer, written.ptr) : std::string();
}

// Gathers the parts in a fixed order and joins them at the end, so a missing part leaves no stray
// separator. With the English texts, a summary "Tap", a time-out of 30 and 2 retries give "Tap ·
// timeout: 30s · retries: 2". A time-out that is unset or 0 and a retry count of 0 add nothing;
// nullopt tells stepRow() to leave the line out.
std::optional<std::string> PresetDetailView::stepDetailLine(const PresetStep& step) {
    std::vector<std::string> parts;
    if (auto summary = ScriptStep(step, 0).stepSubtitle(); summary && !summary->empty()) parts.push_back(*summary);
    if (step.timeout && *step.timeout > 0)
        parts.push_back(Texts::shared().lookup("timeout: %@s", Texts::localizable, {formattedSeconds(*step.timeout)}));
    if (step.retryCount > 0)
        parts.push_back(Texts::shared().lookup("retries: %lld", Texts::localizable, {step.retryCount}));
    if (parts.empty()) return std::nullopt;
    std::string line = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) line += " · " + parts[i];
    return line;
}

// The spans are worked out from the whole step list at once; stepRow() later picks the cells for
// one position out of them.
std::vector<ModeSpan> PresetDetailView::modeSpans(const ScriptPreset& preset) {
    return ModeSpan::spans(preset.scriptSteps(0));
}

namespace {

// One step: the row's rounded background and, left of its content, the lane gutter.
class PresetStepRow final : public QWidget {
public:
    PresetStepRow(std::vector<std::optional<ModeLaneCell>> cells, QWidget* parent)
        : QWidget(parent), cells_(std::move(cells)) {
        setObjectName(QStringLiteral("presets.detail.step"));
    }

protected:
    // The background goes first so that the gutter lies on top of it; the labels are child
    // widgets, which Qt paints after their parent. The gutter starts at x = 8, the left margin
    // stepRow() gives its layout, so the two must change together.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath background;
        background.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(background, EditorLook::role(QPalette::Base));
        if (!cells_.empty())
            ModeSpanGutter::paint(painter, QRectF(8, 0, ModeSpanGutter::width(cells_.size()), height()), cells_);
    }

private:
    std::vector<std::optional<ModeLaneCell>> cells_;
};

QColor secondaryColor() { return Theme::style(Hierarchy::secondary); }
QColor tertiaryColor() { return Theme::style(Hierarchy::tertiary); }

// Qt labels guess by default whether a text is rich text. Fixing the format to plain text shows
// angle brackets in a preset's name or description as they were typed.
QLabel* plainLabel(const QString& text, TextStyle style, QWidget* parent, QFont::Weight weight = QFont::Normal,
                   std::optional<QColor> color = std::nullopt, bool wraps = false) {
    auto* label = EditorLook::label(text, style, parent, weight, color, wraps);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The position counts from 0 and is shown from 1, so the first step reads "1.". The lane count is
// the same for the whole list, also for steps outside a span, which keeps numbers, icons and
// titles in line from row to row.
QWidget* stepRow(const PresetStep& step, std::size_t position, const std::vector<ModeSpan>& spans,
                 std::int64_t lanes, QWidget* parent) {
    auto* row = new PresetStepRow(
        lanes > 0 ? ModeSpan::laneCells(static_cast<std::int64_t>(position), spans, lanes)
                  : std::vector<std::optional<ModeLaneCell>>{},
        parent);
    auto* box = new QHBoxLayout(row);
    box->setContentsMargins(8, 6, 8, 6);
    box->setSpacing(12);
    // Leaves room for the gutter that paintEvent() draws straight on the row, as the layout knows
    // nothing of it. The reserved and the painted width agree as long as laneCells() returns one
    // cell per lane.
    if (lanes > 0) box->addSpacing(static_cast<int>(ModeSpanGutter::width(static_cast<std::size_t>(lanes))));

    auto* number = plainLabel(QString::number(position + 1) + QLatin1Char('.'), TextStyle::callout, row, QFont::Normal,
                              secondaryColor());
    number->setObjectName(QStringLiteral("presets.detail.step.number"));
    number->setFixedWidth(24);
    number->setAlignment(Qt::AlignRight | Qt::AlignTop);
    QFont digits = number->font();
    digits.setStyleHint(QFont::Monospace);
    number->setFont(digits);
    box->addWidget(number, 0, Qt::AlignTop);

    auto* icon = EditorLook::symbol(descriptor(step.brickType).icon, Theme::color(categoryColor(step.brickType)),
                                    Icons::pixelSize(TextStyle::callout), row);
    icon->setFixedWidth(22);
    icon->setAlignment(Qt::AlignCenter);
    box->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = plainLabel(QString::fromStdString(displayName(step.brickType)), TextStyle::callout, row, QFont::Medium);
    title->setObjectName(QStringLiteral("presets.detail.step.title"));
    texts->addWidget(title);
    if (const auto line = PresetDetailView::stepDetailLine(step)) {
        auto* detail = plainLabel(QString::fromStdString(*line), TextStyle::caption, row, QFont::Normal, secondaryColor(), true);
        detail->setObjectName(QStringLiteral("presets.detail.step.detail"));
        texts->addWidget(detail);
    }
    // finishSession gets no line, so a row without one stands for that policy.
    if (step.failurePolicy != FailurePolicy::finishSession) {
        auto* policy = plainLabel(localized("On failure: %@", std::vector<RunTextArg>{displayName(step.failurePolicy)}), TextStyle::caption2, row,
                                  QFont::Normal, tertiaryColor());
        policy->setObjectName(QStringLiteral("presets.detail.step.failurePolicy"));
        texts->addWidget(policy);
    }
    box->addLayout(texts, 1);
    return row;
}

// The labels get their parent here because the line is a bare layout; it should be the widget that
// the outer layout belongs to. The fixed caption width starts the values in one column, and a
// value can be selected with the mouse for copying.
void addDetailRow(QVBoxLayout& rows, const QString& label, const QString& value, const char* name, QWidget* parent) {
    auto* line = new QHBoxLayout;
    line->setSpacing(12);
    auto* caption = plainLabel(label, TextStyle::callout, parent, QFont::Normal, secondaryColor());
    caption->setFixedWidth(80);
    line->addWidget(caption, 0, Qt::AlignTop);
    auto* text = plainLabel(value, TextStyle::callout, parent);
    text->setObjectName(name);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(text, 0, Qt::AlignTop);
    line->addStretch(1);
    rows.addLayout(line);
}

} // namespace

// The argument is moved into preset_ first, so the body reads preset_ alone. The stack widget
// starts without a parent and is handed to the scroll area in the last step.
PresetDetailView::PresetDetailView(ScriptPreset preset, QWidget* parent) : QWidget(parent), preset_(std::move(preset)) {
    setObjectName(QStringLiteral("presets.detail"));
    const auto kind = presetKind(preset_);
    auto* stack = new QWidget;
    auto* box = new QVBoxLayout(stack);
    box->setContentsMargins(24, 24, 24, 24);
    box->setSpacing(20);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    // The header symbol is the same for the three kinds and differs in colour; the list rows use
    // presetKindSymbol() instead.
    auto* mark = EditorLook::symbol("tray.full", Theme::color(presetKindColor(kind)), Icons::pixelSize(TextStyle::largeTitle),
                                    stack);
    mark->setObjectName(QStringLiteral("presets.detail.mark"));
    mark->setFixedSize(48, 48);
    mark->setAlignment(Qt::AlignCenter);
    header->addWidget(mark, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(6);
    auto* name = plainLabel(QString::fromStdString(preset_.name), TextStyle::title, stack, QFont::Bold, std::nullopt, true);
    name->setObjectName(QStringLiteral("presets.detail.name"));
    titles->addWidget(name);
    auto* badges = new QHBoxLayout;
    badges->setSpacing(8);
    badges->addWidget(presetBadge(localized(presetKindLabel(kind)), presetKindColor(kind), TextStyle::caption,
                                  "presets.detail.kindBadge", stack));
    if (preset_.isArchived)
        badges->addWidget(presetBadge(localized("Archived"), NamedColor::orange, TextStyle::caption,
                                      "presets.detail.archivedBadge", stack));
    badges->addWidget(plainLabel(QStringLiteral("·"), TextStyle::callout, stack, QFont::Normal, tertiaryColor()));
    auto* count = plainLabel(localizedCount("%lld steps", static_cast<std::int64_t>(preset_.steps.size())), TextStyle::callout, stack,
                             QFont::Normal, secondaryColor());
    count->setObjectName(QStringLiteral("presets.detail.stepCount"));
    badges->addWidget(count);
    badges->addStretch(1);
    titles->addLayout(badges);
    header->addLayout(titles, 1);
    box->addLayout(header);
    box->addWidget(EditorLook::divider(stack));

    // The divider belongs to the section: without a description both are left out, so two dividers
    // do not meet.
    if (!preset_.presetDescription.empty()) {
        auto* section = new QVBoxLayout;
        section->setSpacing(8);
        section->addWidget(plainLabel(localized("Description"), TextStyle::headline, stack, QFont::DemiBold));
        auto* description = plainLabel(QString::fromStdString(preset_.presetDescription), TextStyle::body, stack,
                                       QFont::Normal, Theme::style(Hierarchy::primary), true);
        description->setObjectName(QStringLiteral("presets.detail.description"));
        section->addWidget(description);
        box->addLayout(section);
        box->addWidget(EditorLook::divider(stack));
    }

    auto* steps = new QVBoxLayout;
    steps->setSpacing(12);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(plainLabel(localized("Steps"), TextStyle::headline, stack, QFont::DemiBold));
    auto* headingCount =
        plainLabel(localized("(%lld)", std::vector<RunTextArg>{static_cast<std::int64_t>(preset_.steps.size())}), TextStyle::subheadline, stack,
                   QFont::Normal, secondaryColor());
    headingCount->setObjectName(QStringLiteral("presets.detail.stepsHeadingCount"));
    heading->addWidget(headingCount);
    heading->addStretch(1);
    steps->addLayout(heading);
    if (preset_.steps.empty()) {
        auto* none = plainLabel(localized("This preset has no steps."), TextStyle::callout, stack, QFont::Normal,
                                secondaryColor());
        QFont italic = none->font();
        italic.setItalic(true);
        none->setFont(italic);
        none->setObjectName(QStringLiteral("presets.detail.noSteps"));
        steps->addWidget(none);
    } else {
        // Computed once before the loop and shared by the rows. A lane count of 0 leaves the
        // gutter out of the whole list.
        const auto spans = modeSpans(preset_);
        const auto lanes = ModeSpan::laneCount(spans);
        auto* list = new QVBoxLayout;
        list->setSpacing(8);
        for (std::size_t i = 0; i < preset_.steps.size(); ++i) list->addWidget(stepRow(preset_.steps[i], i, spans, lanes, stack));
        steps->addLayout(list);
    }
    box->addLayout(steps);
    box->addWidget(EditorLook::divider(stack));

    auto* details = new QVBoxLayout;
    details->setSpacing(6);
    details->addWidget(plainLabel(localized("Details"), TextStyle::headline, stack, QFont::DemiBold));
    addDetailRow(*details, localized("Version"), QStringLiteral("v") + QString::number(preset_.version),
                 "presets.detail.version", stack);
    // An owner that is unset or empty gets no row, and neither does an unset date below, so the
    // page shows no blank values.
    if (preset_.ownerID && !preset_.ownerID->empty())
        addDetailRow(*details, localized("Owner"), QString::fromStdString(*preset_.ownerID), "presets.detail.owner", stack);
    if (preset_.createdAt)
        addDetailRow(*details, localized("Created"), formatDate(*preset_.createdAt, DateStyle::medium),
                     "presets.detail.created", stack);
    if (preset_.updatedAt)
        addDetailRow(*details, localized("Updated"), formatDate(*preset_.updatedAt, DateStyle::medium),
                     "presets.detail.updated", stack);
    box->addLayout(details);
    // Takes up spare height, so a short preset stays at the top instead of being spread over the
    // page.
    box->addStretch(1);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(EditorLook::scrollArea(stack, this));
}

} // namespace kelvora::ui
