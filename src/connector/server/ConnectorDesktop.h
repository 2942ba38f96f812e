#pragma once

#include <filesystem>

namespace kelvora {

// What the connector asks of the desktop: open a file or folder with its default
// application, and show a file selected in the file manager.
class ConnectorDesktop {
public:
    virtual ~ConnectorDesktop() = default;
    virtual void open(const std::filesystem::path& item) = 0;
    virtual void reveal(const std::filesystem::path& file) = 0;
};

// xdg-open, and org.freedesktop.FileManager1.ShowItems on the session bus (the file's folder
// is opened when no file manager answers there). Outcomes are not checked.
class SystemConnectorDesktop final : public ConnectorDesktop {
public:
    void open(const std::filesystem::path& item) override;
    void reveal(const std::filesystem::path& file) override;
};

} // namespace kelvora
