#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace kelvora::ui {

class SessionReviewViewModel;
class UiContext;

// The header row of a review window: its title, Re-run, Share and Export for a finished
// session, the upload item, the archive menu and Close (also on Escape). Re-run and Close close
// the window the toolbar sits in. Rebuilt when the session changes.
class ReviewToolbar : public QWidget {
public:
    ReviewToolbar(SessionReviewViewModel& model, UiContext& context, QWidget* parent = nullptr);

    void rebuild();

    // The upload sheet of the request the control makes now; none opens nothing.
    void openUploadSheet();

private:
    void closeOwnWindow();

    SessionReviewViewModel& model_;
    UiContext& context_;
    QHBoxLayout* row_ = nullptr;
    bool sheetOpen_ = false;
};

} // namespace kelvora::ui
