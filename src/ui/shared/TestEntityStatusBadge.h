#pragma once

#include <QColor>
#include <QLabel>

#include "domain/TestEntityStatus.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

// The small draft/ready capsule of a test case, suite or plan: "status.ready" in green on pale
// green, "status.draft" in the secondary colour on pale gray.
class TestEntityStatusBadge : public QLabel {
public:
    // The tint under the text.
    static constexpr double fillOpacity = 0.18;

    explicit TestEntityStatusBadge(TestEntityStatus status, QWidget* parent = nullptr);
    void setStatus(TestEntityStatus status);
    TestEntityStatus status() const { return status_; }

    // The colours of a status in the current theme.
    static QColor textColor(TestEntityStatus status);
    static QColor fillColor(TestEntityStatus status);

    // A caption-sized capsule tag with `color` text on the colour at 20 %, as the "Archived" tag.
    static void styleAsTag(QLabel* label, NamedColor color);

private:
    void restyle();

    TestEntityStatus status_;
};

} // namespace kelvora::ui
