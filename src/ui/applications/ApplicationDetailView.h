#pragma once

#include <memory>

#include <QWidget>

#include "domain/TestedApplication.h"
#include "ui/applications/ApplicationDefaultDeviceModel.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace kelvora::ui {

class ApplicationDetailModel;
class UiContext;

// The content of a tested application's window: the read-only header or the edit form, the
// dates and the archive block, the folders and default devices sections, the save error, and
// the button row pinned below while taller content scrolls. Escape closes the window when
// viewing and cancels the edit when editing; Return is Edit or Save. Renders its model.
class ApplicationDetailView : public QWidget {
public:
    // `devices` null: no default devices section; `notes` (taken over) null: no notes section.
    ApplicationDetailView(std::unique_ptr<ApplicationDetailModel> model,
                          std::unique_ptr<ApplicationDefaultDeviceModel> devices, QWidget* notes, UiContext& context,
                          QWidget* parent = nullptr);
    ~ApplicationDetailView() override;

    // The window's content over the context's services; the update use case and the store
    // reads come from there, the device lists from `discovery`.
    static QWidget* make(const TestedApplication& application, UiContext& context, DefaultDeviceDiscovery discovery);

    ApplicationDetailModel& model() const { return *model_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void render();
    void renderHeader();

    std::unique_ptr<ApplicationDetailModel> model_;
    std::unique_ptr<ApplicationDefaultDeviceModel> devices_;
    QWidget* header_;
    QVBoxLayout* headerRows_;
    QWidget* form_;
    QLineEdit* editName_;
    QLineEdit* editTag_;
    QPlainTextEdit* editDescription_;
    QWidget* dates_;
    QVBoxLayout* dateRows_;
    QLabel* error_;
    QPushButton* dismiss_;
    QPushButton* edit_;
    QPushButton* cancel_;
    QPushButton* save_;
    TestedApplication shown_;
    bool headerBuilt_ = false;
};

} // namespace kelvora::ui
