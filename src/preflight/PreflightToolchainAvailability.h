#pragma once

#include <mutex>

#include "preflight/PreflightService.h"
#include "preflight/ToolchainAvailability.h"
#include "support/Clock.h"

namespace kelvora {

class AppSettings;

// The application's ToolchainAvailability over the preflight service's report. Thread-safe.
class PreflightToolchainAvailability final : public ToolchainAvailability {
public:
    static constexpr std::chrono::seconds freshFor{86400};

    PreflightToolchainAvailability(PreflightService& service, AppSettings& appSettings, Clock& clock = Clock::system());

    std::optional<ToolchainSnapshot> snapshot() const override;
    bool isRefreshing() const override { return isRefreshing_.get(); }
    void refreshIfStale() override;
    void refresh() override;
    std::optional<ToolchainOverrideRejection> applyOverride(ToolchainCheckKind kind, const std::string& path) override;
    void clearOverride(ToolchainCheckKind kind) override;
    Connection observeSnapshot(std::function<void()> slot) override;
    Connection observeRefreshing(std::function<void(bool)> slot) override;

    // The snapshot of `report` with the paths, sources and override states of now.
    ToolchainSnapshot makeSnapshot(const PreflightReport& report) const;

private:
    PreflightService& service_;
    AppSettings& appSettings_;
    Clock& clock_;
    ObservableValue<bool> isRefreshing_{false};
    std::mutex mutex_;
    bool running_ = false;     // guarded by mutex_
    bool rerunAsked_ = false;  // guarded by mutex_
};

} // namespace kelvora
