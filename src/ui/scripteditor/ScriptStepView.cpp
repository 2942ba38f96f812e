/*
 * Draws one script step as a card and edits it through a StepBinding, which reads and stores the
 * whole step. An edit takes a fresh copy of the step, changes it and goes through write(), which
 * stores it and calls refresh(); that reads the step back and passes it to the header, the panels
 * and the language controls. Colours and icons take another path, through restyle() and the
 * Theme::follow callbacks, while paintEvent() draws background, header tint and border. The header
 * is built in the constructor, the parameter section on first expansion, so its pointers may still
 * be null.
 */
#include "ui/scripteditor/ScriptStepView.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/scripteditor/BrickCategoryStyle.h"
#include "ui/scripteditor/EditorLook.h"
#include "ui/scripteditor/OcrLanguageCatalog.h"
#include "ui/scripteditor/StepCardRules.h"
#include "ui/scripteditor/StepFieldWidgets.h"
#include "ui/scripteditor/TestScriptEditorModel.h"

namespace kelvora::ui {

namespace step_card {

// One line that ends in "…" when the card is too narrow, instead of widening it.
class ElidingLabel : public QLabel {
public:
    using QLabel::QLabel;
    // A minimum width of 0 lets the layout squeeze the label below its text; QLabel's own hint
    // would keep the card as wide as the whole summary.
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    // Replaces QLabel's painting, so the text is cut to the current width on each paint. text()
    // keeps the full string, which refresh() can therefore also use as the tooltip.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(palette().color(foregroundRole()));
        p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }
};

QColor separatorColor() { return EditorLook::role(QPalette::Mid); }

// A small rounded chip on a tinted background.
QFrame* chip(const QString& name, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(5, 2, 5, 2);
    row->setSpacing(2);
    return frame;
}

// QLabel derives from QFrame, so a bare QFrame rule would also give the labels inside the chip
// their own background and rounded corners; the object name limits the rule to the chip.
void tintChip(QFrame* frame, const QColor& background) {
    frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 4px; }")
                             .arg(frame->objectName(), EditorLook::rgba(background)));
}

// Leaves the button without an icon: restyle() or a Theme::follow callback sets it, since its
// colour depends on the theme.
QToolButton* headerButton(const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(28, 28);
    button->setIconSize(QSize(Icons::pixelSize(TextStyle::callout), Icons::pixelSize(TextStyle::callout)));
    return button;
}

// The callback can run after this function has returned, and a copied string_view still points to
// the caller's characters, so symbol has to outlive the badge; the callers pass literals.
QWidget* badge(const QString& name, std::string_view symbol, const QString& title, NamedColor color, QWidget* parent) {
    QFrame* frame = chip(name, parent);
    frame->layout()->setContentsMargins(6, 3, 6, 3);
    frame->layout()->setSpacing(4);
    auto* icon = new QLabel(frame);
    auto* text = new QLabel(title, frame);
    text->setFont(Theme::font(TextStyle::caption2, QFont::Medium));
    frame->layout()->addWidget(icon);
    frame->layout()->addWidget(text);
    Theme::follow(frame, [=] {
        const QColor c = Theme::color(color);
        icon->setPixmap(Icons::pixmap(symbol, c, Icons::pixelSize(TextStyle::caption2), frame->devicePixelRatioF()));
        Theme::setForeground(text, c);
        tintChip(frame, Theme::color(color, 0.12));
    });
    return frame;
}

} // namespace step_card

ScriptStepView::ScriptStepView(StepBinding step, int stepNumber, bool isPreflight, bool isReadOnly,
                               std::function<void()> onDelete, std::function<void()> onDuplicate, QWidget* parent)
    : QWidget(parent), binding_(std::move(step)), stepNumber_(stepNumber), isPreflight_(isPreflight),
      isReadOnly_(isReadOnly), onDelete_(std::move(onDelete)), onDuplicate_(std::move(onDuplicate)) {
    setObjectName(QStringLiteral("stepCard"));
    auto* box = new QVBoxLayout(this);
    // The bottom pixel holds the shadow.
    box->setContentsMargins(0, 0, 0, 1);
    box->setSpacing(0);
    // restyle() and refresh() use the header's labels without checking them, so the header has to
    // exist first; buildHeader() in turn adds to the layout made above.
    buildHeader();
    Theme::follow(this, [this] { restyle(); });
    refresh();
}

