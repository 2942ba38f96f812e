/*
 * Turns a picked or dropped build file into a catalogue record, keeping the sheet's state and
 * emitting `changed` when that state moves. Both entry paths, takePickedFile and
 * acceptDroppedURLs, follow one order: cancel the old jobs, raise pickGeneration_, end the old
 * file access, then ingest. ingest clears the derived fields and starts the jobs, which pass
 * through runJob and post their results back to the UI thread, where isCurrent decides whether
 * they still count. submit validates on the UI thread, copies what it needs, and hands a team or
 * local creation to the executor. Its result comes back as a SubmitOutcome through applyOutcome.
 */
#include "ui/testfiles/AddTestFileInfoViewModel.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>

#include "catalog/AttachLocalFileToTestFileInfoUseCase.h"
#include "catalog/HTTPURLCheck.h"
#include "catalog/ListTestedApplicationsUseCase.h"
#include "config/PanelDirectoryStore.h"
#include "devices/ios/SimctlClient.h"
#include "domain/AppMetadataExtractorProtocol.h"
#include "platform/files/FileStorageServiceProtocol.h"
#include "platform/files/HashingServiceProtocol.h"
#include "support/KelvoraError.h"
#include "support/Text.h"
#include "team/TeamApiError.h"
#include "ui/base/WorkExecutor.h"
#include "ui/shared/FilePickerServiceProtocol.h"
#include "ui/testfiles/BuildFileNames.h"
#include "ui/testfiles/FileAccessScope.h"

