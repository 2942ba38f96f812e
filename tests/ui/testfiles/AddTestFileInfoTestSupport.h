/*
 * Drives the add-file view model in tests without real hashing, metadata extraction, file panels
 * or record creation. The hashing, extraction and architecture fakes look up their answers by bare
 * file name, so a test fills those maps first, then drops or picks a file, then reads what was
 * recorded. The bed wires the fakes and its own lambdas into the model's services. The executor
 * chosen at construction decides whether jobs run at once, on a pool, or when the test releases
 * them.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QList>
#include <QUrl>

#include "devices/BuildFileCheck.h"
#include "domain/AppMetadataExtractorProtocol.h"
#include "platform/files/FileStorageService.h"
#include "platform/files/HashingServiceProtocol.h"
#include "support/FileUtil.h"
#include "ui/HeldExecutor.h"
#include "ui/TestUiContext.h"
#include "ui/shared/FilePickerServiceProtocol.h"
#include "ui/testfiles/AddTestFileInfoViewModel.h"
#include "ui/testfiles/FileAccessScope.h"

namespace kelvora::testing {

// Hashing as told per file: progress reports, then a digest or an error. Each call keeps its
// stop token, so a test sees which jobs were cancelled.
struct FakeHashing final : HashingServiceProtocol {
    struct Answer {
        std::vector<double> progress;
        // Not used when `error` is set, because the throw comes before the return.
        std::string digest;
        std::optional<std::string> error;
    };
    std::map<std::string, Answer> answers; // by file name
    // Mutable because the hashing methods are const. An entry appears when a job runs, not when it
    // is queued.
    mutable std::vector<std::pair<std::string, std::stop_token>> calls;

    // Unlike the version with progress, this throws std::out_of_range for a name that has no
    // answer.
    std::string hashFile(const std::filesystem::path& item) const override { return answers.at(item.filename().string()).digest; }
    std::string hashFileWithProgress(const std::filesystem::path& item, const std::function<void(double)>& progress,
                                     std::stop_token stop) const override {
        // Recorded before the lookup, so a failing job is listed too. The token is stored but not
        // consulted: a cancelled job still reports progress and a result, which is how tests get
        // late answers.
        calls.emplace_back(item.filename().string(), stop);
        const auto it = answers.find(item.filename().string());
        // A file without an answer hashes successfully to 64 times 'a', so tests about other
        // matters need not set one up.
        if (it == answers.end()) return std::string(64, 'a');
        for (double p : it->second.progress) progress(p);
        if (it->second.error) throw std::runtime_error(*it->second.error);
        return it->second.digest;
    }
    bool cancelled(const std::string& name) const {
        // The first recorded call for the name decides. A file whose job has not run yet has no
        // entry and gives false.
        for (const auto& [file, stop] : calls)
            if (file == name) return stop.stop_requested();
        return false;
    }
};

struct FakeExtractor final : AppMetadataExtractorProtocol {
    std::map<std::string, ExtractedAppMetadata> answers; // by file name
    ExtractedAppMetadata extract(const std::filesystem::path& file) override {
        const auto it = answers.find(file.filename().string());
        // The fallback is iOS metadata whatever the extension, so an .apk without an answer gets
        // it as well.
        return it == answers.end() ? ExtractedAppMetadata::empty(Platform::iOS) : it->second;
    }
};

// Holds the panel's request until the test answers it.
struct FakePicker final : ui::FilePickerServiceProtocol {
    struct Request {
        std::optional<std::filesystem::path> startFolder;
        std::vector<std::string> extensions;
        ui::FilePanelCompletion done;
    };
    std::vector<Request> requests;
    void selectFile(const std::optional<std::filesystem::path>& startFolder, const std::vector<std::string>& extensions,
                    ui::FilePanelCompletion done) override {
        requests.push_back({startFolder, extensions, std::move(done)});
    }
    void answer(std::optional<std::filesystem::path> file) {
        // Needs a pending request, since back() on an empty vector is undefined. The completion is
        // moved out and its request removed before it runs, so a completion that opens another
        // panel can add a request without disturbing this one.
        auto done = std::move(requests.back().done);
        requests.pop_back();
        done(std::move(file));
    }
};

struct RecordingFileAccess final : ui::FileAccessScope {
    std::vector<std::string> calls;
    // Set to false to refuse access; the attempt is recorded either way.
    bool grant = true;
    bool begin(const std::filesystem::path& item) override {
        calls.push_back("begin " + item.filename().string());
        return grant;
    }
    void end(const std::filesystem::path& item) override { calls.push_back("end " + item.filename().string()); }
};

// A model over fakes: files in a fresh folder, use cases that record what they were given.
struct AddFileBed {
    // Declared first because the storage paths are built from it. Members are destroyed in reverse
    // order, so the folder outlasts everything below it.
    TempDir dir{"kelvora-add-file"};
    FileStorageService storage{dir / "Files", dir / "Logs"};
    TestUiContext ui;
    FakeHashing hashing;
    FakeExtractor extractor;
    std::shared_ptr<FakePicker> picker = std::make_shared<FakePicker>();
    RecordingFileAccess access;
    ui::InlineExecutor inlineExecutor;
    HeldExecutor held;
    std::vector<std::string> architectureCalls;
    std::map<std::string, ArchitectureCheckResult> architectureAnswers; // by file name

    std::vector<TestedApplication> applications;
    std::vector<CreateTestFileInfoUseCase::Input> teamInputs;
    std::vector<CreateLocalTestFileInfoUseCase::Input> localInputs;
    std::vector<std::pair<Uuid, std::string>> attachCalls;
    std::function<void()> listFailure;   // throws, when set
    std::function<void()> teamFailure;   // throws, when set
    std::function<void()> localFailure;  // throws, when set
    std::function<void()> attachFailure; // throws, when set
    // Fixed before any submission, so a test can compare it with the id passed to the attach call.
    Uuid createdId = Uuid::generate();
    // Declared last so that the bed lets go of the model before the fakes, which the model's
    // services hold by raw pointer.
    std::shared_ptr<ui::AddTestFileInfoViewModel> model;

    // `checkBuilds`: picked files are read as the application reads them (the other tests pick
    // files that only carry a build's name).
    explicit AddFileBed(bool holdJobs = false, ui::WorkExecutor* executor = nullptr, bool checkBuilds = false) {
        TestedApplication app;
        app.id = Uuid::generate();
        app.appName = "Demo";
        applications.push_back(app);
        ui::AddTestFileInfoViewModel::Services s;
        // This lambda and those below capture `this`, so the bed must stay at one address while
        // the model lives. The failure hooks are read at call time and can be set after
        // construction.
        s.useCases.listApplications = [this] {
            if (listFailure) listFailure();
            return applications;
        };
        s.useCases.createTeamRecord = [this](const CreateTestFileInfoUseCase::Input& input, std::stop_token) {
            // The input is stored before the hook can throw, so a failed attempt counts as a call.
            // The local and attach lambdas keep the same order.
            teamInputs.push_back(input);
            if (teamFailure) teamFailure();
            TestFileInfo record;
            record.id = createdId;
            return record;
        };
        s.useCases.createLocalRecord = [this](const CreateLocalTestFileInfoUseCase::Input& input) {
            localInputs.push_back(input);
            if (localFailure) localFailure();
        };
        s.useCases.attachLocalFile = [this](const Uuid& id, const std::filesystem::path&, const std::string& checksum) {
            attachCalls.emplace_back(id, checksum);
            if (attachFailure) attachFailure();
        };
        s.filePicker = picker;
        s.panelDirectories = &ui.panelDirectories;
        s.hashing = &hashing;
        s.metadataExtractor = &extractor;
        if (checkBuilds) s.buildCheck = &BuildFileCheck::problem;
        s.storage = &storage;
        s.architecture.bundle = [this](const std::filesystem::path& p) { return architecture("bundle", p); };
        s.architecture.ipa = [this](const std::filesystem::path& p) { return architecture("ipa", p); };
        s.fileAccess = &access;
        // An executor passed in wins over `holdJobs` and must outlive the bed's use of it. The
        // cast gives the two fakes' unrelated pointer types a common one.
        s.executor = executor ? executor : holdJobs ? static_cast<ui::WorkExecutor*>(&held) : &inlineExecutor;
        model = std::make_shared<ui::AddTestFileInfoViewModel>(std::move(s));
    }

    ArchitectureCheckResult architecture(const std::string& kind, const std::filesystem::path& p) {
        architectureCalls.push_back(kind + " " + p.filename().string());
        const auto it = architectureAnswers.find(p.filename().string());
        // Without an answer the build counts as simulator compatible, with two architectures
        // separated by a space.
        return it == architectureAnswers.end() ? ArchitectureCheckResult{true, "x86_64 arm64", "OK"} : it->second;
    }

    // A file of `bytes` bytes in the bed's folder.
    std::filesystem::path file(const std::string& name, std::size_t bytes = 4) {
        const auto path = dir / name;
        // The temporary stream closes at the end of this statement, so all bytes are written
        // before the path is returned.
        std::ofstream(path, std::ios::binary) << std::string(bytes, 'x');
        return path;
    }
    void selectApplication() {
        model->loadApplications();
        model->setSelectedApplication(applications.front());
    }
    bool drop(const std::filesystem::path& path) {
        // Returns whether the model accepted the drop. The path need not exist, which lets a test
        // drop a missing file.
        return model->handleDrop({QUrl::fromLocalFile(QString::fromStdString(path.string()))});
    }
};

} // namespace kelvora::testing
