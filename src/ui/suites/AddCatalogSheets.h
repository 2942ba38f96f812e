#pragma once

#include <functional>
#include <memory>

class QWidget;

namespace kelvora::ui {

class AddTestPlanViewModel;
class AddTestSuiteViewModel;
class CatalogAddSheet;

// The add-suite sheet over its model (kept with the sheet): the application picker, name,
// description and the ready cases, ticked in order; at least 520 by 480.
CatalogAddSheet* makeAddTestSuiteSheet(std::shared_ptr<AddTestSuiteViewModel> model, std::function<void()> onCompleted,
                                       QWidget* parent);
// The add-plan sheet: name and description; at least 480 by 360.
CatalogAddSheet* makeAddTestPlanSheet(std::shared_ptr<AddTestPlanViewModel> model, std::function<void()> onCompleted,
                                      QWidget* parent);

} // namespace kelvora::ui