namespace kelvora::ui {

namespace fs = std::filesystem;
using buildfile::describe;
using buildfile::lowerExtension;
using buildfile::withoutTrailingSeparator;

// One job for one file: the generation it was started for and its stop request.
struct AddTestFileInfoViewModel::Job {
    // The generation is fixed at the start and compared with pickGeneration_ when a result
    // arrives. A job started at 1 no longer counts once another file has raised the counter to 2.
    explicit Job(std::uint64_t generation) : generation(generation) {}
    const std::uint64_t generation;
    // Only the hashing work passes this token on. The metadata and architecture work ignore
    // theirs, so for them a stop request does not interrupt the work but makes isCurrent discard
    // the result.
    std::stop_source stop;
};

// Carries a submission's result from the worker to applyOutcome, so the worker writes no model
// field itself. `created` can be true together with a `notice`, when the team record exists but
// the attach failed. `duplicateId` may be empty even for a duplicate, because the error does not
// have to name the existing record.
struct AddTestFileInfoViewModel::SubmitOutcome {
    bool created = false;
    std::optional<std::string> error;
    std::optional<Uuid> duplicateId;
    std::optional<std::string> notice;
};

namespace {

// Compares exactly, so the extension must arrive lower-case and without its dot: "ipa" gives iOS,
// while "IPA" or ".ipa" gives no platform. No platform also means no architecture check.
std::optional<Platform> platformForExtension(const std::string& ext) {
    if (ext == "apk") return Platform::android;
    if (ext == "app" || ext == "ipa") return Platform::iOS;
    return std::nullopt;
}

// Turns empty text into an absent value, so a record gets no description instead of an empty one.
std::optional<std::string> presentText(const std::string& s) {
    if (s.empty()) return std::nullopt;
    return s;
}

} // namespace

// The functions capture the four use cases by reference, so these must outlive every copy of the
// result. submit copies some of the functions into executor work, which can still be running after
// the sheet has closed.
AddTestFileInfoViewModel::UseCases AddTestFileInfoViewModel::UseCases::through(
    ListTestedApplicationsUseCase& list, CreateTestFileInfoUseCase& create, CreateLocalTestFileInfoUseCase& createLocal,
    AttachLocalFileToTestFileInfoUseCase& attach) {
    UseCases out;
    out.listApplications = [&list] { return list.execute("", false); };
    out.createTeamRecord = [&create](const CreateTestFileInfoUseCase::Input& input, std::stop_token stop) {
        return create.execute(input, std::move(stop));
    };
    out.createLocalRecord = [&createLocal](const CreateLocalTestFileInfoUseCase::Input& input) {
        createLocal.execute(input);
    };
    out.attachLocalFile = [&attach](const Uuid& id, const fs::path& file, const std::string& checksum) {
        attach.execute(id, file, checksum);
    };
    return out;
}

AddTestFileInfoViewModel::ArchitectureChecks AddTestFileInfoViewModel::ArchitectureChecks::simulatorLayer() {
    return {[](const fs::path& bundle) { return SimctlClient::checkArchitecture(bundle); },
            [](const fs::path& ipa) { return SimctlClient::checkIPAArchitecture(ipa); }};
}

// One list serves both the panel's filter and the drop check, so the two ways in accept the same
// types. An entry added here also needs a case in platformForExtension, or its files are taken
// with an unknown platform.
const std::vector<std::string>& AddTestFileInfoViewModel::allowedExtensions() {
    static const std::vector<std::string> extensions{"apk", "app", "ipa"};
    return extensions;
}

AddTestFileInfoViewModel::AddTestFileInfoViewModel(Services services, AppLogger logger)
    : services_(std::move(services)), logger_(std::move(logger)) {
    // From here on fileAccess is never null, which lets acceptDroppedURLs and endScopedAccess call
    // it without a check.
    if (!services_.fileAccess) services_.fileAccess = &UnrestrictedFileAccess::shared();
    logger_.info("🏗️ AddTestFileInfoViewModel initialised");
}

// Asks the file jobs to stop but does not wait for them. The loop works on copies of the shared
// pointers, which is enough because a copy reaches the same stop source.
AddTestFileInfoViewModel::~AddTestFileInfoViewModel() {
    for (const auto& job : {hashTask_, extractTask_, archCheckTask_})
        if (job) job->stop.request_stop();
}

// Stores the value only when it differs and reports whether it did, so callers emit `changed` for
// real changes only. T is deduced from both arguments and must match exactly, which is why reset()
// passes typed empty optionals and 0.0 instead of std::nullopt and 0.
template <class T>
bool AddTestFileInfoViewModel::assign(T& field, T value) {
    if (field == value) return false;
    field = std::move(value);
    return true;
}

// Like the setters below, this emits only on a real change, so a listener that writes the current
// value back does not set off another round of signals.
void AddTestFileInfoViewModel::setSelectedApplication(std::optional<TestedApplication> application) {
    if (assign(selectedApplication_, std::move(application))) changed.emit();
}

void AddTestFileInfoViewModel::setDownloadURL(std::string text) {
    if (assign(downloadURL_, std::move(text))) changed.emit();
}

void AddTestFileInfoViewModel::setFileDescription(std::string text) {
    if (assign(fileDescription_, std::move(text))) changed.emit();
}

void AddTestFileInfoViewModel::setBranchKind(TestFileBranchKind kind) {
    if (assign(branchKind_, kind)) changed.emit();
}

void AddTestFileInfoViewModel::setValidationError(std::optional<std::string> message) {
    if (assign(validationError_, std::move(message))) changed.emit();
}

// Looks at neither the checksum nor buildProblem_. submit() checks those and answers with a
// message.
bool AddTestFileInfoViewModel::canSubmit() const {
    return selectedApplication_ && pickedFileURL_ && !isHashing_ && !isExtracting_ && !isCheckingArch_ &&
           !isSubmitting_;
}

// Runs the query on the calling thread. A failure leaves the earlier list in place and shows up as
// the validation message.
void AddTestFileInfoViewModel::loadApplications() {
    try {
        auto list = services_.useCases.listApplications();
        logger_.info("📋 loadApplications — loaded " + std::to_string(list.size()) + " app(s)");
        if (assign(applications_, std::move(list))) changed.emit();
    } catch (...) {
        const std::string description = describe(std::current_exception());
        logger_.error("loadApplications failed: " + description);
        setValidationError("Failed to load applications: " + description);
    }
}

void AddTestFileInfoViewModel::pickFile() {
    setValidationError(std::nullopt);
    // The current file's jobs go on while the panel is open: a cancelled panel keeps the file
    // and what its jobs find. They are cancelled only when another file is taken.
    std::optional<Uuid> applicationId;
    // The id is taken now and travels with the callback, so the folder is recorded for the
    // application that was selected when the panel opened, even if the selection changes
    // meanwhile.
    if (selectedApplication_) applicationId = selectedApplication_->id;
    std::optional<fs::path> startFolder;
    if (services_.panelDirectories)
        startFolder = services_.panelDirectories->directory(PanelPurpose::buildFilePick, applicationId);
    if (!services_.filePicker) return;
    // The callback touches the model only inside handle.run, so an answer that arrives after the
    // model is gone does nothing.
    services_.filePicker->selectFile(startFolder, allowedExtensions(),
                                     [this, handle = poster_.handle(), applicationId](std::optional<fs::path> file) {
                                         handle.run([this, file, applicationId] { takePickedFile(file, applicationId); });
                                     });
}

void AddTestFileInfoViewModel::takePickedFile(const std::optional<fs::path>& file, std::optional<Uuid> applicationId) {
    if (!file) {
        logger_.info("📂 pickFile — user cancelled");
        return;
    }
    // A path such as "/builds/Foo.app/" has an empty filename() and "/builds/Foo.app" as its
    // parent. Without the separator they are "Foo.app" and "/builds", which is what the file name
    // shown and the recorded folder need.
    const fs::path item = withoutTrailingSeparator(*file);
    // Cancelling comes before ingest because ingest starts new jobs in the same three slots; done
    // afterwards, it would stop the new file's jobs.
    cancelInFlightWork();
    const auto generation = ++pickGeneration_;
    if (services_.panelDirectories)
        services_.panelDirectories->recordFirstChoice(item.parent_path(), PanelPurpose::buildFilePick, applicationId);
    // A picked file opens no scoped access of its own, but an earlier dropped file may still hold
    // one.
    endScopedAccess();
    ingest(item, generation);
}

// Clears the old message first, so a drop that is accepted does not leave the previous refusal on
// screen.
bool AddTestFileInfoViewModel::handleDrop(const QList<QUrl>& urls) {
    setValidationError(std::nullopt);
    if (!selectedApplication_) {
        setValidationError("Select an application first, then drop a build file.");
        logger_.info("📂 handleDrop — rejected: no application selected");
        return false;
    }
    return acceptDroppedURLs(urls);
}

bool AddTestFileInfoViewModel::acceptDroppedURLs(const QList<QUrl>& urls) {
    // The first local file decides, and later ones are not looked at: notes.txt followed by
    // demo.apk is refused because of notes.txt. URLs that are not local files are skipped. A
    // refusal returns before anything is cancelled, so the current file and its jobs stay.
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        const fs::path item = withoutTrailingSeparator(fs::path(url.toLocalFile().toStdString()));
        const std::string ext = lowerExtension(item);
        const auto& allowed = allowedExtensions();
        if (std::find(allowed.begin(), allowed.end(), ext) == allowed.end()) {
            setValidationError("Unsupported file type «." + ext + "». Allowed: .apk, .app, .ipa.");
            logger_.info("📂 handleDrop — rejected: unsupported extension ." + ext);
            return false;
        }
        cancelInFlightWork();
        const auto generation = ++pickGeneration_;
        endScopedAccess();
        // The old access was ended just above because scopedAccessURL_ holds a single path. It is
        // set only when begin() returns true, so end() is called only for an access that was
        // granted; the file is ingested either way.
        if (services_.fileAccess->begin(item)) scopedAccessURL_ = item;
        ingest(item, generation);
        return true;
    }
    setValidationError("That doesn't look like a file — drop a .apk, .app or .ipa build.");
    logger_.info("📂 handleDrop — rejected: no file URL in drop payload");
    return false;
}