// The lambdas keep a reference to the model and a fixed index: the model has to outlive the card's
// use of the binding, and the card stays on that position when steps move. setStepNumber() changes
// the badge alone, not the position that is read or written.
ScriptStepView::ScriptStepView(TestScriptEditorModel& model, int index, int stepNumber, bool isPreflight,
                               bool isReadOnly, std::function<void()> onDelete, std::function<void()> onDuplicate,
                               QWidget* parent)
    : ScriptStepView(StepBinding{[&model, index] { return model.stepBinding(index); },
                                 [&model, index](ScriptStep s) { model.setStep(index, std::move(s)); }},
                     stepNumber, isPreflight, isReadOnly, std::move(onDelete), std::move(onDuplicate), parent) {
    connect(&model, &TestScriptEditorModel::stepsChanged, this, &ScriptStepView::refresh);
}

ScriptStepView::~ScriptStepView() = default;

// A preflight card gets an "auto" chip and no buttons, a read-only card can be expanded but not
// duplicated or deleted, and other cards get all three buttons. expandButton_ stays null for
// preflight, which is why later code tests it.
void ScriptStepView::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("stepCard.header"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);

    number_ = new QLabel(QString::number(stepNumber_), header);
    number_->setObjectName(QStringLiteral("stepCard.number"));
    number_->setFixedSize(22, 22);
    number_->setAlignment(Qt::AlignCenter);
    number_->setFont(Theme::font(TextStyle::caption2, QFont::Bold));
    icon_ = new QLabel(header);
    icon_->setObjectName(QStringLiteral("stepCard.icon"));
    icon_->setFixedWidth(18);
    icon_->setAlignment(Qt::AlignCenter);
    name_ = new QLabel(header);
    name_->setObjectName(QStringLiteral("stepCard.name"));
    name_->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    summary_ = new step_card::ElidingLabel(header);
    summary_->setObjectName(QStringLiteral("stepCard.summary"));
    summary_->setFont(Theme::font(TextStyle::callout));

    QFrame* languageChip = step_card::chip(QStringLiteral("stepCard.languageChip"), header);
    languageChip->setToolTip(localized("OCR language for this step"));
    auto* globe = new QLabel(languageChip);
    globe->setObjectName(QStringLiteral("globe"));
    languageChipText_ = new QLabel(languageChip);
    languageChipText_->setFont(Theme::font(TextStyle::caption2));
    languageChip->layout()->addWidget(globe);
    languageChip->layout()->addWidget(languageChipText_);
    languageChip_ = languageChip;

    errorMark_ = new QLabel(header);
    errorMark_->setObjectName(QStringLiteral("stepCard.errorMark"));

    row->addWidget(number_);
    row->addWidget(icon_);
    row->addWidget(name_);
    // The summary takes the spare width. While it is hidden, the stretch added below takes it
    // instead and keeps these items to the left.
    row->addWidget(summary_, 1);
    row->addWidget(languageChip_);
    row->addWidget(errorMark_);
    row->addStretch(0);

    if (isPreflight_) {
        QFrame* autoChip = step_card::chip(QStringLiteral("stepCard.autoChip"), header);
        autoChip->layout()->setContentsMargins(6, 2, 6, 2);
        auto* text = new QLabel(localized("auto"), autoChip);
        text->setFont(Theme::font(TextStyle::caption2));
        autoChip->layout()->addWidget(text);
        Theme::follow(autoChip, [autoChip, text] {
            Theme::setForeground(text, Theme::style(Hierarchy::secondary));
            step_card::tintChip(autoChip, [] {
                QColor c = step_card::separatorColor();
                c.setAlphaF(0.3);
                return c;
            }());
        });
        row->addWidget(autoChip);
    } else {
        expandButton_ = step_card::headerButton(QStringLiteral("stepCard.expand"), header);
        connect(expandButton_, &QToolButton::clicked, this, [this] { setExpanded(!isExpanded_); });
        row->addWidget(expandButton_);
        if (!isReadOnly_) {
            auto* duplicate = step_card::headerButton(QStringLiteral("stepCard.duplicate"), header);
            duplicate->setToolTip(localized("Duplicate step"));
            connect(duplicate, &QToolButton::clicked, this, [this] {
                if (onDuplicate_) onDuplicate_();
            });
            auto* remove = step_card::headerButton(QStringLiteral("stepCard.delete"), header);
            remove->setToolTip(localized("Remove step"));
            connect(remove, &QToolButton::clicked, this, [this] {
                if (onDelete_) onDelete_();
            });
            Theme::follow(remove, [remove, duplicate] {
                const int size = Icons::pixelSize(TextStyle::callout);
                duplicate->setIcon(Icons::icon("doc.on.doc", Theme::style(Hierarchy::primary), size));
                remove->setIcon(Icons::icon("trash", Theme::color(NamedColor::red, 0.7), size));
            });
            row->addWidget(duplicate);
            row->addWidget(remove);
        }
    }
    layout()->addWidget(header);
}

