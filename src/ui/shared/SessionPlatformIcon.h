#pragma once

#include <QLabel>

#include "domain/TestSession.h"

namespace kelvora::ui {

// The platform a session ran on, as a glyph with a tooltip.
class SessionPlatformIcon : public QLabel {
public:
    explicit SessionPlatformIcon(QWidget* parent = nullptr);
    void setSession(const TestSession& session);
};

} // namespace kelvora::ui
