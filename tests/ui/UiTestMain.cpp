// Entry of the UI tests: the test folders, then an offscreen QApplication with our theme.
#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/TestProcess.h"
#include "ui/base/Icons.h"
#include "ui/base/Theme.h"

int main(int argc, char** argv) {
    const auto home = kelvora::testing::prepareTestProcess();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("KELVORA_THEME")) qputenv("KELVORA_THEME", "light");
    // Text is measured in the families the setup installs, not in what this machine prefers.
    qputenv("FONTCONFIG_FILE", KELVORA_TESTS_SOURCE_DIR "/ui/data/fonts.conf");
    QApplication application(argc, argv);
    kelvora::ui::Theme::apply(application);
    kelvora::ui::Icons::install();
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
