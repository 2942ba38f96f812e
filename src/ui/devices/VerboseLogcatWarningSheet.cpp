/*
 * Builds a fixed-size warning dialog about verbose logging and reports the user's answer through
 * two callbacks. The variant selects the title, subtitle and button texts, while the list of
 * consequences and the hint are shared. Confirming runs its callback and accepts the dialog;
 * Cancel and Escape both go through the rejected signal, where the cancel callback runs. The
 * confirmed_ flag keeps the two answers apart.
 */
#include "ui/devices/VerboseLogcatWarningSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/WindowRegistry.h"

namespace kelvora::ui {

namespace {

// QFont::Normal, the default, means "leave the weight to the text style", so it cannot be used to
// force a normal weight onto a style that is bolder by itself.
QLabel* sheetLabel(const QString& text, TextStyle style, QWidget* parent, bool secondary = false,
                   QFont::Weight weight = QFont::Normal) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setFont(weight == QFont::Normal ? Theme::font(style) : Theme::font(style, weight));
    if (secondary) Theme::follow(label, [label] { Theme::setForeground(label, Theme::style(Hierarchy::secondary)); });
    return label;
}

// The pixmap is drawn once, in the given colour and at the parent's pixel ratio, so it is sharp on
// high-density screens. The parent is dereferenced and must not be null.
QLabel* sheetSymbol(std::string_view symbol, const QColor& color, TextStyle style, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(Icons::pixmap(symbol, color, Icons::pixelSize(style), parent->devicePixelRatioF()));
    return label;
}

} // namespace

// Returns catalogue keys, not texts; the constructor looks them up. Any variant other than enable
// gets the preRun set.
VerboseLogcatWarningSheet::Keys VerboseLogcatWarningSheet::keys(Variant variant) {
    if (variant == Variant::enable) {
        return {textKey("verboseWarning.enable.title"), textKey("verboseWarning.enable.subtitle"),
                textKey("verboseWarning.enable.confirm"), textKey("verboseWarning.enable.cancel")};
    }
    return {textKey("verboseWarning.preRun.title"), textKey("verboseWarning.preRun.subtitle"),
            textKey("verboseWarning.preRun.confirm"), textKey("verboseWarning.preRun.cancel")};
}

