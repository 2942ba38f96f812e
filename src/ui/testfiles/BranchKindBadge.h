#pragma once

#include <optional>
#include <string>

#include <QLabel>

#include "domain/TestFileBranchKind.h"
#include "ui/base/Theme.h"

namespace kelvora {
struct TestFileInfo;
}

namespace kelvora::ui {

// The capsule of a build's branch kind: "Production" in green, "Working" in blue, an em dash in
// gray when the record names no known kind. Its accessible name replaces the visible text.
class BranchKindBadge : public QLabel {
public:
    explicit BranchKindBadge(std::optional<TestFileBranchKind> kind, QWidget* parent = nullptr);

    static QString badgeText(std::optional<TestFileBranchKind> kind);
    static NamedColor badgeColor(std::optional<TestFileBranchKind> kind);
    static QString accessibilityLabel(std::optional<TestFileBranchKind> kind);
    // The tooltip of a record's badge: the kind's meaning, the raw text of a kind the server
    // sent that this build does not know, or the note of a legacy record.
    static QString helpText(const TestFileInfo& file);

    std::optional<TestFileBranchKind> kind() const { return kind_; }

    // A caption capsule: `color` text on the colour at 18 %, padded 8 by 2.
    static void styleAsCapsule(QLabel* label, NamedColor color);

private:
    std::optional<TestFileBranchKind> kind_;
};

} // namespace kelvora::ui
