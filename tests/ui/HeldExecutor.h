#pragma once

#include <deque>
#include <string>
#include <utility>

#include "ui/UiTestSupport.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::testing {

// Holds submitted work until the test runs it, as a busy worker would.
class HeldExecutor final : public ui::WorkExecutor {
public:
    void submit(std::string kind, Work work) override { held.emplace_back(std::move(kind), std::move(work)); }
    // Runs what is held now, oldest first.
    void runAll() {
        auto works = std::exchange(held, {});
        for (auto& [kind, work] : works) runLogged(kind, work);
    }
    // Runs everything held, latest first, until nothing more is submitted, as two workers racing would.
    void runNewestFirst() {
        while (!held.empty()) {
            auto [kind, work] = std::move(held.back());
            held.pop_back();
            runLogged(kind, work);
            processEvents();
        }
    }
    std::deque<std::pair<std::string, Work>> held;
};

} // namespace kelvora::testing
