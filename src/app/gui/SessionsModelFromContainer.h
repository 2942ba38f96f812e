#pragma once

#include <functional>
#include <memory>

namespace kelvora {

class DIContainer;
class Scheduler;

namespace ui {
class TestSessionsViewModel;
class WorkExecutor;
} // namespace ui

// Builds the sessions screen's model over the container: a session handler coordinator of its
// own, the search coordinator, the upload planner and the session use cases. The container
// outlives the model.
std::function<std::unique_ptr<ui::TestSessionsViewModel>(ui::WorkExecutor&, Scheduler&)> sessionsModelBuilder(
    DIContainer& container);

} // namespace kelvora
