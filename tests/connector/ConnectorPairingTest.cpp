/*
 * Exercises how a connector start gets its pairing token from the keychain, secures its folder and
 * writes connector.json, and how a presented token is verified later. Most tests use an in-memory
 * keychain with injected statuses and a temporary folder, then look at the file, its mode, the
 * stored item and the log. The last test repeats the pairing through the application's keychain
 * store, and through the real Secret Service when the environment offers one.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "connector/InMemoryConnectorKeychain.h"
#include "connector/protocol/RPCErrorBody.h"
#include "connector/server/ConnectorKeychain.h"
#include "connector/server/ConnectorPairing.h"
#include "platform/keychain/KeychainStore.h"
#include "support/FileError.h"
#include "support/FileUtil.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

using testing::InMemoryConnectorKeychain;

// The mask 07777 drops the file type and keeps the permission bits together with set-uid, set-gid
// and sticky. If stat fails, the test is marked failed and the zeroed struct gives mode 0.
unsigned modeOf(const std::filesystem::path& p) {
    struct stat st{};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// The umask belongs to the whole process, so the destructor puts the old one back even when a test
// leaves early.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t m) : old_(::umask(m)) {}
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

class ConnectorPairingTest : public ::testing::Test {
protected:
    // Looks at the item directly, so it still shows the stored token while readStatus makes
    // ordinary reads fail.
    std::optional<std::string> storedToken() const {
        return keychain.item(std::string(connectorKeychainService), std::string(connectorKeychainAccount));
    }
    // Runs f and gives the message of its RPCErrorBody, whose code must be -32603. Other exception
    // types pass through and fail the test.
    std::string keychainFailure(const std::function<void()>& f) {
        try {
            f();
        } catch (const RPCErrorBody& e) {
            EXPECT_EQ(e.code(), -32603);
            return e.message();
        }
        return "no error";
    }

    TempDir dir;
    InMemoryConnectorKeychain keychain;
    std::filesystem::path folder = dir / "data" / "Kelvora";
    std::filesystem::path socket = dir / "run" / "connector.sock";
};

TEST_F(ConnectorPairingTest, FirstStartCreatesAPrivateFolderTokenAndDiscoveryFile) {
    // Under mask 022 a plainly created folder would get 0755 and a file 0644, so the modes 0700
    // and 0600 below can only come from the code under test.
    ScopedUmask umask(022);
    const std::string token = prepareConnectorPairing(keychain, folder, socket);
    // The length fits 32 bytes in Base64: ten groups of three bytes give 40 characters, and the
    // last two bytes give three characters and one '=', 44 in all.
    EXPECT_EQ(token.size(), 44u);
    EXPECT_EQ(token.back(), '=');
    EXPECT_EQ(token.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(storedToken(), token);
    EXPECT_EQ(modeOf(folder), 0700u);
    // The missing parent is created along the way and must be just as private as the folder
    // itself.
    EXPECT_EQ(modeOf(dir / "data"), 0700u);
    const auto file = folder / "connector.json";
    EXPECT_EQ(modeOf(file), 0600u);
    auto escaped = [](const std::string& text) { // the writer escapes every slash, the token's too
        std::string out;
        for (const char c : text) {
            if (c == '/') out += '\\';
            out += c;
        }
        return out;
    };
    // The whole text is compared, so indentation, the space before each colon, the key order and
    // the missing final newline are all fixed.
    EXPECT_EQ(*readFile(file), "{\n  \"protocol\" : \"1\",\n  \"socket\" : \"" + escaped(socket.string()) +
                                   "\",\n  \"token\" : \"" + escaped(token) + "\"\n}");

    // The second start reads the same token and writes the same file.
    const auto before = *readFile(file);
    EXPECT_EQ(prepareConnectorPairing(keychain, folder, socket), token);
    EXPECT_EQ(*readFile(file), before);
    // One add over two starts shows that the second start found the token and did not store it
    // again.
    EXPECT_EQ(keychain.adds(), 1);
}

TEST_F(ConnectorPairingTest, AnExistingFolderKeepsItsMode) {
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0755);
    prepareConnectorPairing(keychain, folder, socket);
    // The folder stays readable to others; the token inside is protected by the file's own mode
    // 0600.
    EXPECT_EQ(modeOf(folder), 0755u);
    EXPECT_EQ(modeOf(folder / "connector.json"), 0600u);
}

// An existing folder is used only when it is a real folder of this user that nobody else can
// write (or, for a socket's folder, reach at all).
TEST_F(ConnectorPairingTest, AnExistingFolderOthersCouldSwapIsRefusedWithAWarning) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        FolderAccess access;
        const char* reason; // empty: accepted
    };
    // Gives a function that makes a folder with exactly this mode. The mode is set by chmod after
    // creation because the umask would otherwise take bits away.
    const auto real = [](mode_t mode) {
        return [mode](const std::filesystem::path& p) {
            std::filesystem::create_directories(p);
            ::chmod(p.c_str(), mode);
        };
    };
    // The verdict depends on mode and access together: group reading is refused for ownerOnly
    // (0750), while 0755 passes for othersMayRead. The sticky bit does not excuse a world-writable
    // folder, and the reason shows the mode in octal without a leading zero.
    const std::vector<Case> cases = {
        {"private", real(0700), FolderAccess::ownerOnly, ""},
        {"readable", real(0755), FolderAccess::othersMayRead, ""},
        {"readable socket folder", real(0750), FolderAccess::ownerOnly, "open to other users (mode 0750)"},
        {"group writable", real(0770), FolderAccess::othersMayRead, "open to other users (mode 0770)"},
        {"world writable", real(01777), FolderAccess::othersMayRead, "open to other users (mode 1777)"},
        {"link to a private folder",
         [&](const std::filesystem::path& p) {
             // The target has mode 0700 and would pass by itself, so the refusal must come from
             // looking at the link without following it.
             real(0700)(dir / "elsewhere");
             std::filesystem::create_directory_symlink(dir / "elsewhere", p);
         },
         FolderAccess::ownerOnly, "a symbolic link"},
        {"file", [](const std::filesystem::path& p) { writeFileAtomically(p, "x"); }, FolderAccess::ownerOnly,
         "not a folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LogCapture log;
        const auto path = dir / "cases" / c.name;
        std::filesystem::create_directories(path.parent_path());
        c.make(path);
        if (std::string(c.reason).empty()) {
            EXPECT_NO_THROW(ensurePrivateFolder(path, c.access));
            // An accepted folder leaves no log line in this category.
            EXPECT_TRUE(log.category("ConnectorPairing").empty()) << log.dump();
            continue;
        }
        try {
            ensurePrivateFolder(path, c.access);
            ADD_FAILURE() << "accepted";
        } catch (const FileError& e) {
            // The exception and the warning checked below carry the same text, path and reason
            // included.
            EXPECT_EQ(std::string(e.what()), "Refused the folder " + path.string() + ": " + c.reason);
        }
        EXPECT_TRUE(log.contains("WARN", "ConnectorPairing", "Refused the folder " + path.string() + ": " + c.reason))
            << log.dump();
    }
}

TEST_F(ConnectorPairingTest, AnotherUsersFolderIsRefused) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    std::filesystem::create_directories(folder);
    ::chmod(folder.c_str(), 0700);
    // Mode 0700 would be accepted from the right owner, so only the changed owner can cause the
    // refusal.
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    testing::LogCapture log;
    EXPECT_THROW(prepareConnectorPairing(keychain, folder, socket), FileError);
    EXPECT_TRUE(log.contains("WARN", "ConnectorPairing",
                             "Refused the folder " + folder.string() + ": owned by another user (uid 65534)"))
        << log.dump();
    // The refusal comes before the write, so no token ends up in a folder that another user
    // controls.
    EXPECT_FALSE(std::filesystem::exists(folder / "connector.json"));
}

TEST_F(ConnectorPairingTest, KeychainFailuresStopBeforeAnythingIsWritten) {
    // An old token is stored first to show that a failed read is not taken for a missing item: it
    // must survive, and nothing may be added.
    keychain.setItem(std::string(connectorKeychainService), std::string(connectorKeychainAccount), "old");
    keychain.readStatus = -25293;
    EXPECT_EQ(keychainFailure([&] { prepareConnectorPairing(keychain, folder, socket); }),
              "keychain read failed (-25293)");
    EXPECT_FALSE(std::filesystem::exists(folder / "connector.json"));
    EXPECT_EQ(storedToken(), "old");
    EXPECT_EQ(keychain.adds(), 0);

    keychain.readStatus.reset();
    // A read that reports success but brings no data counts as a failure too, hence status 0 in
    // the message.
    keychain.readWithoutData = true;
    EXPECT_EQ(keychainFailure([&] { readPairingToken(keychain); }), "keychain read failed (0)");

    // With an empty keychain the read finds no item, so the start goes on to add one, and this
    // time the add fails.
    InMemoryConnectorKeychain empty;
    empty.addStatus = -34018;
    EXPECT_EQ(keychainFailure([&] { prepareConnectorPairing(empty, folder, socket); }), "keychain add failed (-34018)");
    EXPECT_FALSE(std::filesystem::exists(folder / "connector.json"));
}

TEST_F(ConnectorPairingTest, ARemovedItemGivesANewToken) {
    const auto first = prepareConnectorPairing(keychain, folder, socket);
    keychain.remove(connectorKeychainService, connectorKeychainAccount);
    const auto second = prepareConnectorPairing(keychain, folder, socket);
    EXPECT_NE(first, second);
    // Parsing undoes the escaped slashes, so the token can be compared as it is.
    EXPECT_EQ(nlohmann::json::parse(*readFile(folder / "connector.json"))["token"], second);
    // Only the token now in the keychain counts; the earlier one stops working once it is
    // replaced.
    EXPECT_FALSE(verifyPairingToken(keychain, first));
}

TEST_F(ConnectorPairingTest, VerifyComparesWithTheStoredTokenOnEveryCall) {
    // With nothing stored no token matches, not even an empty one.
    EXPECT_FALSE(verifyPairingToken(keychain, "anything"));
    EXPECT_FALSE(verifyPairingToken(keychain, ""));
    EXPECT_FALSE(storedToken()); // verifying never creates one

    const auto token = loadOrCreatePairingToken(keychain);
    std::string changedFirst = token, changedLast = token;
    changedFirst[0] = changedFirst[0] == 'A' ? 'B' : 'A';
    // Index 43 is the '=' padding, so 42 is the last character that carries token data. Changing
    // the first and the last one catches a comparison that skips either end.
    changedLast[42] = changedLast[42] == 'A' ? 'B' : 'A';
    struct Case {
        std::string presented;
        bool ok;
    };
    // The added "x" changes the length, while the leading space replaces a character and keeps it
    // at 44, so both length and content are tested.
    for (const Case& c : {Case{token, true}, Case{token + "x", false}, Case{"", false}, Case{changedFirst, false},
                          Case{changedLast, false}, Case{" " + token.substr(1), false}})
        EXPECT_EQ(verifyPairingToken(keychain, c.presented), c.ok) << c.presented;

    // A keychain that cannot be read gives false here, whereas readPairingToken throws.
    keychain.readStatus = -25308;
    EXPECT_FALSE(verifyPairingToken(keychain, token));
}

TEST(ConstantTimeEqualsTest, ComparesLengthThenEveryByte) {
    EXPECT_TRUE(constantTimeEquals("", ""));
    EXPECT_TRUE(constantTimeEquals("abc", "abc"));
    EXPECT_FALSE(constantTimeEquals("abc", "abd"));
    EXPECT_FALSE(constantTimeEquals("abc", "ab"));
    // The explicit length 3 keeps the zero byte inside the view; a comparison that stopped at it
    // would see "a" twice and call them equal.
    EXPECT_FALSE(constantTimeEquals(std::string_view("a\0b", 3), std::string_view("a\0c", 3)));
}

} // namespace
} // namespace kelvora

namespace kelvora {
namespace {

// The pairing token through the application's secret store: in memory with injected failures,
// and over the real Secret Service where the test bed runs a private one.
TEST(ConnectorKeychainOverSecretStoreTest, PairsThroughTheStoreAndMapsItsFailures) {
    const auto service = connectorKeychainService;
    const auto account = connectorKeychainAccount;
    InMemoryKeychainStore memory;
    KeychainStoreConnectorKeychain keychain(memory);
    EXPECT_EQ(keychain.read(service, account).status, ConnectorKeychain::itemNotFound);
    EXPECT_EQ(keychain.remove(service, account), ConnectorKeychain::itemNotFound);
    EXPECT_EQ(keychain.add(service, account, "secret"), ConnectorKeychain::success);
    const auto read = keychain.read(service, account);
    EXPECT_EQ(read.status, ConnectorKeychain::success);
    EXPECT_EQ(read.data, std::optional<std::string>("secret"));

    for (const int code : {0, 5}) {
        memory.setFailure(KeychainError(code, "locked"));
        // A KeychainError with code 0 would look like success if passed on, so the adapter must
        // turn it into -1. Code 5 comes through unchanged.
        const int expected = code == 0 ? -1 : code;
        EXPECT_EQ(keychain.read(service, account).status, expected);
        EXPECT_EQ(keychain.add(service, account, "x"), expected);
        EXPECT_EQ(keychain.remove(service, account), expected);
        EXPECT_FALSE(verifyPairingToken(keychain, "secret"));
    }
    memory.setFailure(std::nullopt);
    // The failed add of "x" and the failed remove must have left the stored value alone, so the
    // old token verifies again once the failure is cleared.
    EXPECT_TRUE(verifyPairingToken(keychain, "secret"));

    // The skip returns from the test only after the in-memory half has run.
    if (!std::getenv("KELVORA_TEST_KEYRING")) GTEST_SKIP() << "no private Secret Service (run through scripts/test)";
    SecretServiceKeychainStore secretService;
    KeychainStoreConnectorKeychain real(secretService);
    const TempDir folder("connector-pairing");
    const auto token = prepareConnectorPairing(real, folder.path(), folder.path() / "connector.sock");
    EXPECT_TRUE(verifyPairingToken(real, token));
    EXPECT_FALSE(verifyPairingToken(real, token + "x"));
    EXPECT_EQ(prepareConnectorPairing(real, folder.path(), folder.path() / "connector.sock"), token);
    // Takes the item out of the keyring so that a later run starts without a token.
    real.remove(connectorKeychainService, connectorKeychainAccount);
}

} // namespace
} // namespace kelvora
