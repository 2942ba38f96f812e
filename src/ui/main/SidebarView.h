#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QWidget>

#include "ui/main/SidebarItem.h"

class QLabel;
class QPushButton;

namespace kelvora::ui {

class ContentViewModel;
class ConnectorStatusDot;
class SyncStatusModel;
class SyncStatusView;

// The main window's left column: the product, the app mode and configuration, feedback, the
// team sync status, the offline row, Run Test, the screens in three sections (keyboard: Up
// and Down move between rows, Enter selects) and the update card. Renders its model.
class SidebarView : public QWidget {
public:
    static constexpr int columnWidth = 220;

    explicit SidebarView(ContentViewModel& model, QWidget* parent = nullptr);
    ~SidebarView() override;

    QPushButton* row(SidebarItem item) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addSection(const char* headerKey, bool first);
    void addRow(SidebarItem item, const char* titleKey, const char* symbol);
    void render();

    ContentViewModel& model_;
    QLabel* modeLabel_;
    QLabel* configurationLabel_;
    QPushButton* feedback_;
    std::unique_ptr<SyncStatusModel> syncStatusModel_;
    SyncStatusView* syncStatus_;
    QWidget* offline_;
    QPushButton* runTest_;
    QWidget* list_;
    ConnectorStatusDot* connectorDot_ = nullptr;
    QPushButton* updateCard_;
    std::vector<SidebarItem> order_;
    std::map<SidebarItem, QPushButton*> rows_;
};

} // namespace kelvora::ui
