#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "domain/script/PresetStep.h"
#include "domain/script/ScriptPreset.h"
#include "support/AppLogger.h"
#include "support/Signal.h"

namespace kelvora {

class ScriptPresetRepositoryProtocol;

// What saving a preset came to: the stored preset, or the reason shown to the user.
struct PresetSaveOutcome {
    std::optional<ScriptPreset> preset;
    std::string errorMessage;

    bool succeeded() const { return preset.has_value(); }
    static PresetSaveOutcome saved(ScriptPreset preset) { return {std::move(preset), {}}; }
    static PresetSaveOutcome failed(std::string message) { return {std::nullopt, std::move(message)}; }
};

// The user's presets as the script editor reads and adds them, without holding the preset
// repository itself. Unwired (no repository) until start-up hands it one; until then reads
// give nothing and adds fail, each with an ERROR line. Safe from any thread: the wiring sits
// behind a lock that is never held while the repository works.
class LocalPresetStore {
public:
    // Stores a new personal preset from a name, a description and steps; throws on failure.
    using RegisterPreset = std::function<ScriptPreset(const std::string& name, const std::string& description,
                                                      const std::vector<PresetStep>& steps)>;

    explicit LocalPresetStore(AppLogger logger = AppLogger("LocalPresetStore"));

    // The process-wide store.
    static LocalPresetStore& shared();

    // Reads go to `repository`, adds through `registerPreset` (the local create path, so a
    // preset saved here is queued for the team like one saved anywhere else). Tells
    // presetsChanged.
    void wire(ScriptPresetRepositoryProtocol& repository, RegisterPreset registerPreset);
    bool isWired() const;

    // The stored presets that are neither archived nor built in, newest first; empty (and
    // logged) before wiring or when the repository fails.
    std::vector<ScriptPreset> loadUserPresets() const;

    // Stores the preset's name, description and steps as a new personal preset and tells
    // presetsChanged. A failure is logged and returned, never thrown.
    PresetSaveOutcome addPreset(const ScriptPreset& preset);

    // Told after wiring and after every stored preset, on the thread that caused it.
    Signal<> presetsChanged;

private:
    mutable std::mutex mutex_;
    ScriptPresetRepositoryProtocol* repository_ = nullptr;
    RegisterPreset registerPreset_;
    AppLogger logger_;
};

} // namespace kelvora
