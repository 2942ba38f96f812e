/*
 * Translates a bundle identifier into desktop entry names and starts the first one that GIO can
 * both find and launch. An entry that fails to start is logged and the next is tried; an
 * identifier without entries makes `open()` return false.
 */
#include "ui/preflight/DesktopAppLauncher.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "support/AppLogger.h"

namespace kelvora::ui {

std::vector<std::string_view> desktopEntryIds(std::string_view bundleID) {
    if (bundleID == "com.google.android.studio")
        return {"android-studio.desktop", "jetbrains-studio.desktop", "com.google.AndroidStudio.desktop"};
    return {};
}

bool DesktopAppLauncher::open(const std::string& bundleID) {
    for (const auto id : desktopEntryIds(bundleID)) {
        GDesktopAppInfo* app = g_desktop_app_info_new(std::string(id).c_str());
        if (!app) continue;
        GError* error = nullptr;
        const bool launched = g_app_info_launch(G_APP_INFO(app), nullptr, nullptr, &error);
        if (error) {
            AppLogger("EnvironmentWindow").warning("could not start " + std::string(id) + ": " + error->message);
            g_error_free(error);
        }
        // The reference from g_desktop_app_info_new belongs to this loop and is released on
        // success and failure alike.
        g_object_unref(app);
        if (launched) return true;
    }
    return false;
}

} // namespace kelvora::ui
