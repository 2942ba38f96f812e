#pragma once

#include <QString>
#include <QWidget>

#include "support/Uuid.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVariantAnimation;

namespace kelvora {
class LogLineRepositoryProtocol;
}

namespace kelvora::ui {

class LogViewerCellProvider;
class LogViewerTableView;
class LogViewerViewModel;
class UiContext;

// A log viewer window over the stored lines of one log: the first filter bar (41), the second
// filter bar (0, or 37 while a filter has text, animated), the toolbar (33) and the table in the
// rest. The window owns its model, and so its loaded lines, until it closes.
class LogViewerWindow final : public QWidget {
    Q_OBJECT

public:
    static constexpr int filterBarHeight = 41;
    static constexpr int secondFilterBarHeight = 37;
    static constexpr int toolbarHeight = 33;

    LogViewerWindow(const Uuid& viewerSessionId, const QString& title, const LogLineRepositoryProtocol& repository,
                    UiContext& context, QWidget* parent = nullptr);
    ~LogViewerWindow() override;

    LogViewerViewModel& model() const { return *model_; }
    LogViewerTableView& table() const { return *table_; }
    LogViewerCellProvider& cells() const { return *cells_; }
    // The height the second bar is at, or animating to.
    int secondBarTargetHeight() const { return secondBarTarget_; }

    QSize sizeHint() const override { return {900, 600}; }

private:
    QWidget* buildFilterBar();
    QWidget* buildSecondFilterBar();
    QWidget* buildToolbar();
    void bind();
    void refresh();
    void refreshFields();
    void animateSecondBar(bool shown);

    LogViewerViewModel* model_;
    LogViewerCellProvider* cells_ = nullptr;
    LogViewerTableView* table_ = nullptr;
    QLineEdit* filterField_ = nullptr;
    QLineEdit* filterField2_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QToolButton* clearButton_ = nullptr;
    QWidget* filterBar2_ = nullptr;
    QToolButton* dismissFilter2Button_ = nullptr;
    QPushButton* exportButton_ = nullptr;
    QPushButton* exceptionButton_ = nullptr;
    QLineEdit* goLineField_ = nullptr;
    QPushButton* previousLineButton_ = nullptr;
    QPushButton* nextLineButton_ = nullptr;
    QPushButton* goFirstButton_ = nullptr;
    QPushButton* goLastButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QVariantAnimation* secondBarAnimation_ = nullptr;
    int secondBarTarget_ = 0;
};

} // namespace kelvora::ui
