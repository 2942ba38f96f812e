#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "domain/TestedApplication.h"
#include "support/Uuid.h"
#include "ui/base/SheetPresenter.h"
#include "ui/shared/ItemConfirmationAlert.h"

class QCheckBox;
class QLineEdit;
class QMessageBox;
class QStackedWidget;
class QTableWidget;

namespace kelvora::ui {

class AddTestedApplicationViewModel;
class ApplicationsInfoContent;
class ChangeHistoryViewModel;
class TeamApplicationListViewModel;
class TeamErrorBanner;
class UiContext;

// The tested applications page of the main window: header actions, the search bar, the error
// banner, then the loading indicator, the filtered-empty hint, the table or the help panel.
// It presents the registration sheet, the help sheet, the change history sheet and the
// archive confirmation. The list and its operations are the model's; the page holds only what
// is presented.
class TeamApplicationListView : public QWidget {
public:
    static constexpr int searchBarMaximumWidth = 320;

    struct Hooks {
        // A new model for each registration sheet.
        std::function<std::unique_ptr<AddTestedApplicationViewModel>()> addViewModelFactory;
        // The change history's model of (entity type, id); empty: the button does nothing.
        std::function<std::unique_ptr<ChangeHistoryViewModel>(const std::string&, const Uuid&)>
            changeHistoryViewModelFactory;
        // Opens (or raises) the application's detail window.
        std::function<void(const TestedApplication&)> openDetail;
        std::string contactEmail;
    };

    TeamApplicationListView(TeamApplicationListViewModel& model, Hooks hooks, UiContext& context,
                            QWidget* parent = nullptr);
    ~TeamApplicationListView() override;

    QDialog* addSheet() const { return addSheet_.sheet(); }
    QDialog* infoSheet() const { return infoSheet_.sheet(); }
    QDialog* historySheet() const { return historySheet_.sheet(); }
    QMessageBox* archiveConfirmation() const;
    const std::optional<TestedApplication>& archiveCandidate() const { return archiveAlert_.candidate(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    void renderTable();
    void logChanges();
    std::string renderBranch() const;
    QWidget* nameCell(const TestedApplication& application);
    QWidget* actionsCell(const TestedApplication& application);
    void askToArchive(const TestedApplication& application);
    void showHistory(const Uuid& id);
    void resetSearch();

    TeamApplicationListViewModel& model_;
    Hooks hooks_;
    UiContext& context_;

    QCheckBox* archived_;
    QLineEdit* search_;
    TeamErrorBanner* banner_;
    QStackedWidget* content_;
    QWidget* loading_;
    QWidget* filteredEmpty_;
    QTableWidget* table_;
    ApplicationsInfoContent* empty_;

    std::vector<TestedApplication> shownItems_;
    std::map<std::string, std::string> shownNames_;
    bool tableBuilt_ = false;
    std::size_t loggedCount_ = 0;
    bool loggedLoading_ = false;
    bool countLoggedOnAppear_ = false;

    bool showInfoSheet_ = false;
    ItemConfirmationAlert<TestedApplication> archiveAlert_;
    SheetPresenter<bool> addSheet_;
    SheetPresenter<bool> infoSheet_;
    SheetPresenter<std::shared_ptr<ChangeHistoryViewModel>> historySheet_;
};

} // namespace kelvora::ui
