#include "ui/testfiles/RunTestFilePickerViewModel.h"

#include <stdexcept>
#include <utility>

#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"

namespace kelvora::ui {

RunTestFilePickerViewModel::RunTestFilePickerViewModel(Uuid applicationId, std::string applicationName,
                                                       std::optional<Platform> platform, Services services,
                                                       OnSelected onSelected, AppLogger logger)
    : applicationId_(applicationId), applicationName_(std::move(applicationName)), platform_(platform),
      services_(std::move(services)), onSelected_(std::move(onSelected)), logger_(std::move(logger)) {
    logger_.info("init -- app=" + applicationName_ + " platform=" + platformWord(platform_));
}

std::string RunTestFilePickerViewModel::platformWord(std::optional<Platform> platform) {
    if (!platform) return "any";
    return *platform == Platform::iOS ? "iOS" : "android";
}

std::string RunTestFilePickerViewModel::integrityText(const LocalFileIntegrity& integrity) {
    switch (integrity.kind) {
    case LocalFileIntegrity::Case::ready: return "ready";
    case LocalFileIntegrity::Case::notAttached: return "notAttached";
    case LocalFileIntegrity::Case::missing: return "missing";
    case LocalFileIntegrity::Case::sizeMismatch:
        return "sizeMismatch(expected: " + std::to_string(integrity.expected) +
               ", actual: " + std::to_string(integrity.actual) + ")";
    }
    return "notAttached";
}

void RunTestFilePickerViewModel::setAttachViewModel(std::shared_ptr<AttachLocalFileViewModel> model) {
    if (attachViewModel_ == model) return;
    attachViewModel_ = std::move(model);
    changed.emit();
}

void RunTestFilePickerViewModel::reload() {
    isLoading_ = true;
    errorMessage_.reset();
    changed.emit();
    // Fetching and measuring every copy runs on the executor.
    backgroundCall(
        *services_.executor, poster_, generations_, "runTestFilePicker.reload",
        [repository = services_.repository, check = services_.checkIntegrity, applicationId = applicationId_,
         platform = platform_] {
            if (!repository || !check) throw std::runtime_error("No test file store.");
            std::vector<Row> rows;
            for (auto& record : repository->fetchAll(false)) {
                if (record.applicationId != applicationId) continue;
                if (platform) {
                    // Only the exact stored words count; a record without one is left out.
                    const auto& raw = record.platformRaw;
                    const bool matches = raw && ((*platform == Platform::android && *raw == "android") ||
                                                 (*platform == Platform::iOS && *raw == "iOS"));
                    if (!matches) continue;
                }
                const auto integrity = check(record);
                rows.push_back({std::move(record), integrity});
            }
            return rows;
        },
        [this](std::vector<Row> rows) { applyRows(std::move(rows)); },
        [this](const WorkError& error) {
            errorMessage_ = "Failed to load test files: " + error.text();
            logger_.error("reload failed: " + error.text());
            rows_.clear();
            isLoading_ = false;
            changed.emit();
            if (auto id = std::exchange(awaitingAttached_, std::nullopt)) finishAttach(*id);
        });
}

void RunTestFilePickerViewModel::applyRows(std::vector<Row> rows) {
    rows_ = std::move(rows);
    logger_.info("reload -- " + std::to_string(rows_.size()) + " row(s) for app=" + applicationId_.toString() +
                 " platform=" + platformWord(platform_));
    isLoading_ = false;
    changed.emit();
    if (auto id = std::exchange(awaitingAttached_, std::nullopt)) finishAttach(*id);
}

void RunTestFilePickerViewModel::selectRow(const Row& row) {
    if (row.integrity.kind == LocalFileIntegrity::Case::ready) {
        logger_.info("selectRow -- ready, completing with TFI " + row.fileInfo.id.toString());
        if (onSelected_) onSelected_(row.fileInfo);
        return;
    }
    logger_.info("selectRow -- not ready (" + integrityText(row.integrity) + "), opening Attach sheet");
    if (services_.attachViewModelFactory) setAttachViewModel(services_.attachViewModelFactory(row.fileInfo));
}

void RunTestFilePickerViewModel::onAttachCompleted() {
    if (!attachViewModel_) return;
    awaitingAttached_ = attachViewModel_->testFileInfo().id;
    setAttachViewModel(nullptr);
    reload();
}

void RunTestFilePickerViewModel::finishAttach(const Uuid& id) {
    for (const auto& row : rows_) {
        if (row.fileInfo.id != id) continue;
        if (row.integrity.kind != LocalFileIntegrity::Case::ready) break;
        logger_.info("onAttachCompleted -- auto-completing with TFI " + id.toString());
        const TestFileInfo record = row.fileInfo;
        if (onSelected_) onSelected_(record);
        return;
    }
    logger_.warning("onAttachCompleted -- row " + id.toString() + " not ready after attach, staying on picker");
}

} // namespace kelvora::ui
