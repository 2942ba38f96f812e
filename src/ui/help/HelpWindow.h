#pragma once

#include <string_view>
#include <vector>

#include <QWidget>

#include "support/Signal.h"
#include "ui/help/HelpViewModel.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QVBoxLayout;
class QStackedWidget;

namespace kelvora::ui {

// The Help window: a sidebar with the search row and the grouped or searched articles, and
// a reading pane that renders the selected article's body.
class HelpWindow : public QWidget {
public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    HelpViewModel& model() { return model_; }

private:
    void rebuildList();
    void showArticle();

    HelpViewModel model_;
    QLineEdit* search_;
    QToolButton* clear_;
    QListWidget* list_;
    QLabel* noResults_;
    QStackedWidget* pane_;
    QWidget* empty_;
    QWidget* detail_;
    QVBoxLayout* detailLayout_;
    std::vector<Connection> connections_;
    bool rebuilding_ = false;
};

// Owns the process's one Help window.
class HelpWindowCoordinator {
public:
    static HelpWindowCoordinator& shared();

    // Raises the visible window as it is, else builds a new one (no selection, no search).
    void show();
    // Shows the window with the article of that id selected (as it is when there is none).
    void showArticle(std::string_view articleId);
    HelpWindow* window() const { return window_; }

private:
    HelpWindow* window_ = nullptr;
};

} // namespace kelvora::ui
