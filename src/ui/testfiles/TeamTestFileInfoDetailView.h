#pragma once

#include <memory>
#include <optional>

#include <QDialog>
#include <QPointer>

#include "domain/TestFileInfo.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kelvora::ui {

class AttachLocalFileSheet;
class TeamTestFileInfoDetailModel;
class UiContext;

// The detail sheet of one test file record: a header with the platform, name, size, the
// local-copy badge and the branch kind, then the sections File, the promotion of a local-only
// record, Local File (this device), Build, Branch & Application and Audit, and a footer with the
// change history and Done. Renders its model, which it owns; copies to the clipboard, opens the
// download link and presents the attach sheet itself.
class TeamTestFileInfoDetailView : public QDialog {
public:
    static constexpr int minimumWidth = 540;
    static constexpr int minimumHeight = 580;

    TeamTestFileInfoDetailView(std::unique_ptr<TeamTestFileInfoDetailModel> model, UiContext& context,
                               QWidget* parent = nullptr);
    ~TeamTestFileInfoDetailView() override;

    TeamTestFileInfoDetailModel& model() const { return *model_; }
    AttachLocalFileSheet* attachSheet() const;
    QSize sizeHint() const override { return {minimumWidth + 40, 680}; }
    void done(int result) override;

    // The texts of the rows with a rule of their own.
    static QString platformText(const TestFileInfo& record);
    static QString minimumOSText(const TestFileInfo& record);
    static QString simulatorText(const TestFileInfo& record);
    // The archive date and, when known, " — by " and who; nothing without a date.
    static std::optional<QString> archiveLine(const TestFileInfo& record);

private:
    void render();
    void renderPromotion();
    QWidget* buildBody();
    void openAttachSheet();

    TeamTestFileInfoDetailModel* model_;
    UiContext& context_;
    std::optional<TestFileInfo> rendered_;

    QVBoxLayout* headerSlot_;
    QScrollArea* scroll_;
    QLineEdit* promoteURL_ = nullptr;
    QPushButton* promoteButton_ = nullptr;
    QProgressBar* promoteProgress_ = nullptr;
    QPointer<AttachLocalFileSheet> attachSheet_;
};

} // namespace kelvora::ui
