// kelvora-mcp-bridge: lets an AI assistant drive Kelvora. The assistant starts it and speaks
// the Model Context Protocol on its standard input and output; the bridge relays each tool
// call to the connector of the Kelvora running for this user (connector.json names its socket
// and pairing token). Its log goes to bridge_NN.log in the bridge log folder; the standard
// output carries protocol messages only.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "connector/protocol/ConnectorAppInfo.h"
#include "connector/server/ConnectorPairing.h"
#include "logs/FileLogManager.h"
#include "mcpbridge/BridgeTools.h"
#include "mcpbridge/ConnectorLink.h"
#include "mcpbridge/McpServer.h"
#include "support/AppLogger.h"
#include "support/LogSink.h"

namespace {

constexpr int kBridgeLogFiles = 10;

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

int main() {
    using namespace kelvora;
    std::signal(SIGPIPE, SIG_IGN);

    // The protocol gets a descriptor of its own; whatever else writes to standard output
    // (a library's stray print) lands on standard error instead.
    const int protocolOut = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (protocolOut < 0) return 1;
    ::dup2(STDERR_FILENO, STDOUT_FILENO);

    FileLogManager::Options logOptions;
    logOptions.logsDirectory = FileLogManager::bridgeLogsDirectory();
    logOptions.echoToSystemLog = false;
    logOptions.fileNamePrefix = "bridge_";
    logOptions.fileCount = kBridgeLogFiles;
    FileLogManager log(std::move(logOptions));
    LogSink::install(&log);
    const AppLogger logger("Bridge");

    const std::string version = ConnectorAppInfo::current().version;
    logger.info("kelvora-mcp-bridge " + version + " started, pid " + std::to_string(::getpid()));

    ConnectorLink::Options linkOptions;
    linkOptions.discoveryFile = connectorFolder() / "connector.json";
    linkOptions.clientVersion = version;
    ConnectorLink link(std::move(linkOptions));
    BridgeTools tools(link);
    bool outputOpen = true;
    {
        McpServer server(tools, version, [&](const std::string& line) {
            if (outputOpen) outputOpen = writeAll(protocolOut, line + "\n");
        });
        server.run(STDIN_FILENO);
    }
    logger.info("kelvora-mcp-bridge ended");
    LogSink::install(nullptr);
    return 0;
}
