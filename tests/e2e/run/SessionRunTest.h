#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SessionRunBed.h"

namespace kelvora::testing {

// Lines for a failure message, one per line.
inline std::string dump(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += "  " + l + "\n";
    return out;
}

// Whether lines starting with each of `wanted` appear in this order (others may lie between).
inline bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
    auto at = lines.begin();
    for (const auto& w : wanted) {
        at = std::find_if(at, lines.end(), [&](const std::string& l) { return l.starts_with(w); });
        if (at == lines.end()) return false;
        ++at;
    }
    return true;
}

// A test over one run bed; once the bed is gone, no fake tool of its scenario may still run.
class SessionRunTest : public ::testing::Test {
protected:
    SessionRunBed& make(SessionRunBed::Options options = {}) {
        bed = std::make_unique<SessionRunBed>(options);
        scenario = bed->bed->scenarioPath().string();
        return *bed;
    }
    void TearDown() override {
        bed.reset();
        if (!scenario.empty()) {
            EXPECT_TRUE(SessionRunBed::processesOf(scenario).empty()) << "fake tools left running";
        }
    }

    std::unique_ptr<SessionRunBed> bed;
    std::string scenario;
};

} // namespace kelvora::testing
