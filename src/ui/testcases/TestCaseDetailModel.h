#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "domain/TestCase.h"
#include "domain/script/ScriptStep.h"

namespace kelvora::ui {

// The detail window of one test case without its widgets: the record as last read, what
// the buttons offer, the steps of the preview, the export document and its file name. It
// changes no data: the actions are the opener's callbacks. UI thread only.
class TestCaseDetailModel : public QObject {
    Q_OBJECT

public:
    // The opener's actions; an absent one offers no button.
    struct Actions {
        std::function<void(const TestCase&)> onPromoteToReady;
        std::function<void(const TestCase&)> onArchive;
        std::function<void(const TestCase&)> onUnarchive;
        std::function<void(const TestCase&)> onDelete;
        std::function<void(const Uuid&)> onOpenApplication;
    };
    // The one button that changes the case's life, by its state and the given actions.
    enum class Lifecycle { none, unarchive, deleteBroken, archive };
    // The action bar's three forms, widest first.
    enum class Arrangement { wide, medium, narrow };

    TestCaseDetailModel(TestCase testCase, std::optional<std::string> currentUserID, Actions actions,
                        QObject* parent = nullptr);

    const TestCase& testCase() const { return testCase_; }
    const Actions& actions() const { return actions_; }
    // A newer read of the record (after a reload or a team sync); none keeps the shown one.
    void refresh(const std::optional<TestCase>& latest);

    // Shown only to the owner of a draft that is not archived, with a promote action given.
    // The server decides; this only decides what is offered.
    bool canPromote() const;
    Lifecycle lifecycle() const;
    static Arrangement arrangementFor(int width, int wideWidth, int mediumWidth);

    // The preview's steps: the stored ones behind a preflight step, or a lone preflight step.
    const std::vector<ScriptStep>& previewSteps() const { return previewSteps_; }
    // Why the stored script could not be read, if it could not.
    const std::optional<std::string>& unreadableReason() const { return unreadableReason_; }
    int stepCount() const { return static_cast<int>(previewSteps_.size()); }
    // Export needs stored steps to write.
    bool canExport() const { return hasStoredSteps_; }
    std::string exportDocument() const;
    // The title trimmed ("test-case" when blank), "/" and ":" as "-", then ".json".
    static std::string suggestedFileName(const std::string& title);

Q_SIGNALS:
    void changed();

private:
    void derive();

    TestCase testCase_;
    std::optional<std::string> currentUserID_;
    Actions actions_;
    std::vector<ScriptStep> previewSteps_;
    std::vector<ScriptStep> storedSteps_;
    std::optional<std::string> unreadableReason_;
    bool hasStoredSteps_ = false;
};

} // namespace kelvora::ui