// Calling this again does nothing, since the path is cleared after the first end().
void AddTestFileInfoViewModel::endScopedAccess() {
    if (!scopedAccessURL_) return;
    services_.fileAccess->end(*scopedAccessURL_);
    scopedAccessURL_.reset();
}

void AddTestFileInfoViewModel::ingest(const fs::path& url, std::uint64_t generation) {
    pickedFileURL_ = url;
    fileName_ = url.filename().string();
    // Everything derived from the previous file goes before the first `changed` below, so
    // listeners never see the new name next to an old checksum or old metadata.
    checksum_.reset();
    hashProgress_ = 0;
    bundleIdentifier_.reset();
    shortVersion_.reset();
    buildNumber_.reset();
    minimumOSVersion_.reset();
    architectures_.clear();
    isSimulatorCompatible_.reset();
    deviceOnlyWarning_.reset();
    duplicateExistingId_.reset();

    // An unknown size does not stop the ingest. The field stays empty, which a team record
    // receives as it is and a local record receives as 0.
    try {
        if (!services_.storage) throw std::runtime_error("No file storage.");
        fileSizeBytes_ = services_.storage->fileSize(url);
    } catch (...) {
        fileSizeBytes_.reset();
        logger_.warning("ingest — failed to read file size: " + describe(std::current_exception()));
    }

    // Must be set before startArchitectureCheck, which reads it to decide whether to run at all.
    detectedPlatform_ = platformForExtension(lowerExtension(url));
    const std::string platformText = detectedPlatform_ ? std::string(displayName(*detectedPlatform_)) : "unknown";
    logger_.info("📂 ingest — selected " + *fileName_ + " (" + platformText + " platform), gen=" +
                 std::to_string(generation));
    changed.emit();

    // The three jobs are independent and may finish in any order. Each clears its own running
    // flag, and submission waits until all the flags are down.
    startHashing(url, generation);
    startExtraction(url, generation);
    startArchitectureCheck(url, generation);
}

