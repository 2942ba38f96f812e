#pragma once

namespace kelvora {
struct TestCase;
}

namespace kelvora::ui {

// A page that opens the full detail window of a test case. The main window hands it the cases
// that other screens open by id, so they get the same window as the page's own rows.
class TestCaseDetailHost {
public:
    virtual ~TestCaseDetailHost() = default;
    virtual void openTestCaseDetail(const TestCase& testCase) = 0;
};

} // namespace kelvora::ui
