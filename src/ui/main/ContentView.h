#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>

#include <QWidget>

#include "auth/AuthModel.h"
#include "ui/base/SheetPresenter.h"
#include "ui/main/DetailWindows.h"
#include "ui/main/MainWindowSheets.h"
#include "ui/main/SidebarItem.h"

class QLabel;
class QStackedWidget;

namespace kelvora::ui {

class BackendAvailabilityBannerView;
class ContentViewModel;
class SidebarView;
class ViewModelFactory;
struct WindowLaunchers;

// The main window's content for a signed-in user: the sidebar, then the banner above the
// chosen screen, with the sheets over the window and the detail windows it opens. While the
// store is checked it shows "Preparing your workspace…"; when another organization's data
// could not be removed, a strip that offers only Retry and Sign Out. The host calls
// appear() when it shows the content and disappear() before it goes.
class ContentView : public QWidget {
public:
    // Small enough for a 1280 by 720 screen with the desktop's panels; pages wrap or scroll below it.
    static constexpr QSize minimumContentSize{1024, 560};
    static constexpr QSize wizardSize{880, 580};

    ContentView(ViewModelFactory& factory, std::optional<AuthSession> session, QWidget* parent = nullptr);
    ContentView(ViewModelFactory& factory, std::optional<AuthSession> session, const WindowLaunchers& launchers,
                QWidget* parent = nullptr);
    ~ContentView() override;

    void appear();
    void disappear();
    // A refreshed session of the same user (new tokens or memberships).
    void setSession(std::optional<AuthSession> session);

    ContentViewModel& model() { return *model_; }
    SidebarView& sidebar() { return *sidebar_; }
    DetailWindows& detailWindows() { return detailWindows_; }
    // The page shown for an item (built on its first display).
    QWidget* page(SidebarItem item) const;

private:
    // The item's page, built and added (not shown) when it was never built.
    QWidget* ensurePage(SidebarItem item);
    void showSelected();
    // `done`, then, on success, the list's reload (a change made in a detail window).
    ActionCompletion relisting(SidebarItem list, ActionCompletion done);
    void renderWorkspace();
    void updateSheet(SheetSlot slot);

    ViewModelFactory& factory_;
    std::unique_ptr<ContentViewModel> model_;
    SidebarView* sidebar_;
    BackendAvailabilityBannerView* banner_;
    QStackedWidget* workspace_;
    QWidget* preparing_;
    QWidget* wipeFailed_;
    QStackedWidget* detail_;
    std::map<SidebarItem, QWidget*> pages_;
    std::set<SidebarItem> placeholders_; // pages whose factory built nothing yet
    std::map<SheetSlot, std::unique_ptr<SheetPresenter<std::shared_ptr<const SheetItem>>>> sheets_;
    DetailWindows detailWindows_;
};

} // namespace kelvora::ui
