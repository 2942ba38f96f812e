/*
 * Checks how the log and download folders are derived from the XDG environment variables and the
 * user-dirs.dirs file, and which fallback applies when these are absent or unusable. The variables
 * are overridden through scoped objects.
 */
#include "support/AppPaths.h"

#include <fstream>

#include <gtest/gtest.h>

#include "support/FileUtil.h"
#include "testing/ScopedEnv.h"

namespace kelvora {
namespace {

TEST(AppPathsTest, LogsLiveInTheStateFolder) {
    TempDir dir("kelvora-paths");
    {
        testing::ScopedEnv state("XDG_STATE_HOME", dir.path().string());
        EXPECT_EQ(AppPaths::logs(), dir / "Kelvora");
    }
    // No value and a relative path give the same result, the default below the home folder.
    for (const std::optional<std::string>& value : {std::optional<std::string>{}, std::optional<std::string>{"relative"}}) {
        testing::ScopedEnv state("XDG_STATE_HOME", value);
        EXPECT_EQ(AppPaths::logs(), AppPaths::home() / ".local" / "state" / "Kelvora");
    }
}

TEST(AppPathsTest, DownloadsComeFromTheUserDirsFileInItsTwoForms) {
    TempDir dir("kelvora-paths");
    testing::ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
    struct Case {
        std::string file;
        std::filesystem::path expected;
    };
    // The accepted forms are an absolute path and one that begins with $HOME. A relative path,
    // another variable or the bare home folder falls back to Downloads.
    const Case cases[] = {
        {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n", AppPaths::home() / "Téléchargements"},
        {"XDG_DESKTOP_DIR=\"/x\"\nXDG_DOWNLOAD_DIR=\"/srv/down\"\n", "/srv/down"},
        {"XDG_DOWNLOAD_DIR=\"relative/down\"\n", AppPaths::home() / "Downloads"},
        {"XDG_DOWNLOAD_DIR=\"${OTHER}/down\"\n", AppPaths::home() / "Downloads"},
        {"XDG_DOWNLOAD_DIR=\"$HOME/\"\n", AppPaths::home() / "Downloads"},
        {"", AppPaths::home() / "Downloads"},
    };
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // downloads() reads it. Truncating removes the previous case.
        std::ofstream(dir / "user-dirs.dirs", std::ios::trunc) << c.file;
        EXPECT_EQ(AppPaths::downloads(), c.expected) << c.file;
    }
    std::filesystem::remove(dir / "user-dirs.dirs");
    EXPECT_EQ(AppPaths::downloads(), AppPaths::home() / "Downloads");
}

} // namespace
} // namespace kelvora
