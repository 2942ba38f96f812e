#pragma once

#include <string>

#include <QLabel>

#include "domain/TestSession.h"

namespace kelvora::ui {

// The platform a session ran on, as a glyph with a tooltip.
class SessionPlatformIcon : public QLabel {
public:
    explicit SessionPlatformIcon(QWidget* parent = nullptr);
    void setSession(const TestSession& session);

private:
    void restyle();

    std::string symbol_;
    int size_ = 0;
};

} // namespace kelvora::ui