QColor ScriptStepView::borderColor() const {
    return invalid_ ? Theme::color(NamedColor::red, 0.6) : step_card::separatorColor();
}

// Sets what depends on the theme, the brick's category or the expansion state. Besides the theme
// callback, setExpanded() calls it, as the chevron and its tooltip change there.
void ScriptStepView::restyle() {
    const ScriptStep step = binding_.get();
    const auto& style = BrickCategoryStyle::of(descriptor(step.brickType).category);
    const QColor tint = style.qcolor();
    // 11 px is half of the fixed 22 px size, which makes the badge a circle.
    number_->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; border-radius: 11px; }")
                               .arg(EditorLook::rgba(tint)));
    icon_->setPixmap(Icons::pixmap(descriptor(step.brickType).icon, tint, Icons::pixelSize(TextStyle::callout),
                                   devicePixelRatioF()));
    Theme::setForeground(summary_, Theme::style(Hierarchy::secondary));
    Theme::setForeground(languageChipText_, Theme::style(Hierarchy::secondary));
    if (auto* globe = languageChip_->findChild<QLabel*>(QStringLiteral("globe")))
        globe->setPixmap(Icons::pixmap("globe", Theme::style(Hierarchy::secondary), Icons::pixelSize(TextStyle::caption2),
                                       devicePixelRatioF()));
    QColor chipColor = step_card::separatorColor();
    chipColor.setAlphaF(0.3);
    step_card::tintChip(static_cast<QFrame*>(languageChip_), chipColor);
    errorMark_->setPixmap(Icons::pixmap("exclamationmark.triangle.fill", Theme::color(NamedColor::red),
                                        Icons::pixelSize(TextStyle::caption), devicePixelRatioF()));
    if (expandButton_) expandButton_->setToolTip(localized(isExpanded_ ? "Collapse" : "Expand"));
    if (expandButton_)
        expandButton_->setIcon(Icons::icon(isExpanded_ ? "chevron.up" : "chevron.down", Theme::style(Hierarchy::primary),
                                           Icons::pixelSize(TextStyle::callout)));
}

void ScriptStepView::refreshIfChanged() {
    if (!shown_) return refresh();
    // The card never shows the step's position (the badge has its own number), so a step
    // that only moved is the same to it.
    ScriptStep step = binding_.get();
    // The change is made to the local copy. With orderIndex 4 shown and 2 stored, both sides now
    // hold 4, and the comparison covers the other fields.
    step.orderIndex = shown_->orderIndex;
    if (!(step == *shown_)) refresh();
}

void ScriptStepView::refresh() {
    const ScriptStep step = binding_.get();
    shown_ = step;
    const auto errors = step.validationErrors();
    invalid_ = !errors.empty();

    name_->setText(QString::fromStdString(displayName(step.brickType)));
    const auto summary = StepCardRules::headerSummary(step);
    summary_->setText(summary ? QString::fromStdString(*summary) : QString());
    summary_->setToolTip(summary_->text());
    summary_->setVisible(summary.has_value());
    const auto chip = StepCardRules::languageChip(step);
    languageChipText_->setText(chip ? QString::fromStdString(*chip) : QString());
    languageChip_->setVisible(chip.has_value());
    errorMark_->setVisible(invalid_);

    // Before the first expansion there are no panels to fill; buildSection() calls refresh()
    // itself once they exist.
    if (section_) {
        panel_->sync(step, errors);
        common_->sync(step, errors);
        syncLanguage(step);
    }
    update();
}

// Stores first, then shows what the binding returns, so the card follows the stored step even
// where set() changed the value. The whole step is replaced: callers start from binding_.get() and
// change what they mean to, or they would overwrite the other fields.
void ScriptStepView::write(ScriptStep step) {
    binding_.set(std::move(step));
    refresh();
}

void ScriptStepView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Hiding and showing the card again must not reopen one that was collapsed meanwhile, so the
    // rule for the initial state is applied once.
    if (shownOnce_) return;
    shownOnce_ = true;
    if (StepCardRules::startsExpanded(binding_.get())) setExpanded(true);
}

