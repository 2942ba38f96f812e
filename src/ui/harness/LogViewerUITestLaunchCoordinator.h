#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "ui/harness/UITestLaunchCoordinator.h"

namespace kelvora::ui {

// UITEST_LOG_VIEWER_LARGE_FILE: writes the large synthetic log and opens a log viewer window
// over it, with the two filters of UITEST_LOG_VIEWER_FILTER1/2. A failed write is retried on
// the next trigger; once open, later triggers do nothing at all.
class LogViewerUITestLaunchCoordinator : public UITestLaunchCoordinator {
public:
    struct Filters {
        std::optional<std::string> first;
        std::optional<std::string> second;
    };

    LogViewerUITestLaunchCoordinator(std::filesystem::path temporaryDirectory, Filters filters,
                                     std::optional<std::filesystem::path> grabFile, QObject* parent = nullptr);
    ~LogViewerUITestLaunchCoordinator() override;

    using OpenLogViewer = std::function<QWidget*(const std::filesystem::path&, const std::optional<std::string>&,
                                                 const std::optional<std::string>&)>;
    // The real window's opener; without one a placeholder window stands in.
    void setOpenLogViewer(OpenLogViewer open) { openLogViewer_ = std::move(open); }

    void start();
    void open(const std::string& via) override;

    bool didOpenLogViewer() const { return didOpenLogViewer_; }
    QWidget* window() const { return window_ ? window_.get() : opened_.data(); }
    const std::optional<std::filesystem::path>& logFile() const { return logFile_; }

private:
    std::filesystem::path temporaryDirectory_;
    Filters filters_;
    bool didOpenLogViewer_ = false;
    std::optional<std::filesystem::path> logFile_;
    std::unique_ptr<QWidget> window_;
    OpenLogViewer openLogViewer_;
    QPointer<QWidget> opened_; // the real window, owned by the window registry
};

} // namespace kelvora::ui
