#pragma once

#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "domain/TestCase.h"
#include "domain/TestSuite.h"

namespace kelvora::ui {

// The working state of the attach sheet: the ordered selection (starting from the suite's
// case ids as the window now holds them) and the searchable pool of cases of the suite's
// application. Ids that match no candidate are neither shown nor dropped: they keep their
// slots under add, remove and drags, count in the total and reach Save. UI thread only.
class AttachCasesModel : public QObject {
    Q_OBJECT

public:
    AttachCasesModel(TestSuite suite, std::vector<TestCase> allCases, QObject* parent = nullptr);

    const TestSuite& suite() const { return suite_; }
    const std::vector<TestCase>& allCases() const { return allCases_; }
    const std::vector<Uuid>& selectedIds() const { return selectedIds_; }
    const QString& searchText() const { return searchText_; }

    std::vector<TestCase> applicationCases() const;
    std::vector<TestCase> selectedCases() const;
    // Not selected, of the suite's application, matching the trimmed search in title or
    // application name (case-insensitive), newest first, stable.
    std::vector<TestCase> availableCases() const;
    int totalSelected() const { return static_cast<int>(selectedIds_.size()); }
    bool canSave() const { return selectedIds_ != suite_.caseIds; }

    void setSearchText(const QString& text);
    void add(const Uuid& caseId);
    void remove(const Uuid& caseId);
    // A drop of the shown selected rows at `sources` before `destination`.
    void moveSelected(const std::vector<int>& sources, int destination);

Q_SIGNALS:
    void changed();

private:
    TestSuite suite_;
    std::vector<TestCase> allCases_;
    std::vector<Uuid> selectedIds_;
    QString searchText_;
};

} // namespace kelvora::ui