// Called on the UI thread at the moment a result is delivered. The generation rules out results
// for an earlier file; the stop request also rules out those cancelled by reset(), which leaves
// the generation unchanged.
bool AddTestFileInfoViewModel::isCurrent(const std::shared_ptr<Job>& job) const {
    return job->generation == pickGeneration_ && !job->stop.stop_requested();
}

template <class Work, class Apply, class Fail>
void AddTestFileInfoViewModel::runJob(const std::shared_ptr<Job>& job, const char* kind, Work work, Apply apply,
                                      Fail fail) {
    // The worker never touches the model: what it posts runs only while the poster (a member)
    // lives, and then only for the current, uncancelled job.
    services_.executor->submit(kind, [this, job, handle = poster_.handle(), work = std::move(work),
                                      apply = std::move(apply), fail = std::move(fail)]() mutable {
        try {
            auto result = work(job->stop.get_token());
            // The check sits inside the posted closure, not in the worker, so a file taken between
            // the end of the work and its delivery still invalidates the result.
            handle.run([this, job, apply = std::move(apply), result = std::move(result)]() mutable {
                if (isCurrent(job)) apply(std::move(result));
            });
        } catch (const CancellationError&) {
            // Dropped before anything else is looked at.
        } catch (...) {
            // The message is made here because std::current_exception() is only meaningful while
            // the exception is being handled; the posted closure runs later.
            handle.run([this, job, fail = std::move(fail), message = describe(std::current_exception())] {
                if (isCurrent(job)) fail(message);
            });
        }
    });
}

void AddTestFileInfoViewModel::startHashing(const fs::path& url, std::uint64_t generation) {
    auto job = std::make_shared<Job>(generation);
    hashTask_ = job;
    // Raised on the UI thread before the work is queued, so there is no moment when the file is
    // taken but canSubmit() already sees nothing running.
    isHashing_ = true;
    changed.emit();
    auto* hashing = services_.hashing;
    // The hashing service may report from the worker, so each fraction is posted and checked like
    // a result. Equal fractions in a row emit nothing.
    const auto progress = [this, job, handle = poster_.handle()](double fraction) {
        handle.run([this, job, fraction] {
            if (isCurrent(job) && assign(hashProgress_, fraction)) changed.emit();
        });
    };
    runJob(
        job, "addTestFile.hash",
        [hashing, url, progress](std::stop_token stop) {
            // A missing service is thrown inside the work, so it takes the same path as a failed
            // hash: the flag falls and the message appears.
            if (!hashing) throw std::runtime_error("No hashing service.");
            return hashing->hashFileWithProgress(url, progress, std::move(stop));
        },
        [this, job](std::string digest) {
            checksum_ = std::move(digest);
            isHashing_ = false;
            // Empties the slot only if it still holds this job, so a newer job keeps its stop
            // source reachable for cancelInFlightWork.
            if (hashTask_ == job) hashTask_.reset();
            changed.emit();
        },
        [this, job](const std::string& description) {
            isHashing_ = false;
            // Written directly instead of through setValidationError, so that the flag, the
            // message and the slot change under one signal.
            validationError_ = "Couldn't hash the file: " + description;
            if (hashTask_ == job) hashTask_.reset();
            changed.emit();
        });
}

