/*
 * Sets up and checks the pairing between the connector and its clients: a private folder, a token
 * held in the keychain, and a discovery file that tells a client the socket and the token.
 * prepareConnectorPairing runs these steps in that order, so the folder has been checked before
 * the token is written into it. The keychain copy is the reference: verification reads it again
 * and does not look at the discovery file. Keychain trouble surfaces as RPCErrorBody, file trouble
 * as FileError.
 */
#include "connector/server/ConnectorPairing.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include "connector/protocol/ConnectorProtocol.h"
#include "connector/protocol/RPCErrorBody.h"
#include "connector/server/ConnectorKeychain.h"
#include "support/AppLogger.h"
#include "support/AppPaths.h"
#include "support/FileError.h"
#include "support/FileUtil.h"
#include "support/JsonWriter.h"
#include "support/SecureRandom.h"

namespace kelvora {

std::filesystem::path connectorFolder() { return AppPaths::applicationSupport(); }

std::filesystem::path connectorSocketURL() { return AppPaths::runtime() / "connector.sock"; }

namespace {

std::string octalMode(mode_t mode) {
    // At most four octal digits (the mask is 07777) and the terminator fit in 8 bytes.
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why an existing folder cannot be trusted; empty when it can.
std::string untrustedFolderReason(const std::filesystem::path& folder, FolderAccess access) {
    struct stat st{};
    // lstat, not stat: a link must be judged itself, not the folder it points to.
    if (::lstat(folder.c_str(), &st) != 0) return std::string("cannot be read: ") + std::strerror(errno);
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (!S_ISDIR(st.st_mode)) return "not a folder";
    if (st.st_uid != ::geteuid()) return "owned by another user (uid " + std::to_string(st.st_uid) + ")";
    // One refused bit is enough. Mode 0755 passes othersMayRead (0755 & 022 is 0) but fails
    // ownerOnly (0755 & 077 is 055); mode 0775 fails both because of the group's write bit.
    const mode_t refused = access == FolderAccess::ownerOnly ? 077 : 022;
    if (st.st_mode & refused) return "open to other users (mode " + octalMode(st.st_mode) + ")";
    return {};
}

} // namespace

FolderAccess socketFolderAccess(const std::filesystem::path& folder) {
    // Both paths are normalised as text, so "/a/./b" equals "/a/b"; links are not resolved.
    return folder.lexically_normal() == AppPaths::applicationSupport().lexically_normal()
               ? FolderAccess::othersMayRead
               : FolderAccess::ownerOnly;
}

void ensurePrivateFolder(const std::filesystem::path& folder, FolderAccess access) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as present and is refused
    // below instead of being treated as a missing folder.
    if (std::filesystem::symlink_status(folder, ec).type() != std::filesystem::file_type::not_found) {
        if (const auto reason = untrustedFolderReason(folder, access); !reason.empty()) {
            AppLogger("ConnectorPairing").warning("Refused the folder " + folder.string() + ": " + reason);
            throw FileError("Refused the folder " + folder.string() + ": " + reason, folder, reason);
        }
        return;
    }
    // Collected from the deepest folder up to the first that exists, then created in reverse. With
    // only /a present, /a/b/c gives c, b, and mkdir runs on b, then c. The test against
    // parent_path ends the walk at the root, which is its own parent.
    std::vector<std::filesystem::path> missing;
    for (auto p = folder; !p.empty(); p = p.parent_path()) {
        std::error_code ec;
        if (std::filesystem::exists(p, ec)) break;
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST)
            throw FileError::of("Cannot create folder", *it, errno);
        // mkdir's mode passes through the umask; the folder must end up 0700 whatever it is.
        ::chmod(it->c_str(), 0700);
    }
}

std::string makePairingToken() {
    unsigned char raw[32];
    try {
        SecureRandom::fill(raw, sizeof raw);
    } catch (const std::exception&) {
        throw ConnectorError("could not generate a pairing token: the secure random generator failed");
    }
    // 32 bytes encode to 11 groups of 4, 44 characters, and EVP_EncodeBlock adds a terminator:
    // hence 45. The count it returns leaves the terminator out.
    unsigned char encoded[45];
    const int n = EVP_EncodeBlock(encoded, raw, sizeof raw);
    OPENSSL_cleanse(raw, sizeof raw);
    return std::string(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(n));
}

std::optional<std::string> readPairingToken(ConnectorKeychain& keychain) {
    auto result = keychain.read(connectorKeychainService, connectorKeychainAccount);
    // Only a missing item counts as no token; another failure throws, so loadOrCreatePairingToken
    // does not replace a token it merely failed to read.
    if (result.status == ConnectorKeychain::itemNotFound) return std::nullopt;
    if (result.status != ConnectorKeychain::success || !result.data)
        throw RPCErrorBody(ConnectorErrorCode::internalError,
                           "keychain read failed (" + std::to_string(result.status) + ")");
    return std::move(result.data);
}

void storePairingToken(ConnectorKeychain& keychain, std::string_view token) {
    // The status is ignored: on a first pairing there is nothing to remove. What counts is whether
    // the add succeeds.
    keychain.remove(connectorKeychainService, connectorKeychainAccount);
    const int status = keychain.add(connectorKeychainService, connectorKeychainAccount, token);
    if (status != ConnectorKeychain::success)
        throw RPCErrorBody(ConnectorErrorCode::internalError, "keychain add failed (" + std::to_string(status) + ")");
}

std::string loadOrCreatePairingToken(ConnectorKeychain& keychain) {
    if (auto stored = readPairingToken(keychain)) return *stored;
    std::string token = makePairingToken();
    storePairingToken(keychain, token);
    return token;
}

std::filesystem::path writeConnectorDiscoveryFile(std::string_view token, const std::filesystem::path& folder,
                                                  const std::filesystem::path& socket) {
    nlohmann::json doc = {{"protocol", "1"}, {"socket", socket.string()}, {"token", std::string(token)}};
    const auto file = folder / "connector.json";
    // The temporary file is created 0600 and renamed into place: the token is never
    // readable by others, not even for a moment.
    writeFileAtomically(file, JsonWriter::pretty(doc), 0600);
    if (::chmod(file.c_str(), 0600) != 0) throw FileError::of("Cannot set permissions of", file, errno);
    return file;
}

std::string prepareConnectorPairing(ConnectorKeychain& keychain, const std::filesystem::path& folder,
                                    const std::filesystem::path& socket) {
    ensurePrivateFolder(folder, FolderAccess::othersMayRead);
    std::string token = loadOrCreatePairingToken(keychain);
    writeConnectorDiscoveryFile(token, folder, socket);
    return token;
}

bool verifyPairingToken(ConnectorKeychain& keychain, std::string_view presented) {
    std::optional<std::string> stored;
    try {
        stored = readPairingToken(keychain);
    } catch (const std::exception&) {
        return false;
    }
    return stored && constantTimeEquals(presented, *stored);
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    if (a.empty()) return true;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace kelvora
