#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QObject>

#include "domain/TestFileInfo.h"
#include "support/Uuid.h"

class QWidget;

namespace kelvora::ui {

class AttachLocalFileViewModel;

// The presenter's side-effecting actions of a test file's detail sheet; an empty one is not
// offered. All are called on the UI thread.
struct TestFileDetailActions {
    // Closes the detail, then opens the record's change history.
    std::function<void()> onShowChangeHistory;
    // A fresh attach model for the record, its open panel over `pickerParent`.
    std::function<std::shared_ptr<AttachLocalFileViewModel>(const TestFileInfo&, QWidget* pickerParent)>
        attachLocalFileViewModelFactory;
    std::function<void(const TestFileInfo&)> revealInFinder;
    // Removes the local copy; `done` runs on the UI thread once it has ended, whatever the
    // outcome (the presenter reports a failure).
    std::function<void(const TestFileInfo&, std::function<void()> done)> detachLocalFile;
    // Shares a local-only record with the team under the URL; `done(true)` once it succeeded.
    std::function<void(const TestFileInfo&, const std::string& url, std::function<void(bool)> done)> promoteLocalFile;
};

// What one test file's detail sheet shows and does, without widgets. Records are values, so
// the model re-reads its record by id after an attach, a detach or a promotion and whenever
// the presenter asks. A promotion runs on after the sheet has closed; its answer is then
// dropped. UI thread only.
class TeamTestFileInfoDetailModel : public QObject {
    Q_OBJECT

public:
    // Reads the stored record by id; nothing (or no reader) keeps the record shown.
    using Reader = std::function<std::optional<TestFileInfo>(const Uuid&)>;

    TeamTestFileInfoDetailModel(TestFileInfo fileInfo, std::optional<std::string> applicationName,
                                TestFileDetailActions actions, Reader reread, QObject* parent = nullptr);
    ~TeamTestFileInfoDetailModel() override;

    const TestFileInfo& fileInfo() const { return fileInfo_; }
    const std::optional<std::string>& applicationName() const { return applicationName_; }
    const TestFileDetailActions& actions() const { return actions_; }

    // A local path that is present and not empty.
    bool isAttached() const;
    // Local origin and a promotion given.
    bool showsPromotion() const;

    const std::string& promoteURLInput() const { return promoteURLInput_; }
    void setPromoteURLInput(std::string text);
    bool isPromoting() const { return isPromoting_; }
    // The trimmed URL is not empty and no promotion runs.
    bool canPromote() const;
    // Hands the trimmed URL on; true closes the sheet, false keeps the text for another try.
    void promote();

    void reveal();
    void detach();
    // The record as stored now.
    void refresh();
    // The sheet has gone: later answers change nothing.
    void close() { closed_ = true; }

Q_SIGNALS:
    void changed();
    void dismissRequested();

private:
    TestFileInfo fileInfo_;
    std::optional<std::string> applicationName_;
    TestFileDetailActions actions_;
    Reader reread_;
    std::string promoteURLInput_;
    bool isPromoting_ = false;
    bool closed_ = false;
};

} // namespace kelvora::ui