// Runs the build check and the metadata extraction as one job, so a single flag covers both.
void AddTestFileInfoViewModel::startExtraction(const fs::path& url, std::uint64_t generation) {
    auto job = std::make_shared<Job>(generation);
    extractTask_ = job;
    isExtracting_ = true;
    changed.emit();
    auto* extractor = services_.metadataExtractor;
    runJob(
        job, "addTestFile.metadata",
        [extractor, url, check = services_.buildCheck](std::stop_token) {
            if (!extractor) throw std::runtime_error("No metadata extractor.");
            // A file that is no build is refused here, before anything is stored.
            std::optional<std::string> problem = check ? check(url) : std::nullopt;
            return std::make_pair(extractor->extract(url), std::move(problem));
        },
        [this, job](std::pair<ExtractedAppMetadata, std::optional<std::string>> result) {
            auto& [metadata, problem] = result;
            // Kept apart from validationError_, which later actions may clear. submit() reads this
            // field and shows the problem again instead of creating a record.
            buildProblem_ = std::move(problem);
            if (buildProblem_) validationError_ = buildProblem_;
            bundleIdentifier_ = std::move(metadata.bundleIdentifier);
            shortVersion_ = std::move(metadata.shortVersion);
            buildNumber_ = std::move(metadata.buildNumber);
            minimumOSVersion_ = std::move(metadata.minimumOSVersion);
            isExtracting_ = false;
            if (extractTask_ == job) extractTask_.reset();
            changed.emit();
        },
        [this, job](const std::string& description) {
            // Failed extraction is only logged. The metadata fields stay empty as ingest left
            // them, and the user sees no error, unlike a failed hash.
            isExtracting_ = false;
            logger_.warning("metadata extraction failed: " + description);
            if (extractTask_ == job) extractTask_.reset();
            changed.emit();
        });
}

void AddTestFileInfoViewModel::startArchitectureCheck(const fs::path& url, std::uint64_t generation) {
    // An unknown platform returns here too, since an empty optional differs from any value.
    // isSimulatorCompatible_ then stays empty, which means "not checked" and not "incompatible".
    if (detectedPlatform_ != Platform::iOS) return;
    auto job = std::make_shared<Job>(generation);
    archCheckTask_ = job;
    isCheckingArch_ = true;
    changed.emit();
    // An .ipa is an archive and an .app is a directory, so each has its own check. The function is
    // copied for the worker, which therefore does not read services_.
    auto check = lowerExtension(url) == "ipa" ? services_.architecture.ipa : services_.architecture.bundle;
    // Shared by success and failure. For archs "arm64 x86_64" it stores two entries; an
    // incompatible result adds a warning but blocks nothing.
    const auto finish = [this, job](const ArchitectureCheckResult& result) {
        architectures_.clear();
        for (const auto piece : text::split(result.archs, ' ', true)) architectures_.emplace_back(piece);
        isSimulatorCompatible_ = result.isCompatible;
        if (result.isCompatible) {
            deviceOnlyWarning_.reset();
        } else {
            deviceOnlyWarning_ = "This iOS build appears to target a physical device only — it won't run on the "
                                 "iOS Simulator. The record will still be created.";
        }
        isCheckingArch_ = false;
        if (archCheckTask_ == job) archCheckTask_.reset();
        changed.emit();
    };
    runJob(
        job, "addTestFile.architecture",
        [check = std::move(check), url](std::stop_token) {
            // A check that cannot run answers compatible with "unknown".
            if (!check) return ArchitectureCheckResult{true, "unknown", "No architecture check."};
            return check(url);
        },
        finish, [finish](const std::string& description) { finish({true, "unknown", description}); });
}

void AddTestFileInfoViewModel::cancelInFlightWork() {
    // Iterates over pointers to the members because the slots themselves must be emptied, not
    // copies of them.
    for (auto* task : {&hashTask_, &extractTask_, &archCheckTask_}) {
        if (*task) (*task)->stop.request_stop();
        task->reset();
    }
    bool c = false;
    // The flags must fall here: a cancelled job's callbacks are dropped by isCurrent and would
    // never lower them. If an iOS build were replaced by an .apk, for example, isCheckingArch_
    // would stay true with no new check to clear it, and canSubmit() would stay false.
    c |= assign(isHashing_, false);
    c |= assign(isExtracting_, false);
    c |= assign(isCheckingArch_, false);
    if (c) changed.emit();
}

