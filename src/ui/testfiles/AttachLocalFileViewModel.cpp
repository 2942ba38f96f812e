/*
 * Takes a build from the picker or a drop, hashes it on the executor and allows saving only when
 * the digest equals the record's checksum. Both entrances discard the previous selection and meet
 * in takeIn(), which starts the hash job; its progress, digest or failure is posted back before
 * any member is touched. A result must pass two tests to count: its generation is the latest and
 * its job was not stopped. save() then runs the attach operation in the background and reports
 * through the same `changed` signal the view listens to.
 */
#include "ui/testfiles/AttachLocalFileViewModel.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "catalog/AttachLocalFileToTestFileInfoUseCase.h"
#include "platform/files/HashingServiceProtocol.h"
#include "support/KelvoraError.h"
#include "support/Text.h"
#include "ui/shared/FilePickerServiceProtocol.h"
#include "ui/testfiles/BuildFileNames.h"
#include "ui/testfiles/FileAccessScope.h"

namespace kelvora::ui {

// One hash: the generation it was started for and its stop request.
struct AttachLocalFileViewModel::HashJob {
    // Shared between the model and the worker, so the stop request stays readable by the worker
    // after cancelHashing() has let go of the job.
    explicit HashJob(std::uint64_t generation) : generation(generation) {}
    const std::uint64_t generation;
    std::stop_source stop;
};

AttachLocalFileViewModel::Attach AttachLocalFileViewModel::Services::through(
    AttachLocalFileToTestFileInfoUseCase& useCase) {
    // Holds the use case by reference, so it must outlive the returned function and every save
    // that still runs it.
    return [&useCase](const Uuid& id, const std::filesystem::path& file, const std::string& checksum) {
        useCase.execute(id, file, checksum);
    };
}

AttachLocalFileViewModel::AttachLocalFileViewModel(TestFileInfo testFileInfo, Services services, AppLogger logger)
    : testFileInfo_(std::move(testFileInfo)), services_(std::move(services)), logger_(std::move(logger)) {
    // With this fallback, begin and end need no null test. A missing picker, hashing service or
    // attach operation is handled where it is used, but the executor has to be supplied.
    if (!services_.fileAccess) services_.fileAccess = &UnrestrictedFileAccess::shared();
    logger_.info("🏗️ AttachLocalFileViewModel initialised for TestFileInfo " + testFileInfo_.id.toString());
}

// Asks the worker to stop without waiting for it. Scoped file access is not ended here, so the
// owner calls cleanup() beforehand, as the sheet does.
AttachLocalFileViewModel::~AttachLocalFileViewModel() {
    if (hashTask_) hashTask_->stop.request_stop();
}

std::vector<std::string> AttachLocalFileViewModel::allowedExtensions() const {
    const auto platform = testFileInfo_.platform();
    if (!platform) return {};
    // The qualification is needed: the member of the same name would otherwise hide the free
    // function.
    return kelvora::allowedExtensions(*platform);
}

void AttachLocalFileViewModel::setErrorMessage(std::optional<std::string> message) {
    // An unchanged message emits nothing, which spares listeners a needless redraw.
    if (errorMessage_ == message) return;
    errorMessage_ = std::move(message);
    changed.emit();
}

// Emits nothing and leaves the running job alone; callers cancel the hash first and a later
// `changed` announces the whole new state at once.
void AttachLocalFileViewModel::clearSelection() {
    pickedFileURL_.reset();
    fileName_.reset();
    checksum_.reset();
    checksumMismatchMessage_.reset();
    errorMessage_.reset();
    hashProgress_ = 0;
}

// The path is set only when begin() returned true, and resetting it makes a repeated call do
// nothing, so each successful begin gets one end.
void AttachLocalFileViewModel::endScopedAccess() {
    if (!scopedAccessURL_) return;
    services_.fileAccess->end(*scopedAccessURL_);
    scopedAccessURL_.reset();
}

void AttachLocalFileViewModel::pickFile() {
    if (isSaving_) return;
    cancelHashing();
    // The old choice goes before the picker opens, so dismissing the picker leaves no file
    // selected.
    clearSelection();
    changed.emit();
    if (!services_.filePicker) return;
    services_.filePicker->selectFile(
        std::nullopt, allowedExtensions(), [this, handle = poster_.handle()](std::optional<std::filesystem::path> file) {
            handle.run([this, file] {
                if (!file) {
                    logger_.info("pickFile: cancelled by user");
                    return;
                }
                // Tested again because a drop may have supplied a file, and its save may have
                // started, while the picker was open.
                if (isSaving_) return;
                endScopedAccess();
                takeIn(buildfile::withoutTrailingSeparator(*file));
            });
        });
}

bool AttachLocalFileViewModel::handleDrop(const QList<QUrl>& urls) {
    if (isSaving_) return false;
    // Only the messages go at this stage. A refused drop leaves the earlier file, its checksum and
    // its running hash as they were.
    errorMessage_.reset();
    checksumMismatchMessage_.reset();
    const auto first = std::find_if(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
    if (first == urls.end()) {
        errorMessage_ = "That doesn't look like a file — drop the downloaded build.";
        logger_.info("handleDrop: rejected — no file URL in payload");
        changed.emit();
        return false;
    }
    const auto file = buildfile::withoutTrailingSeparator(std::filesystem::path(first->toLocalFile().toStdString()));
    const auto allowed = allowedExtensions();
    const std::string ext = buildfile::lowerExtension(file);
    // Both sides are lower-case without a dot, so "Build.APK" is looked up as "apk". An empty list
    // accepts any type.
    if (!allowed.empty() && std::find(allowed.begin(), allowed.end(), ext) == allowed.end()) {
        std::string expected;
        // Puts a dot before each entry and a comma between them: apk and aab would read ".apk,
        // .aab".
        for (const auto& a : allowed) expected += (expected.empty() ? "." : ", .") + a;
        errorMessage_ = "Unsupported file type «." + ext + "». Expected " + expected + ".";
        logger_.info("handleDrop: rejected — unsupported extension ." + ext);
        changed.emit();
        return false;
    }
    cancelHashing();
    clearSelection();
    // Must precede begin(), since just one path is remembered and overwriting it would leave the
    // earlier access without its end.
    endScopedAccess();
    if (services_.fileAccess->begin(file)) scopedAccessURL_ = file;
    takeIn(file);
    return true;
}

void AttachLocalFileViewModel::takeIn(const std::filesystem::path& file) {
    // Raising the number makes results of earlier picks stale, even those already posted but not
    // yet run.
    const auto generation = ++pickGeneration_;
    pickedFileURL_ = file;
    fileName_ = file.filename().string();
    isHashing_ = true;
    hashProgress_ = 0;
    const std::optional<std::string> expected = testFileInfo_.checksum;
    auto job = std::make_shared<HashJob>(generation);
    hashTask_ = job;
    changed.emit();

    // What the worker posts runs only while the poster (a member) lives, and then only for the
    // current generation of a hash not cancelled (a cancel keeps the generation).
    const auto current = [this, job] { return job->generation == pickGeneration_ && !job->stop.stop_requested(); };
    // Called from the hashing work, so it only posts. A fraction equal to the stored one is
    // dropped without a signal.
    const auto progress = [this, current, handle = poster_.handle()](double fraction) {
        handle.run([this, current, fraction] {
            if (!current() || hashProgress_ == fraction) return;
            hashProgress_ = fraction;
            changed.emit();
        });
    };
    // The worker itself uses copies and the job; `this` is touched only inside posted calls.
    // `hashing` is a raw pointer and must outlive the job.
    services_.executor->submit("attachLocalFile.hash", [this, job, current, progress, expected, file,
                                                        hashing = services_.hashing, logger = logger_,
                                                        handle = poster_.handle()] {
        const std::string cancelled = "hashing cancelled (gen=" + std::to_string(job->generation) + ")";
        try {
            if (!hashing) throw std::runtime_error("No hashing service.");
            std::string digest = hashing->hashFileWithProgress(file, progress, job->stop.get_token());
            // Catches a stop that came too late to interrupt the hashing. The posted call tests
            // once more, as a cancel can still arrive before it runs.
            if (job->stop.stop_requested()) return logger.info(cancelled);
            handle.run([this, current, expected, digest = std::move(digest)] {
                if (!current()) return;
                checksum_ = digest;
                isHashing_ = false;
                hashProgress_ = 1;
                // Letter case is ignored, so "AB12" matches "ab12". Without an expected checksum
                // no mismatch is shown, yet canSave() still refuses.
                if (expected && !expected->empty() && !text::equalsInsensitive(digest, *expected)) {
                    checksumMismatchMessage_ = "This file does not match the Team record. Pick the correct file.";
                    logger_.warning("hash mismatch — got " + digest + ", expected " + *expected);
                } else {
                    checksumMismatchMessage_.reset();
                }
                changed.emit();
            });
        } catch (const CancellationError&) {
            // A cancel is not an error for the user, and cancelHashing() has already reset the
            // visible state, so nothing is posted.
            logger.info(cancelled);
        } catch (...) {
            // Turned into text here because the current exception is available only inside the
            // handler. A missing hashing service ends up here too.
            const std::string description = buildfile::describe(std::current_exception());
            handle.run([this, current, description] {
                if (!current()) return;
                isHashing_ = false;
                errorMessage_ = "Failed to hash file: " + description;
                changed.emit();
            });
            logger.error("hashing failed: " + description);
        }
    });
}

void AttachLocalFileViewModel::cancelHashing() {
    if (hashTask_) hashTask_->stop.request_stop();
    hashTask_.reset();
    // After a finished hash, progress is 1, so this goes on to reset it and emit; the checksum
    // itself stays. With nothing to reset, no signal is sent.
    if (!isHashing_ && hashProgress_ == 0) return;
    isHashing_ = false;
    hashProgress_ = 0;
    changed.emit();
}

void AttachLocalFileViewModel::cleanup() {
    cancelHashing();
    endScopedAccess();
    // Outdates posted hash results as well. A save in progress is left to finish.
    ++pickGeneration_;
}

// Compares the digests itself instead of relying on the mismatch message, which a refused drop
// clears while the wrong checksum is still stored.
bool AttachLocalFileViewModel::canSave() const {
    const auto& expected = testFileInfo_.checksum;
    return checksum_ && !checksum_->empty() && expected && !expected->empty() &&
           text::equalsInsensitive(*checksum_, *expected) && !isHashing_ && !isSaving_ && !checksumMismatchMessage_;
}

void AttachLocalFileViewModel::save() {
    if (!canSave() || !pickedFileURL_ || !checksum_) return;
    // From here canSave() is false and picks and drops are refused, so the file cannot change and
    // a second save cannot start.
    isSaving_ = true;
    changed.emit();
    const auto file = *pickedFileURL_;
    const auto name = file.filename().string();
    // The attach copies the whole build into storage: never on the UI thread.
    backgroundCall(
        *services_.executor, poster_, generations_, "attachLocalFile.save",
        [attach = services_.attach, id = testFileInfo_.id, file, checksum = *checksum_] {
            if (!attach) throw std::runtime_error("No attach operation.");
            attach(id, file, checksum);
        },
        [this, name] {
            isSaving_ = false;
            saveSucceeded_ = true;
            logger_.info("save: attached " + name + " to TestFileInfo " + testFileInfo_.id.toString());
            changed.emit();
        },
        [this](const WorkError& error) {
            // File and checksum are kept, so canSave() holds again and the user can retry.
            isSaving_ = false;
            errorMessage_ = error.text();
            logger_.error("save failed: " + error.text());
            changed.emit();
        });
}

} // namespace kelvora::ui
