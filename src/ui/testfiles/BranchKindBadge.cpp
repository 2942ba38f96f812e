/*
 * Shows a branch kind as a coloured capsule label, with text, colour and spoken name each worked
 * out by a static function from the same optional kind. A missing kind is a normal input
 * throughout and gets its own wording and colour. The styling is static as well, so it can be
 * applied to any other label.
 */
#include "ui/testfiles/BranchKindBadge.h"

#include "domain/TestFileInfo.h"
#include "ui/base/Texts.h"

namespace kelvora::ui {

BranchKindBadge::BranchKindBadge(std::optional<TestFileBranchKind> kind, QWidget* parent)
    : QLabel(badgeText(kind), parent), kind_(kind) {
    setObjectName("branchKindBadge");
    setAccessibleName(accessibilityLabel(kind));
    styleAsCapsule(this, badgeColor(kind_));
}

// Font and margins are set before the theme callback because the corner radius is computed from
// the size hint, which depends on both.
void BranchKindBadge::styleAsCapsule(QLabel* label, NamedColor color) {
    label->setFont(Theme::font(TextStyle::caption, QFont::Medium));
    label->setContentsMargins(8, 2, 8, 2);
    label->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    Theme::follow(label, [label, color] {
        const QColor tint = Theme::color(color);
        const QColor fill = Theme::color(color, 0.18);
        // Half the height, rounded up, gives fully round ends: heights of 19 and 20 both yield 10.
        const int radius = (label->sizeHint().height() + 1) / 2;
        label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2, %3, %4, %5); "
                                            "border-radius: %6px; }")
                                 .arg(tint.name())
                                 .arg(fill.red())
                                 .arg(fill.green())
                                 .arg(fill.blue())
                                 .arg(fill.alphaF())
                                 .arg(radius));
    });
}

QString BranchKindBadge::badgeText(std::optional<TestFileBranchKind> kind) {
    if (!kind) return QStringLiteral("—");
    return localized(displayName(*kind));
}

NamedColor BranchKindBadge::badgeColor(std::optional<TestFileBranchKind> kind) {
    if (!kind) return NamedColor::gray;
    // Every known kind other than production takes blue.
    return *kind == TestFileBranchKind::production ? NamedColor::green : NamedColor::blue;
}

QString BranchKindBadge::accessibilityLabel(std::optional<TestFileBranchKind> kind) {
    if (!kind) return localized("Branch kind: not recorded");
    return *kind == TestFileBranchKind::production ? localized("Branch kind: production")
                                                   : localized("Branch kind: working");
}

QString BranchKindBadge::helpText(const TestFileInfo& file) {
    // A recognised kind wins; the raw server text is consulted only when there is none.
    if (const auto kind = file.branchKind()) {
        return *kind == TestFileBranchKind::production
                   ? localized("Production — release branch build (visually approved).")
                   : localized("Working — feature/dev branch build (work-in-progress).");
    }
    // An empty raw text counts as not recorded, which avoids a message ending in nothing.
    if (file.branchKindRaw && !file.branchKindRaw->empty())
        return localized("Unknown branch kind from server: ") + QString::fromStdString(*file.branchKindRaw);
    return localized("Branch kind not recorded for this build (legacy record).");
}

} // namespace kelvora::ui
