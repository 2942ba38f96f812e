#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

class ConnectorKeychain;

// Where the pairing token lives in the keychain.
inline constexpr std::string_view connectorKeychainService = "com.kelvora.connector";
inline constexpr std::string_view connectorKeychainAccount = "pairing-token";

// The folder of connector.json: the application-support folder.
std::filesystem::path connectorFolder();
// The socket: connector.sock in the application's runtime folder (private to the user).
std::filesystem::path connectorSocketURL();

// Who else may reach an existing folder. The application-support folder is made with the
// usual umask and holds the app's data: others may read it, never write it.
enum class FolderAccess { ownerOnly, othersMayRead };

// Creates `folder` and its missing parents with mode 0700; an existing folder keeps its mode,
// but only when it is a real folder (not a link), owned by this user and not open to others
// beyond `access`: else a WARN line and FileError, so a folder another user can write never
// holds the socket or the token.
void ensurePrivateFolder(const std::filesystem::path& folder, FolderAccess access = FolderAccess::ownerOnly);
// The access a folder of sockets may have: othersMayRead for the application-support folder
// (the runtime folder when there is no XDG_RUNTIME_DIR), ownerOnly for every other.
FolderAccess socketFolderAccess(const std::filesystem::path& folder);

// Folder, token (loaded or created), discovery file naming `socket`; returns the token.
// Keychain failures throw RPCErrorBody -32603, file failures FileError.
std::string prepareConnectorPairing(ConnectorKeychain& keychain, const std::filesystem::path& folder,
                                    const std::filesystem::path& socket);
std::string loadOrCreatePairingToken(ConnectorKeychain& keychain);
// The stored token, or none when there is no item; throws on any other failure.
std::optional<std::string> readPairingToken(ConnectorKeychain& keychain);
void storePairingToken(ConnectorKeychain& keychain, std::string_view token);
// 32 secure random bytes in standard base64 (44 characters).
std::string makePairingToken();
// Writes connector.json (protocol, socket, token) into `folder`, private from its creation.
std::filesystem::path writeConnectorDiscoveryFile(std::string_view token, const std::filesystem::path& folder,
                                                  const std::filesystem::path& socket);
// Reads the stored token on every call and compares; a read failure or no token gives false.
bool verifyPairingToken(ConnectorKeychain& keychain, std::string_view presented);
// Length check, then a comparison whose time depends only on the length.
bool constantTimeEquals(std::string_view a, std::string_view b);

} // namespace kelvora
