#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "domain/TestPlan.h"
#include "domain/TestSuite.h"
#include "ui/shared/CatalogDetailModelBase.h"

namespace kelvora::ui {

// The logic of a plan's detail window: the plan's suites in the plan's order, the owner's
// promote and reorder, the run offer. A reorder or promotion shows at once and is undone when
// the opener's action reports a failure; a refused run shows its text. Suites that are not
// shown (archived, missing) keep their slots in the order sent. UI thread only.
class TestPlanDetailModel : public CatalogDetailModelBase {
    Q_OBJECT

public:
    struct Actions {
        DetailAction<const TestPlan&> promoteToReady{};
        DetailAction<const Uuid&, const std::vector<Uuid>&> reorderSuites{};
        DetailAction<const TestPlan&> runPlan{};
    };

    TestPlanDetailModel(TestPlan plan, const std::vector<TestSuite>& attachedSuites,
                        std::optional<std::string> ownerDisplayName, std::optional<std::string> currentUserID,
                        Actions actions, QObject* parent = nullptr);

    // The suites of `suiteIds`, in that order, each id once per listing; unknown ids skipped.
    // A repeated id among the suites maps to its first suite.
    static std::vector<TestSuite> orderedSuites(const std::vector<Uuid>& suiteIds,
                                                const std::vector<TestSuite>& attachedSuites);

    const TestPlan& shownPlan() const { return shown_; }
    const std::vector<TestSuite>& localSuites() const { return localSuites_; }
    QString ownerText() const;

    bool canPromote() const;
    bool canReorder() const;
    bool canRun() const;

    bool moveSuites(const std::vector<int>& sources, int destination);
    void confirmPromote();
    void run();

Q_SIGNALS:

private:
    bool owned() const;

    TestPlan shown_;
    std::vector<TestSuite> localSuites_;
    std::optional<std::string> ownerDisplayName_;
    std::optional<std::string> currentUserID_;
    Actions actions_;
};

} // namespace kelvora::ui
