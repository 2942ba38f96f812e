/*
 * Opens items through xdg-open and shows a file through a blocking session-bus call to the file
 * manager; when that call brings no reply, the parent folder is opened instead.
 */
#include "connector/server/ConnectorDesktop.h"

#include <gio/gio.h>

#include "platform/process/ShellProcessRunner.h"

namespace kelvora {

void SystemConnectorDesktop::open(const std::filesystem::path& item) {
    ShellProcessRunner::launch("xdg-open", {item.string()}, std::nullopt);
}

void SystemConnectorDesktop::reveal(const std::filesystem::path& file) {
    bool shown = false;
    GError* error = nullptr;
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error)) {
        if (gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr)) {
            GVariantBuilder items;
            g_variant_builder_init(&items, G_VARIANT_TYPE("as"));
            g_variant_builder_add(&items, "s", uri);
            // g_variant_new consumes the builder and the call takes over the floating tuple, so
            // neither is freed here. The caller waits up to 5000 ms for a reply.
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
                "ShowItems", g_variant_new("(ass)", &items, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                nullptr);
            if (reply) {
                shown = true;
                g_variant_unref(reply);
            }
            g_free(uri);
        }
        g_object_unref(bus);
    }
    if (error) g_error_free(error);
    if (!shown) open(file.parent_path());
}

} // namespace kelvora
