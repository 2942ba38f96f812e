#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "support/Signal.h"
#include "ui/about/AboutViewModel.h"

class QPushButton;

namespace kelvora::ui {

class GlintIcon;
class UiContext;

// The About window's content for one record: icon, name, version and build lines, the
// environment box outside production, the copy button, the links and the copyright line.
class AboutView : public QWidget {
public:
    // `animatesOnAppear` false keeps the icon still until it is clicked.
    AboutView(AboutInfo info, UiContext& context, bool animatesOnAppear, QWidget* parent);
    ~AboutView() override;

    AboutViewModel& model() { return *model_; }
    GlintIcon* glint() const { return glint_; }

private:
    void restyleCopyButton();

    std::unique_ptr<AboutViewModel> model_;
    QPushButton* copy_ = nullptr;
    GlintIcon* glint_ = nullptr;
    std::vector<Connection> connections_;
};

// Owns the process's one About window: created at the first show and centred, then reused
// with fresh content (its position kept).
class AboutWindowCoordinator {
public:
    static AboutWindowCoordinator& shared();

    void show(const AboutInfo& info, UiContext& context);
    QWidget* window() const { return window_; }
    AboutView* view() const;

private:
    QWidget* window_ = nullptr;
};

} // namespace kelvora::ui
