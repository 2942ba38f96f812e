#pragma once

#include <optional>
#include <string>

namespace kelvora {

// Why an emulator preparation run ended early. A value carried in the run's result, never
// thrown and never shown to the tester: log lines use its debug form.
class PipelineError {
public:
    enum class Case { toolingUnavailable, serialDiscoveryFailed, bootTimeout, appInstallFailed, scriptUnavailable, cancelled };

    static PipelineError toolingUnavailable(std::string detail);
    static PipelineError serialDiscoveryFailed(std::string avdName);
    static PipelineError bootTimeout(std::optional<std::string> serial);
    static PipelineError appInstallFailed(std::string reason);
    // The session's script could not be loaded or read when it was to run.
    static PipelineError scriptUnavailable(std::string reason);
    static PipelineError cancelled();

    Case errorCase() const { return case_; }
    // The payload: the detail, AVD name, serial or reason; absent for `cancelled` and for a
    // boot time-out without serial.
    const std::optional<std::string>& payload() const { return payload_; }

    // The case name with its labelled payload quoted: serialDiscoveryFailed(avdName: "Pixel_7"),
    // bootTimeout(serial: nil), cancelled.
    std::string debugDescription() const;

    friend bool operator==(const PipelineError&, const PipelineError&) = default;

private:
    PipelineError(Case c, std::optional<std::string> payload) : case_(c), payload_(std::move(payload)) {}

    Case case_;
    std::optional<std::string> payload_;
};

} // namespace kelvora
