/*
 * Checks that the browser launcher accepts only web addresses and passes an accepted one on
 * unchanged as a single argument. A small shell script takes the place of the real opener and
 * records its arguments in a file, which the test then reads.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "platform/browser/SystemBrowser.h"
#include "support/FileUtil.h"
#include "support/KelvoraError.h"
#include "testing/Eventually.h"

namespace kelvora {
namespace {

TEST(SystemBrowserTest, OpensOnlyWebAddressesAsTheOnlyArgument) {
    TempDir dir;
    const auto opener = dir / "opener";
    const auto out = dir / "arguments";
    {
        // The inner scope closes the script before it is run, since Linux refuses to execute a
        // file still open for writing.
        std::ofstream script(opener);
        // Writes one argument per line to a temporary name and then renames it, so once the output
        // file exists it is complete.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const SystemBrowser browser(opener.string());

    const auto refusal = [&](const SystemBrowser& b, const std::string& url) -> std::optional<SystemBrowserError::Case> {
        try {
            b.open(url);
        } catch (const SystemBrowserError& e) {
            return e.kind();
        }
        return std::nullopt;
    };
    for (const std::string url : {"--help", "file:///etc/passwd", "javascript:alert(1)", "https://", "http:/x"})
        EXPECT_EQ(refusal(browser, url), SystemBrowserError::Case::addressRefused) << url;
    EXPECT_FALSE(std::filesystem::exists(out));

    const std::string url = "https://accounts.example/auth?a=1&b=$(x) 'y'";
    EXPECT_EQ(refusal(browser, url), SystemBrowserError::Case::addressRefused); // a space is no part of a URL
    const std::string good = "https://accounts.example/auth?a=1&b=%24(x)";
    browser.open(good);
    // The script runs as a process of its own, so its output is waited for.
    ASSERT_TRUE(testing::eventually([&] { return std::filesystem::exists(out); }));
    std::ifstream in(out);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A single line equal to the address proves that there was one argument and that no shell
    // altered its parentheses or "&".
    EXPECT_EQ(written, good + "\n");

    EXPECT_EQ(refusal(SystemBrowser((dir / "missing").string()), good), SystemBrowserError::Case::launchFailed);
}

} // namespace
} // namespace kelvora
