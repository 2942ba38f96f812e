#pragma once

#include <functional>

#include <QWidget>

#include "support/AppLogger.h"

class QToolButton;

namespace kelvora::ui {

// The sessions screen's header: the title, then Info, Refresh and the archive toggle. Each
// tap writes its INFO line first, then calls back.
class TestSessionsToolbar : public QWidget {
public:
    struct Actions {
        std::function<void()> onRefresh;
        std::function<void()> onToggleShowHidden;
        std::function<void()> onInfo;
    };

    TestSessionsToolbar(bool showHidden, Actions actions, QWidget* parent = nullptr);

    // The toggle's label and icon follow the list shown: active or archived sessions.
    void setShowHidden(bool showHidden);
    bool showHidden() const { return showHidden_; }

    QToolButton* infoButton() const { return info_; }
    QToolButton* refreshButton() const { return refresh_; }
    QToolButton* archiveToggle() const { return toggle_; }

private:
    void restyleToggle();

    bool showHidden_;
    Actions actions_;
    AppLogger logger_{"TestSessionsToolbar"};
    QToolButton* info_;
    QToolButton* refresh_;
    QToolButton* toggle_;
};

} // namespace kelvora::ui
