#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "domain/ScreenshotAnalysis.h"
#include "support/Uuid.h"

class QLabel;
class QListWidget;
class QScrollArea;
class QStackedWidget;

namespace kelvora::ui {

class SessionReviewViewModel;
class UiContext;

// The screenshots tab: the captured screenshots, then the ones still downloading, beside the
// panel of the selected one. The selection is kept by id while the list changes; a selected
// screenshot that leaves the list empties the panel until it comes back.
class ScreenshotsTab : public QWidget {
public:
    ScreenshotsTab(SessionReviewViewModel& model, UiContext& context, QWidget* parent = nullptr);

    // The rows of the screenshots still downloading: their names, else `count` copies of
    // "Screenshot".
    static std::vector<std::string> pendingLabels(const std::vector<std::string>& names, std::int64_t count);
    // The analysis with that id, first in list order; none without one.
    static std::optional<ScreenshotAnalysis> selected(const std::vector<ScreenshotAnalysis>& analyses,
                                                      const std::optional<Uuid>& id);

    const std::optional<Uuid>& selectedAnalysisId() const { return selectedAnalysisId_; }
    void select(const std::optional<Uuid>& id);

private:
    void rebuildList();
    void rebuildPanel();

    SessionReviewViewModel& model_;
    UiContext& context_;
    std::optional<Uuid> selectedAnalysisId_;
    QLabel* header_ = nullptr;
    QStackedWidget* listArea_ = nullptr;
    QListWidget* list_ = nullptr;
    QScrollArea* panel_ = nullptr;
    bool rebuilding_ = false;
};

} // namespace kelvora::ui
