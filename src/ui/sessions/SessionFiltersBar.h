#pragma once

#include <vector>

#include <QFrame>
#include <QString>
#include <QWidget>

#include "domain/SessionListFilters.h"
#include "domain/TestedApplication.h"
#include "support/Clock.h"
#include "support/Signal.h"

class QButtonGroup;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;

namespace kelvora::ui {

class ApplicationFilterChips;
class TestSessionsViewModel;

// The texts of the filter choices.
QString platformChoiceLabel(SessionListFilters::PlatformChoice choice);
QString outcomeChoiceLabel(SessionListFilters::OutcomeChoice choice);
// A custom range shows its two days in the abbreviated style joined by " – ".
QString dateChoiceLabel(const SessionListFilters::DateChoice& choice);

// The popup of the custom range: two days and Apply (Return). Closing it otherwise applies nothing.
class SessionCustomRangePopup : public QFrame {
public:
    SessionCustomRangePopup(TimePoint from, TimePoint to, std::function<void(TimePoint, TimePoint)> apply,
                            QWidget* parent = nullptr);
    QDateEdit* fromEdit() const { return from_; }
    QDateEdit* toEdit() const { return to_; }
    void applyRange();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(TimePoint, TimePoint)> apply_;
    QDateEdit* from_;
    QDateEdit* to_;
};

// The bar above the sessions list: application chips, the search capsule, the platform and
// outcome pickers and the date menu with its custom range. Its only effect is writing the
// model's list filters; it follows the model's value.
class SessionFiltersBar : public QWidget {
public:
    SessionFiltersBar(TestSessionsViewModel& model, Clock& clock, QWidget* parent = nullptr);

    void setApplications(std::vector<TestedApplication> applications);
    // Shows the custom range popup under the date menu.
    void showCustomRange();
    SessionCustomRangePopup* customRangePopup() const { return popup_; }
    void clearSearch();
    void selectDate(const SessionListFilters::DateChoice& choice);

private:
    void write(const SessionListFilters& filters);
    void render();

    TestSessionsViewModel& model_;
    Clock& clock_;
    TimePoint customFrom_;
    TimePoint customTo_;
    ApplicationFilterChips* chips_;
    QLineEdit* search_;
    QToolButton* clear_;
    QButtonGroup* platform_;
    QToolButton* date_;
    QButtonGroup* outcome_;
    SessionCustomRangePopup* popup_ = nullptr;
};

} // namespace kelvora::ui
