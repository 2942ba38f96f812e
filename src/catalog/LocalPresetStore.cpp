/*
 * Holds a repository pointer and a save function that wire sets together under one lock. Reads and
 * saves copy what they need under that lock and work after releasing it.
 */
#include "catalog/LocalPresetStore.h"

#include <exception>

#include "persistence/ScriptPresetRepositoryProtocol.h"

namespace kelvora {

LocalPresetStore::LocalPresetStore(AppLogger logger) : logger_(std::move(logger)) {}

LocalPresetStore& LocalPresetStore::shared() {
    static LocalPresetStore store;
    return store;
}

void LocalPresetStore::wire(ScriptPresetRepositoryProtocol& repository, RegisterPreset registerPreset) {
    {
        std::lock_guard lock(mutex_);
        // Only the address is kept, so the repository must outlive its use by this store.
        repository_ = &repository;
        registerPreset_ = std::move(registerPreset);
    }
    logger_.info("LocalPresetStore wired to ScriptPresetRepository");
    // Emitted after the lock is released, since a listener that calls loadUserPresets would
    // otherwise lock the same non-recursive mutex again.
    presetsChanged.emit();
}

bool LocalPresetStore::isWired() const {
    std::lock_guard lock(mutex_);
    return repository_ != nullptr;
}

std::vector<ScriptPreset> LocalPresetStore::loadUserPresets() const {
    ScriptPresetRepositoryProtocol* repository;
    {
        std::lock_guard lock(mutex_);
        repository = repository_;
    }
    if (!repository) {
        logger_.error("loadUserPresets() before wire — returning []");
        return {};
    }
    try {
        std::vector<ScriptPreset> presets = repository->fetchAll(false);
        // Drops built-in presets, and archived ones too should the fetch return any.
        std::erase_if(presets, [](const ScriptPreset& p) { return p.isBuiltIn || p.isArchived; });
        return presets;
    } catch (const std::exception& e) {
        logger_.error(std::string("loadUserPresets() failed: ") + e.what());
        return {};
    }
}

PresetSaveOutcome LocalPresetStore::addPreset(const ScriptPreset& preset) {
    RegisterPreset registerPreset;
    {
        std::lock_guard lock(mutex_);
        // Works on a copy, so a later wire call cannot replace the function during a save.
        if (repository_) registerPreset = registerPreset_;
    }
    if (!registerPreset) {
        logger_.error("addPreset() before wire — drop");
        return PresetSaveOutcome::failed("Presets cannot be saved yet. Please try again in a moment.");
    }
    try {
        // Only these three fields are passed on; the outcome carries the preset the function
        // returned, not the argument.
        ScriptPreset stored = registerPreset(preset.name, preset.presetDescription, preset.steps);
        presetsChanged.emit();
        return PresetSaveOutcome::saved(std::move(stored));
    } catch (const std::exception& e) {
        logger_.error(std::string("addPreset() failed: ") + e.what());
        return PresetSaveOutcome::failed(e.what());
    }
}

} // namespace kelvora