void AddTestFileInfoViewModel::reset() {
    cancelInFlightWork();
    endScopedAccess();
    // Collects all the changes into one signal, so listeners see the emptied sheet and not its
    // intermediate states. `|=` on bool does not short-circuit, so every assign runs.
    bool c = false;
    c |= assign(pickedFileURL_, std::optional<fs::path>());
    c |= assign(fileName_, std::optional<std::string>());
    c |= assign(fileSizeBytes_, std::optional<std::int64_t>());
    c |= assign(detectedPlatform_, std::optional<Platform>());
    c |= assign(checksum_, std::optional<std::string>());
    c |= assign(hashProgress_, 0.0);
    c |= assign(bundleIdentifier_, std::optional<std::string>());
    c |= assign(shortVersion_, std::optional<std::string>());
    c |= assign(buildNumber_, std::optional<std::string>());
    c |= assign(minimumOSVersion_, std::optional<std::string>());
    c |= assign(architectures_, std::vector<std::string>());
    c |= assign(isSimulatorCompatible_, std::optional<bool>());
    c |= assign(deviceOnlyWarning_, std::optional<std::string>());
    c |= assign(validationError_, std::optional<std::string>());
    c |= assign(buildProblem_, std::optional<std::string>());
    c |= assign(duplicateExistingId_, std::optional<Uuid>());
    if (c) changed.emit();
}

template <class Input>
Input AddTestFileInfoViewModel::recordInput(const Uuid& applicationId, const std::string& fileName,
                                            const std::optional<std::string>& description) const {
    // Reads the model's fields, so it must run on the UI thread before the work is queued. Input
    // is either record type and needs these members under the same names; the URL, checksum, size
    // and source file differ between the two and are set by the caller.
    Input input;
    input.applicationId = applicationId;
    input.fileName = fileName;
    input.platform = detectedPlatform_;
    input.bundleIdentifier = bundleIdentifier_;
    input.shortVersion = shortVersion_;
    input.buildNumber = buildNumber_;
    input.minimumOSVersion = minimumOSVersion_;
    input.architectures = architectures_;
    input.isSimulatorCompatible = isSimulatorCompatible_;
    input.branchKind = branchKind_;
    input.fileDescription = description;
    return input;
}

