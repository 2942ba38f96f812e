#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "domain/TestCase.h"
#include "domain/TestSuite.h"
#include "ui/shared/CatalogDetailModelBase.h"

namespace kelvora::ui {

// The logic of a suite's detail window. The window keeps the suite as it is now shown: its
// live name, description, case ids and status follow each accepted edit, reorder, case save
// and promotion, and return to what they were when the opener's action reports a failure
// (whose text then stands in `errorText`). Hidden (archived or deleted) cases keep their slots
// in the live ids. UI thread only.
class TestSuiteDetailModel : public CatalogDetailModelBase {
    Q_OBJECT

public:
    struct Actions {
        DetailAction<const TestSuite&> promoteToReady{};
        DetailAction<const Uuid&, const std::vector<Uuid>&> reorderCases{};
        std::function<std::vector<TestCase>()> allCasesResolver{};
        DetailAction<const Uuid&, const std::vector<Uuid>&> editCases{};
        DetailAction<const Uuid&, const std::string&, const std::string&> updateSuite{};
        // Opens the run wizard for the suite; absent hides Run.
        std::function<void(const TestSuite&)> runSuite{};
    };

    TestSuiteDetailModel(TestSuite suite, std::vector<TestCase> attachedCases,
                         std::optional<std::string> ownerDisplayName, std::optional<std::string> currentUserID,
                         Actions actions, QObject* parent = nullptr);

    // The suite as the window shows it: live name, description, case ids and status.
    const TestSuite& shownSuite() const { return shown_; }
    const std::vector<TestCase>& localCases() const { return localCases_; }
    QString ownerText() const;

    bool canPromote() const;
    bool canReorder() const;
    bool canEdit() const;
    bool canEditCases() const;
    bool canRun() const;

    // A drop of the shown rows at `sources` before `destination`; false when drops are off.
    bool moveCases(const std::vector<int>& sources, int destination);
    void confirmPromote();
    // The edit sheet's trimmed values.
    void saveEdit(const std::string& name, const std::string& description);
    // The attach sheet's result; `candidates` are the cases it offered, to show the saved ones.
    void saveCases(const std::vector<Uuid>& caseIds, const std::vector<TestCase>& candidates);
    std::vector<TestCase> attachCandidates() const;
    // Opens the run wizard; the window then closes (closeRequested).
    void run();

Q_SIGNALS:
    void nameChanged(const QString& name);
    void closeRequested();

private:
    struct Snapshot {
        TestSuite shown;
        std::vector<TestCase> cases;
    };
    Snapshot snapshot() const { return {shown_, localCases_}; }
    ActionCompletion revertingTo(Snapshot before, std::function<void()> onSuccess = {});
    void restore(const Snapshot& before);

    TestSuite shown_;
    std::vector<TestCase> localCases_;
    std::optional<std::string> ownerDisplayName_;
    std::optional<std::string> currentUserID_;
    Actions actions_;
};

} // namespace kelvora::ui
