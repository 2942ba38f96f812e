#pragma once

#include <cstdint>
#include <vector>

#include <QColor>
#include <QWidget>

#include "support/Signal.h"
#include "ui/base/UiPoster.h"
#include "ui/connector/ConnectorBlinkState.h"
#include "ui/connector/ConnectorFeed.h"

namespace kelvora::ui {

// The connector's small light: yellow while a blink is lit, green while listening, else the
// off colour (a faint ring around it when hollow). Blinks on new activity and handshakes.
class ConnectorStatusDot : public QWidget {
public:
    ConnectorStatusDot(Scheduler& scheduler, QColor offColor, bool hollowWhenOff, QWidget* parent = nullptr);

    void setOn(bool on);
    void setTokens(std::int64_t activityToken, std::int64_t handshakeToken);
    // Shows the controller's state from now on (its current values do not blink).
    void follow(const ConnectorFeed& feed);

    bool isOn() const { return on_; }
    const ConnectorBlinkState& blink() const { return blink_; }
    // What is drawn: the fill and the ring's width (0 when none).
    QColor fillColor() const;
    int ringWidth() const;

    QSize sizeHint() const override { return {12, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ConnectorBlinkState blink_;
    QColor offColor_;
    bool hollowWhenOff_;
    bool on_ = false;
    ConnectorControlling* controller_ = nullptr;
    UiPoster poster_{this};
    std::vector<Connection> connections_;
};

} // namespace kelvora::ui
