/*
 * Checks how the app mode is chosen from the KELVORA_APP_MODE variable, the --app-mode launch
 * arguments and the bundle's APP_ENV, and which error is thrown when they are invalid or disagree.
 * Rows of input go through process() into AppModeResolver::resolve, and the result is compared
 * with one built by runtime() or with an expected error. The variable and the arguments rank above
 * APP_ENV, and with no usable value the mode is production.
 */
#include <gtest/gtest.h>

#include "config/AppModeResolver.h"

namespace kelvora {
namespace {

using Args = std::vector<std::string>;

// Puts a program path in front, so a row's own arguments start at index 1. A nullopt variable
// stays out of the environment, while an empty string is set and counts as an invalid value.
ProcessInfo process(Args args, std::optional<std::string> modeVariable = std::nullopt) {
    ProcessInfo p;
    p.arguments = {"/usr/bin/kelvora"};
    p.arguments.insert(p.arguments.end(), args.begin(), args.end());
    if (modeVariable) p.environment["KELVORA_APP_MODE"] = *modeVariable;
    return p;
}

AppRuntime runtime(AppMode mode, AppModeSource source) {
    // Finds the shared source with the same raw text as the mode, so local gives shared.local. The
    // optional is dereferenced unchecked, so each mode passed in needs such a source.
    const auto s = *fromRaw<SharedConfigurationSource>(toRaw(mode));
    return {mode, source, {s, s, s}};
}

TEST(AppModeResolverTest, ResolvesByPrecedence) {
    struct Row {
        const char* name;
        Args args;
        std::optional<std::string> variable;
        std::optional<std::string> appEnv;
        AppRuntime expected;
    };
    // Values are trimmed and matched without case, so " Staging\n" becomes staging, but the option
    // name is case-sensitive. An unknown APP_ENV such as "prod" falls back to production without
    // an error. When the variable and an argument name the same mode, the variable is reported as
    // the source.
    const Row rows[] = {
        {"nothing", {}, std::nullopt, std::nullopt, runtime(AppMode::production, AppModeSource::defaultValue)},
        {"APP_ENV trimmed", {}, std::nullopt, " Staging\n", runtime(AppMode::staging, AppModeSource::infoPlist)},
        {"APP_ENV unknown", {}, std::nullopt, "prod", runtime(AppMode::production, AppModeSource::defaultValue)},
        {"variable trimmed", {}, " LOCAL ", std::nullopt, runtime(AppMode::local, AppModeSource::environmentVariable)},
        {"argument pair", {"--app-mode", "Staging"}, std::nullopt, std::nullopt,
         runtime(AppMode::staging, AppModeSource::launchArgument)},
        {"argument with =", {"-x", "--app-mode=production"}, std::nullopt, "local",
         runtime(AppMode::production, AppModeSource::launchArgument)},
        {"capital argument ignored", {"--APP-MODE=staging"}, std::nullopt, std::nullopt,
         runtime(AppMode::production, AppModeSource::defaultValue)},
        {"same mode twice", {"--app-mode=staging"}, "staging", std::nullopt,
         runtime(AppMode::staging, AppModeSource::environmentVariable)},
        {"variable beats APP_ENV", {}, "local", "production", runtime(AppMode::local, AppModeSource::environmentVariable)},
        {"program path never matches", {}, std::nullopt, std::nullopt,
         runtime(AppMode::production, AppModeSource::defaultValue)},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(AppModeResolver::resolve(process(r.args, r.variable), r.appEnv), r.expected);
    }
    ProcessInfo pathOnly;
    // Index 0 is scanned like the other arguments: with the option in the program path's place,
    // the mode is local.
    pathOnly.arguments = {"--app-mode=local"};
    EXPECT_EQ(AppModeResolver::resolve(pathOnly, std::nullopt).mode, AppMode::local);
}

TEST(AppModeResolverTest, ReportsErrorsInOrder) {
    struct Row {
        const char* name;
        Args args;
        std::optional<std::string> variable;
        AppModeResolverError expected;
        std::string description;
    };
    // The variable is checked first, then the arguments from left to right up to the first invalid
    // one, then the conflict between valid modes. So "qa" in the variable wins over local against
    // staging. Errors quote the value untrimmed, and conflicting modes are listed in canonical
    // order: production then local is reported as Local, Production.
    const Row rows[] = {
        {"empty variable", {}, "", AppModeResolverError::invalidModeValue("environment variable KELVORA_APP_MODE", ""),
         "Invalid app mode '' from environment variable KELVORA_APP_MODE. Supported values: local, staging, production."},
        {"last argument", {"--app-mode"}, std::nullopt, AppModeResolverError::invalidModeValue("launch argument --app-mode", ""),
         "Invalid app mode '' from launch argument --app-mode. Supported values: local, staging, production."},
        {"empty = value", {"--app-mode="}, std::nullopt,
         AppModeResolverError::invalidModeValue("launch argument --app-mode=<mode>", ""),
         "Invalid app mode '' from launch argument --app-mode=<mode>. Supported values: local, staging, production."},
        {"value taken whatever it looks like", {"--app-mode", "--app-mode=local"}, std::nullopt,
         AppModeResolverError::invalidModeValue("launch argument --app-mode", "--app-mode=local"),
         "Invalid app mode '--app-mode=local' from launch argument --app-mode. Supported values: local, staging, production."},
        {"value kept as given", {"--app-mode= Prod "}, std::nullopt,
         AppModeResolverError::invalidModeValue("launch argument --app-mode=<mode>", " Prod "),
         "Invalid app mode ' Prod ' from launch argument --app-mode=<mode>. Supported values: local, staging, production."},
        {"variable against argument", {"--app-mode=staging"}, "local",
         AppModeResolverError::conflictingModes({AppMode::local, AppMode::staging}),
         "Conflicting app modes requested at startup: Local, Staging. Provide only one active app mode."},
        {"arguments in canonical order", {"--app-mode=production", "--app-mode", "local"}, std::nullopt,
         AppModeResolverError::conflictingModes({AppMode::local, AppMode::production}),
         "Conflicting app modes requested at startup: Local, Production. Provide only one active app mode."},
        {"invalid variable beats conflict", {"--app-mode=local", "--app-mode=staging"}, "qa",
         AppModeResolverError::invalidModeValue("environment variable KELVORA_APP_MODE", "qa"),
         "Invalid app mode 'qa' from environment variable KELVORA_APP_MODE. Supported values: local, staging, production."},
        {"first invalid argument ends the scan", {"--app-mode=x", "--app-mode=y"}, std::nullopt,
         AppModeResolverError::invalidModeValue("launch argument --app-mode=<mode>", "x"),
         "Invalid app mode 'x' from launch argument --app-mode=<mode>. Supported values: local, staging, production."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            // APP_ENV is production in every row yet takes no part in a conflict: local against
            // staging names just these two.
            AppModeResolver::resolve(process(r.args, r.variable), std::string("production"));
            // Records a failure without throwing, so the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const AppModeResolverError& e) {
            EXPECT_EQ(e, r.expected);
            EXPECT_EQ(std::string(e.what()), r.description);
        }
    }
}

TEST(AppModeResolverTest, ReadsOnlyATextAPP_ENVFromTheBundle) {
    ProcessInfo p = process({});
    EXPECT_EQ(AppModeResolver::resolve(p, BundleInfo::parse(R"({"APP_ENV": "local"})")).source, AppModeSource::infoPlist);
    // A number under APP_ENV counts as no value rather than an error, and text that is not JSON
    // behaves like a bundle without the key.
    EXPECT_EQ(AppModeResolver::resolve(p, BundleInfo::parse(R"({"APP_ENV": 1})")),
              runtime(AppMode::production, AppModeSource::defaultValue));
    EXPECT_EQ(AppModeResolver::resolve(p, BundleInfo::parse("not json")).source, AppModeSource::defaultValue);
}

TEST(AppModeResolverTest, LabelsAndSharedText) {
    EXPECT_EQ(label(AppModeSource::defaultValue), "Default");
    EXPECT_EQ(label(AppModeSource::launchArgument), "Launch Argument");
    EXPECT_EQ(label(AppModeSource::environmentVariable), "Environment Variable");
    EXPECT_EQ(label(AppModeSource::infoPlist), "Info.plist");
    EXPECT_EQ(capitalized(AppMode::staging), "Staging");
    EXPECT_EQ(runtime(AppMode::local, AppModeSource::defaultValue).configuration.displayText(), "shared.local");
    // A default-constructed AppRuntime must equal the result for a launch with nothing set, so the
    // two have to change together.
    EXPECT_EQ(AppRuntime{}, runtime(AppMode::production, AppModeSource::defaultValue));
}

} // namespace
} // namespace kelvora