void ScriptStepView::setStepNumber(int stepNumber) {
    if (stepNumber_ == stepNumber) return;
    stepNumber_ = stepNumber;
    number_->setText(QString::number(stepNumber));
}

// The section is built when first needed and afterwards merely shown or hidden, so its controls
// survive a collapse. A preflight card records the flag but never gets a section.
void ScriptStepView::setExpanded(bool expanded) {
    isExpanded_ = expanded;
    if (expanded && !isPreflight_ && !section_) buildSection();
    if (section_) {
        section_->setVisible(expanded && !isPreflight_);
        divider_->setVisible(expanded && !isPreflight_);
    }
    if (expandButton_) restyle();
}

// isHidden() looks at the section's own hidden state; isVisible() would also be false while the
// card or its window is not shown.
bool ScriptStepView::showsParameterSection() const { return section_ && !section_->isHidden(); }

// Must run once: setExpanded() guards it with section_. That pointer is set before panel_ and
// common_, and refresh() uses both as soon as it sees section_, so no refresh may happen until
// both are made.
void ScriptStepView::buildSection() {
    const ScriptStep step = binding_.get();
    const BrickDescriptor& d = descriptor(step.brickType);
    // Reads go straight to the step, while the panels' edits pass through write(), so an edit in
    // one row also updates the header, the error mark and the other rows.
    const StepBinding through{binding_.get, [this](ScriptStep s) { write(std::move(s)); }};

    divider_ = EditorLook::divider(this);
    section_ = new QWidget(this);
    section_->setObjectName(QStringLiteral("stepCard.parameters"));
    auto* box = new QVBoxLayout(section_);
    box->setContentsMargins(12, 12, 12, 12);
    box->setSpacing(10);

    auto* badges = new QWidget(section_);
    badges->setObjectName(QStringLiteral("stepCard.badges"));
    auto* badgeRow = new QHBoxLayout(badges);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->setSpacing(8);
    if (d.producesFoundElement)
        badgeRow->addWidget(step_card::badge(QStringLiteral("badge.produces"), "arrow.right.circle.fill",
                                             localized("Produces Element"), NamedColor::green, badges));
    if (d.requiresFoundElement)
        badgeRow->addWidget(step_card::badge(QStringLiteral("badge.requires"), "arrow.left.circle.fill",
                                             localized("Requires Found Element"), NamedColor::orange, badges));
    badgeRow->addStretch(1);
    box->addWidget(badges);

    panel_ = new StepPanelView(StepPanelTable::parameterRows(step.brickType), through, Qt::Vertical, section_);
    panel_->setObjectName(QStringLiteral("stepCard.panel"));
    box->addWidget(panel_);
    if (d.params.contains(BrickParam::targetLanguage)) box->addWidget(buildLanguageSection(section_));
    box->addWidget(EditorLook::divider(section_));
    common_ = new StepPanelView(StepPanelTable::commonRows(step.brickType), through, Qt::Horizontal, section_);
    common_->setObjectName(QStringLiteral("stepCard.common"));
    box->addWidget(common_);

    // Disables the controls inside but not the header, so a read-only step can still be opened and
    // closed.
    section_->setEnabled(!isReadOnly_);
    layout()->addWidget(divider_);
    layout()->addWidget(section_);
    refresh();
}

