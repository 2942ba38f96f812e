/*
 * Paints a small round light from an on/off flag and a blink state that is fed by two counters.
 * Callers either set these directly or let follow() read them from a controller, once at the start
 * and again on each relayed signal. Changes request a repaint through update(), and painting only
 * reads the state.
 */
#include "ui/connector/ConnectorStatusDot.h"

#include <QPainter>

#include "connector/server/ConnectorController.h"
#include "ui/base/Theme.h"

namespace kelvora::ui {

ConnectorStatusDot::ConnectorStatusDot(Scheduler& scheduler, QColor offColor, bool hollowWhenOff, QWidget* parent)
    : QWidget(parent), blink_(this, scheduler), offColor_(offColor), hollowWhenOff_(hollowWhenOff) {
    setObjectName("connector.statusDot");
    setFixedSize(sizeHint());
    blink_.onChange = [this] { update(); };
}

void ConnectorStatusDot::setOn(bool on) {
    if (on_ == on) return;
    on_ = on;
    update();
}

void ConnectorStatusDot::setTokens(std::int64_t activityToken, std::int64_t handshakeToken) {
    // The hello first: a hello that also counted as activity still asks for three.
    blink_.setHandshakeToken(handshakeToken);
    blink_.setActivityToken(activityToken);
}

// A feed without a controller stops at the null check, and the dot keeps the colour it last had.
void ConnectorStatusDot::follow(const ConnectorFeed& feed) {
    connections_.clear();
    controller_ = feed.controller;
    if (!controller_) return;
    // Whichever signal fires, the flag and both tokens are read afresh together. The generic
    // parameters accept each signal's arguments and ignore them.
    const auto refresh = [this](auto&&...) {
        setOn(controller_->status().kind == ConnectorStatus::Kind::listening);
        setTokens(controller_->activityToken(), controller_->handshakeToken());
    };
    refresh();
    if (feed.statusChanged) connections_.push_back(poster_.relay(*feed.statusChanged, refresh));
    if (feed.activityTokenChanged) connections_.push_back(poster_.relay(*feed.activityTokenChanged, refresh));
    if (feed.handshakeTokenChanged) connections_.push_back(poster_.relay(*feed.handshakeTokenChanged, refresh));
}

QColor ConnectorStatusDot::fillColor() const {
    if (blink_.flashOn()) return Theme::color(NamedColor::yellow);
    if (on_) return Theme::color(NamedColor::green);
    return offColor_;
}

// A hollow dot that is off gives 1. The same dot during a flash gives 0, so the yellow fill is
// drawn without a ring.
int ConnectorStatusDot::ringWidth() const { return hollowWhenOff_ && !on_ && !blink_.flashOn() ? 1 : 0; }

void ConnectorStatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At the fixed size of 12 by 12 the offset is (12 - 8) / 2 = 2, so the circle runs from 2 to
    // 10 on both axes.
    const QRectF circle((width() - 8) / 2.0, (height() - 8) / 2.0, 8, 8);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fillColor());
    painter.drawEllipse(circle);
    if (const int ring = ringWidth()) {
        QColor color = Theme::style(Hierarchy::secondary);
        color.setAlphaF(0.5F);
        painter.setPen(QPen(color, ring));
        painter.setBrush(Qt::NoBrush);
        // A pen is centred on its path. Pulling the path in by half the ring, 0.5 for a ring of 1,
        // keeps the stroke within the filled circle.
        painter.drawEllipse(circle.adjusted(ring / 2.0, ring / 2.0, -ring / 2.0, -ring / 2.0));
    }
}

} // namespace kelvora::ui
