#pragma once

#include <functional>

#include <QWidget>

class QLabel;
class QPushButton;

namespace kelvora::ui {

class ConnectorSettingsViewModel;
class ConnectorStatusDot;

// The connector screen: the settings pane (open the bridge package, connect, status, last
// request, bridge log, update hint, failure) above the help box. Renders its model.
class ConnectorSettingsView : public QWidget {
public:
    // `openHelp` is the help box's link; none hides it.
    ConnectorSettingsView(ConnectorSettingsViewModel& model, std::function<void()> openHelp, QWidget* parent = nullptr);
    ~ConnectorSettingsView() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeSettingsBox();
    QWidget* makeHelpBox();
    void render();

    ConnectorSettingsViewModel& model_;
    std::function<void()> openHelp_;
    QPushButton* step1Button_ = nullptr;
    QLabel* step1Caption_ = nullptr;
    QWidget* entryBox_ = nullptr;
    QLabel* entry_ = nullptr;
    QPushButton* copyEntry_ = nullptr;
    QLabel* nextSteps_ = nullptr;
    ConnectorStatusDot* dot_ = nullptr;
    QPushButton* connect_ = nullptr;
    QPushButton* disconnect_ = nullptr;
    QLabel* status_ = nullptr;
    QWidget* lastRequestRow_ = nullptr;
    QLabel* lastRequest_ = nullptr;
    QPushButton* bridgeLog_ = nullptr;
    QWidget* updateRow_ = nullptr;
    QLabel* updateHint_ = nullptr;
    QLabel* error_ = nullptr;
};

} // namespace kelvora::ui