QWidget* ScriptStepView::buildLanguageSection(QWidget* parent) {
    // Chosen this late so that a catalogue set through setLanguageCatalog() before the first
    // expansion wins.
    if (!languages_) languages_ = &OcrLanguageCatalog::shared();
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("stepCard.language"));
    auto* box = new QVBoxLayout(section);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(4);
    box->addWidget(new StepFieldLabel("globe", QStringLiteral("OCR Language"), section));

    auto* inner = new QWidget(section);
    auto* stack = new QVBoxLayout(inner);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    languagePicker_ = new QComboBox(inner);
    languagePicker_->setObjectName(QStringLiteral("targetLanguage"));
    languagePicker_->setFixedWidth(240);
    languagePicker_->setToolTip(localized(
        "Auto recognizes English plus your app/system language. Pick a language to find labels written in that "
        "script (e.g. Traditional Chinese) from an English tool UI."));
    languagePicker_->addItem(localized("Auto (English + system)"), QString());
    languagePicker_->insertSeparator(1);
    for (const auto& option : languages_->options())
        languagePicker_->addItem(localized("%@ (%@)", std::vector<RunTextArg>{option.name, option.identifier}), QString::fromStdString(option.identifier));
    // QComboBox sends activated for a choice by the user, not for setCurrentIndex(), so
    // syncLanguage() does not write back to the step through it. Auto clears targetLanguage
    // instead of storing a value.
    connect(languagePicker_, &QComboBox::activated, this, [this](int index) {
        const QString id = languagePicker_->itemData(index).toString();
        ScriptStep s = binding_.get();
        s.targetLanguage = id.isEmpty() ? std::nullopt : std::optional<std::string>(id.toStdString());
        write(std::move(s));
    });
    stack->addWidget(languagePicker_, 0, Qt::AlignLeft);

    languageHint_ = new QPushButton(inner);
    languageHint_->setObjectName(QStringLiteral("targetLanguage.hint"));
    languageHint_->setFlat(true);
    languageHint_->setCursor(Qt::PointingHandCursor);
    languageHint_->setFont(Theme::font(TextStyle::caption));
    languageHint_->setToolTip(localized("The target text uses a non-Latin script; on Auto it may not be recognized. "
                                        "Set the matching OCR language."));
    Theme::follow(languageHint_, [this] {
        const QColor link = EditorLook::role(QPalette::Link);
        languageHint_->setIcon(Icons::icon("wand.and.stars", link, TextStyle::caption));
        Theme::setForeground(languageHint_, link);
        QPalette p = languageHint_->palette();
        p.setColor(QPalette::ButtonText, link);
        languageHint_->setPalette(p);
    });
    // Applies what the last syncLanguage() suggested. Once the step has a language, the refresh
    // after the write drops the suggestion and hides this button.
    connect(languageHint_, &QPushButton::clicked, this, [this] {
        if (hintLanguage_.empty()) return;
        ScriptStep s = binding_.get();
        s.targetLanguage = hintLanguage_;
        write(std::move(s));
    });
    stack->addWidget(languageHint_, 0, Qt::AlignLeft);
    box->addWidget(new StepFieldOutline(inner, section));
    return section;
}

void ScriptStepView::syncLanguage(const ScriptStep& step) {
    if (!languagePicker_) return;
    {
        // Setting the index here shows the stored value and is not an edit, so the picker stays
        // silent until the inner scope ends.
        const QSignalBlocker quiet(languagePicker_);
        // A stored identifier that is not listed stays stored and shows no entry.
        languagePicker_->setCurrentIndex(languagePicker_->findData(QString::fromStdString(step.targetLanguage.value_or(std::string()))));
    }
    std::optional<std::string> suggested;
    // A suggestion is made only while no language is set, so an explicit choice is left alone.
    if (!step.targetLanguage) suggested = languages_->suggestedLanguage(step.targetText.value_or(std::string()));
    hintLanguage_ = suggested.value_or(std::string());
    if (suggested)
        languageHint_->setText(localized("Looks like %@ — use it", std::vector<RunTextArg>{languages_->displayName(*suggested)}));
    languageHint_->setVisible(suggested.has_value());
}

// The order of painting matters: shadow, base fill, header tint, border, each over the one before.
// Child widgets draw on top afterwards.
void ScriptStepView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves out the bottom pixel that the layout margin reserves; the dark fill, shifted down by
    // 1, shows there as the shadow.
    const QRectF card = QRectF(rect()).adjusted(0, 0, 0, -1);
    QPainterPath path;
    path.addRoundedRect(card, 8, 8);
    p.fillPath(path.translated(0, 1), QColor(0, 0, 0, 15));
    p.fillPath(path, EditorLook::role(QPalette::Base));
    if (auto* header = findChild<QWidget*>(QStringLiteral("stepCard.header"), Qt::FindDirectChildrenOnly)) {
        QPainterPath band;
        band.addRect(QRectF(header->geometry()));
        // Intersecting with the rounded path keeps the tint out of the card's corners.
        p.fillPath(path.intersected(band),
                   BrickCategoryStyle::of(descriptor(binding_.get().brickType).category).qcolor(0.06));
    }
    const double width = borderWidth();
    p.setPen(QPen(borderColor(), width));
    p.setBrush(Qt::NoBrush);
    // The pen is centred on the path, so the path is inset by half its width: an invalid card's 2
    // px border moves in by 1 and covers 0 to 2 from the edge, a valid one's 1 px border moves in
    // by 0.5 and covers 0 to 1.
    p.drawRoundedRect(card.adjusted(width / 2, width / 2, -width / 2, -width / 2), 8, 8);
}

} // namespace kelvora::ui