VerboseLogcatWarningSheet::VerboseLogcatWarningSheet(Variant variant, std::function<void()> onConfirm,
                                                     std::function<void()> onCancel, QWidget* parent)
    : QDialog(parent), variant_(variant), onConfirm_(std::move(onConfirm)), onCancel_(std::move(onCancel)) {
    setObjectName(QStringLiteral("verboseLogcatWarningSheet"));
    const auto texts = keys(variant);
    const auto& catalogue = Texts::shared();
    // The 24 pixel margins on each side leave 440 - 48 = 392 for the texts to wrap in. The height
    // at the end is computed for the same 440, so the two numbers must change together.
    setFixedWidth(440);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    // With the layout's own spacing at 0, each vertical gap is an explicit addSpacing() call,
    // which lets the gaps differ between sections.
    column->setSpacing(0);

    auto* header = new QHBoxLayout();
    header->setSpacing(10);
    header->addWidget(sheetSymbol("exclamationmark.triangle.fill", Theme::color(NamedColor::orange), TextStyle::title2, this));
    auto* title = sheetLabel(catalogue.text(texts.title), TextStyle::headline, this);
    title->setObjectName(QStringLiteral("verboseWarning.title"));
    header->addWidget(title, 1);
    column->addLayout(header);
    column->addSpacing(14);

    auto* subtitle = sheetLabel(catalogue.text(texts.subtitle), TextStyle::callout, this, true);
    subtitle->setObjectName(QStringLiteral("verboseWarning.subtitle"));
    column->addWidget(subtitle);
    column->addSpacing(12);
    column->addWidget(sheetLabel(localized("verboseWarning.consequences.header"), TextStyle::callout, this, false,
                                 QFont::Medium));
    column->addSpacing(6);

    const std::pair<std::string_view, QString> consequences[] = {
        {"doc.text", localized("verboseWarning.consequence.logSize")},
        {"speedometer", localized("verboseWarning.consequence.performance")},
        {"externaldrive", localized("verboseWarning.consequence.quota")},
    };
    for (std::size_t i = 0; i < std::size(consequences); ++i) {
        // Gaps go between the rows and not above the first: three rows get two gaps of 6.
        if (i) column->addSpacing(6);
        auto* row = new QHBoxLayout();
        row->setSpacing(8);
        auto* symbol = sheetSymbol(consequences[i].first, Theme::style(Hierarchy::secondary), TextStyle::callout, this);
        // The symbols may differ in width; a common 16 makes the three texts start at the same
        // left edge.
        symbol->setFixedWidth(16);
        symbol->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        row->addWidget(symbol, 0, Qt::AlignTop);
        row->addWidget(sheetLabel(consequences[i].second, TextStyle::callout, this), 1, Qt::AlignTop);
        column->addLayout(row);
    }
    column->addSpacing(14);

    auto* hint = new QHBoxLayout();
    hint->setSpacing(6);
    auto* bulb = sheetSymbol("lightbulb", Theme::color(NamedColor::orange), TextStyle::caption, this);
    bulb->setContentsMargins(0, 1, 0, 0);
    hint->addWidget(bulb, 0, Qt::AlignTop);
    hint->addWidget(sheetLabel(localized("verboseWarning.hint"), TextStyle::caption, this, true), 1, Qt::AlignTop);
    column->addLayout(hint);
    column->addSpacing(18);

    auto* confirm = new QPushButton(catalogue.text(texts.confirm), this);
    confirm->setObjectName(QStringLiteral("verboseWarning.confirm"));
    confirm->setMinimumHeight(30);
    // Starts from the button's own palette and replaces two colours, so the remaining roles keep
    // their values.
    QPalette tint = confirm->palette();
    tint.setColor(QPalette::Button, Theme::color(NamedColor::orange));
    tint.setColor(QPalette::ButtonText, Qt::white);
    confirm->setPalette(tint);
    auto* cancel = new QPushButton(catalogue.text(texts.cancel), this);
    cancel->setObjectName(QStringLiteral("verboseWarning.cancel"));
    cancel->setMinimumHeight(30);
    // Return must not answer for the user.
    for (auto* button : {confirm, cancel}) {
        // Buttons inside a QDialog are auto-default from the start, so clearing the default flag
        // alone would still let Return press the one with the focus or the first in line.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    column->addWidget(confirm);
    column->addSpacing(8);
    column->addWidget(cancel);

    // 440 wide; as high as the wrapped texts need at that width.
    setFixedHeight(column->hasHeightForWidth() ? column->heightForWidth(440) : column->sizeHint().height());

    QObject::connect(confirm, &QPushButton::clicked, this, [this] {
        // Set before the callback: if the callback itself leads to the sheet being rejected, the
        // handler below must not report a cancel as well. An empty callback is allowed, and the
        // sheet is still accepted.
        confirmed_ = true;
        if (onConfirm_) onConfirm_();
        accept();
    });
    // Does not call onCancel_ itself. reject() emits rejected, whose handler does so, and the
    // callback thus runs once for a click on Cancel.
    QObject::connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Escape rejects the dialog as the Cancel button does.
    QObject::connect(this, &QDialog::rejected, this, [this] {
        if (!confirmed_ && onCancel_) onCancel_();
    });
}

// Both callbacks are moved into the sheet, and the answer arrives through them, not through the
// return value. A parent, when given, owns the sheet and deletes it with itself, so the returned
// pointer must not be kept beyond that.
VerboseLogcatWarningSheet* VerboseLogcatWarningSheet::present(QWidget* parent, Variant variant,
                                                              std::function<void()> onConfirm,
                                                              std::function<void()> onCancel) {
    auto* sheet = new VerboseLogcatWarningSheet(variant, std::move(onConfirm), std::move(onCancel), parent);
    presentSheet(sheet, parent);
    return sheet;
}

} // namespace kelvora::ui
