// Entry of the test executables: every test process gets its own application folders in a
// fresh temporary folder, so no test touches the user's files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/TestProcess.h"

int main(int argc, char** argv) {
    const auto home = kelvora::testing::prepareTestProcess();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
