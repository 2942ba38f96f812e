#pragma once

#include <QLabel>

#include "domain/TestEntityStatus.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

// The small draft/ready capsule of a test case, suite or plan: "status.draft" in orange,
// "status.ready" in green, on a tint of the same colour.
class TestEntityStatusBadge : public QLabel {
public:
    explicit TestEntityStatusBadge(TestEntityStatus status, QWidget* parent = nullptr);
    void setStatus(TestEntityStatus status);
    TestEntityStatus status() const { return status_; }

    // A caption-sized capsule tag with `color` text on the colour at 20 %, as the "Archived" tag.
    static void styleAsTag(QLabel* label, NamedColor color);

private:
    TestEntityStatus status_;
};

} // namespace kelvora::ui
