#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QList>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "domain/TestFileInfo.h"
#include "support/Uuid.h"
#include "ui/shared/ItemConfirmationAlert.h"
#include "ui/testfiles/TeamTestFileInfoDetailModel.h"

class QCheckBox;
class QDialog;
class QLineEdit;
class QStackedWidget;
class QTableWidget;

namespace kelvora::ui {

class AddTestFileInfoViewModel;
class ApplicationFilterChips;
class ChangeHistoryViewModel;
class TeamErrorBanner;
class TeamTestFileInfoDetailView;
class TeamTestFileInfoListViewModel;
class UiContext;

// The test files page of the main window: header actions, the application chips and the
// search, the error banner, then the loading indicator, the filtered-empty hint, the table or
// the help. It presents the add sheet, the help sheet, the change history sheet and the
// archive or delete confirmation. The list and its operations are the model's.
class TeamTestFileInfoListView : public QWidget {
public:
    enum Column { applicationColumn, sizeColumn, versionColumn, addedColumn, kindColumn, ownerColumn, actionsColumn,
                  columnCount };

    struct Hooks {
        // A fresh model for each add sheet; empty: no adding.
        std::function<std::shared_ptr<AddTestFileInfoViewModel>(QWidget* pickerParent)> addViewModelFactory;
        // The change history's model of (entity type, id); empty: the history does nothing.
        std::function<std::unique_ptr<ChangeHistoryViewModel>(const std::string&, const Uuid&)>
            changeHistoryViewModelFactory;
        // An application's name; empty or "" falls back to the id's short form.
        std::function<std::string(const Uuid&)> applicationNameResolver;
        // The detail sheet's attach, reveal, detach and promote, handed on unchanged; its
        // history action is the screen's own.
        TestFileDetailActions detailActions;
    };

    TeamTestFileInfoListView(TeamTestFileInfoListViewModel& model, Hooks hooks, UiContext& context,
                             QWidget* parent = nullptr);
    ~TeamTestFileInfoListView() override;

    QTableWidget* table() const { return table_; }
    QStackedWidget* content() const { return content_; }
    QDialog* addSheet() const { return addSheet_.data(); }
    QDialog* historySheet() const { return historySheet_.data(); }
    TeamTestFileInfoDetailView* detailSheet() const;
    QMessageBox* confirmation() const { return deleteAlert_.box() ? deleteAlert_.box() : archiveAlert_.box(); }
    void openAddSheet();
    // A drop's files go to a fresh add model: accepted, its sheet opens; refused, the banner says why.
    bool acceptDroppedURLs(const QList<QUrl>& urls);
    void askToArchive(const TestFileInfo& record);
    void showHistory(const Uuid& id);
    // The record's detail sheet; closing it clears the table's selection.
    void openDetail(const TestFileInfo& record);

    // The labels of the table's cells.
    static QString applicationLabel(const TestFileInfo& record, const std::function<std::string(const Uuid&)>& resolve);
    static QString versionLabel(const TestFileInfo& record);
    static QString ownerLabel(const TestFileInfo& record);

protected:
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void render();
    void renderTable();
    void fitColumnsToContent();
    QWidget* applicationCell(const TestFileInfo& record);
    QWidget* actionsCell(const TestFileInfo& record);
    void selectRecord(const Uuid& id);
    void selectionChanged();
    void presentAddSheet(std::shared_ptr<AddTestFileInfoViewModel> model);

    TeamTestFileInfoListViewModel& model_;
    Hooks hooks_;
    UiContext& context_;

    QCheckBox* archived_;
    QWidget* addButton_ = nullptr;
    QWidget* filterBar_;
    ApplicationFilterChips* chips_;
    QLineEdit* search_;
    TeamErrorBanner* banner_;
    QStackedWidget* content_;
    QWidget* loading_;
    QWidget* help_;
    QWidget* filteredEmpty_;
    QTableWidget* table_;

    std::vector<TestFileInfo> shownItems_;
    std::optional<Uuid> pendingSelection_;
    QPointer<QDialog> addSheet_;
    QPointer<QDialog> infoSheet_;
    QPointer<QDialog> historySheet_;
    QPointer<TeamTestFileInfoDetailView> detailSheet_;
    // Set while the table is rebuilt, whose selection changes are not the user's.
    bool renderingTable_ = false;
    // By origin: local records are deleted, team records archived.
    ItemConfirmationAlert<TestFileInfo> deleteAlert_;
    ItemConfirmationAlert<TestFileInfo> archiveAlert_;
};

} // namespace kelvora::ui
