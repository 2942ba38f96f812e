#pragma once

#include <optional>
#include <string>

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kelvora::ui {

class SessionReviewViewModel;
class UiContext;

// The execution log tab: the as-written note, the banner of a cut log with "Open Full Log",
// and the table of the last log entries with their comments, caveats and screenshot
// thumbnails. The entries are read again each time the tab is shown and when the session's
// log path changes.
class ExecutionLogTab : public QWidget {
public:
    static constexpr int timestampWidth = 200;
    static constexpr int thumbnailHeight = 250;

    ExecutionLogTab(SessionReviewViewModel& model, UiContext& context, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QWidget* buildRow(int index);
    QWidget* thumbnail(const std::string& name);
    void refreshPopover();

    SessionReviewViewModel& model_;
    UiContext& context_;
    QWidget* note_ = nullptr;
    QWidget* banner_ = nullptr;
    QPushButton* openFullLog_ = nullptr;
    QLabel* popover_ = nullptr;
    QWidget* empty_ = nullptr;
    QScrollArea* table_ = nullptr;
    std::optional<std::string> shownLogFile_;
};

} // namespace kelvora::ui