void AddTestFileInfoViewModel::submit() {
    // A second call during a submission is ignored silently, which keeps a double click from
    // creating two records.
    if (isSubmitting_) return;
    if (!selectedApplication_) return setValidationError("Please select an application.");
    if (!pickedFileURL_) return setValidationError("Please choose a file.");
    if (!fileName_ || fileName_->empty()) return setValidationError("Please choose a file.");
    // The running jobs are checked before buildProblem_ and the checksum, since both are known
    // only after the jobs have ended.
    if (isHashing_ || isExtracting_ || isCheckingArch_)
        return setValidationError("Please wait — file is still being processed.");
    if (buildProblem_) return setValidationError(*buildProblem_);

    const TestedApplication application = *selectedApplication_;
    const fs::path file = *pickedFileURL_;
    const std::string name = *fileName_;
    // The trimmed URL selects the kind of record. A field holding only spaces becomes empty and
    // leads to a local record.
    const std::string url = text::trimWhitespaceAndNewlines(downloadURL_);
    const bool hasChecksum = checksum_ && !checksum_->empty();
    if (url.empty()) {
        if (!hasChecksum) return setValidationError("Couldn't hash the file — local-only files need a valid checksum.");
    } else {
        if (!isHTTPURL(url)) return setValidationError("Download URL must be a valid http(s) URL.");
        // A team record without checksum could never be attached on any machine.
        if (!hasChecksum) return setValidationError("Couldn't hash the file — a valid checksum is needed to register it.");
    }

    // Clears what the last attempt left only after every check has passed, and raises
    // isSubmitting_ in the same signal.
    validationError_.reset();
    duplicateExistingId_.reset();
    completionNotice_.reset();
    isSubmitting_ = true;
    changed.emit();

    const std::string description = text::trimWhitespaceAndNewlines(fileDescription_);
    const std::optional<std::string> storedDescription = presentText(description);
    // Both branches above return when there is no checksum, so the optional has a value here.
    const std::string checksum = *checksum_;
    const auto& useCases = services_.useCases;
    // Both kinds of submission end through this. It posts applyOutcome to the UI thread, and
    // nothing runs if the model has gone by then.
    auto deliver = [this, handle = poster_.handle()](SubmitOutcome outcome) {
        handle.run([this, outcome = std::move(outcome)] { applyOutcome(outcome); });
    };

    if (!url.empty()) {
        auto input = recordInput<CreateTestFileInfoUseCase::Input>(application.id, name, storedDescription);
        input.downloadUrl = url;
        input.checksum = checksum;
        input.fileSizeBytes = fileSizeBytes_;
        // The work captures copies of the functions, logger and input, so it can finish creating
        // and attaching even if the sheet is closed meanwhile.
        services_.executor->submit(
            "addTestFile.submit", [create = useCases.createTeamRecord, attach = useCases.attachLocalFile,
                                   logger = logger_, input = std::move(input), appName = application.appName, file,
                                   checksum, stop = poster_.stopToken(), deliver]() {
                SubmitOutcome outcome;
                try {
                    const TestFileInfo record = create(input, stop);
                    logger.info("✅ submit — created TestFileInfo for " + input.fileName);
                    // Attaching has its own try because the record already exists at this point.
                    // Reporting its failure as an error would invite a retry, which could then
                    // meet the duplicate answer; it becomes a notice and `created` is still set.
                    try {
                        attach(record.id, file, checksum);
                        logger.info("📎 submit — auto-attached local file to " + record.id.toString());
                    } catch (...) {
                        const std::string why = describe(std::current_exception());
                        logger.warning("submit — record created but auto-attach failed: " + why);
                        outcome.notice = "Record created, but attaching the local file failed: " + why +
                                         ". You can attach it manually from the list.";
                    }
                    outcome.created = true;
                } catch (const TeamApiError& e) {
                    // A duplicate is told apart so the sheet can offer the existing record by its
                    // id. Other service errors show their own description, or "Server error." when
                    // that is empty.
                    if (e.kind() == TeamApiError::Case::duplicateChecksum) {
                        outcome.duplicateId = e.existingId();
                        outcome.error = "This file is already registered for " + appName + ".";
                        logger.info("submit — 409 duplicate, existingId=" +
                                    (e.existingId() ? e.existingId()->toString() : std::string("nil")));
                    } else {
                        outcome.error = e.errorDescription().empty() ? std::string("Server error.") : e.errorDescription();
                        logger.error(std::string("submit — TeamApiError: ") + e.what());
                    }
                } catch (...) {
                    outcome.error = describe(std::current_exception());
                    logger.error("submit — unexpected error: " + *outcome.error);
                }
                deliver(std::move(outcome));
            });
        return;
    }

    auto input = recordInput<CreateLocalTestFileInfoUseCase::Input>(application.id, name, storedDescription);
    input.sourceFile = file;
    input.checksum = checksum;
    // An unknown size becomes 0 here, while the team record above keeps it absent.
    input.fileSizeBytes = fileSizeBytes_.value_or(0);
    // The local record copies the whole build into storage: never on the UI thread.
    services_.executor->submit("addTestFile.submit",
                               [createLocal = useCases.createLocalRecord, logger = logger_, input = std::move(input),
                                deliver]() {
                                   SubmitOutcome outcome;
                                   // No exception may skip deliver(), since applyOutcome is what
                                   // lowers isSubmitting_; without it, later submissions would be
                                   // ignored.
                                   try {
                                       createLocal(input);
                                       logger.info("✅ submit — created local TestFileInfo for " + input.fileName);
                                       outcome.created = true;
                                   } catch (...) {
                                       outcome.error = describe(std::current_exception());
                                       logger.error("submit — local insert failed: " + *outcome.error);
                                   }
                                   deliver(std::move(outcome));
                               });
}

void AddTestFileInfoViewModel::applyOutcome(const SubmitOutcome& outcome) {
    // Error and duplicate id are set only when present, as submit() has already cleared the old
    // ones.
    if (outcome.error) validationError_ = outcome.error;
    if (outcome.duplicateId) duplicateExistingId_ = outcome.duplicateId;
    completionNotice_ = outcome.notice;
    isSubmitting_ = false;
    // Set together with the notice and the lowered flag before the one signal, so a listener that
    // closes the sheet on success can already read completionNotice().
    if (outcome.created) saveSucceeded_ = true;
    changed.emit();
}

} // namespace kelvora::ui
