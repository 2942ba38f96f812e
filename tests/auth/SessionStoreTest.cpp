/*
 * Runs a session store against an in-memory keychain and a real Secret Service, checking that one
 * item at most is kept and that each failure turns into the matching AuthFailure plus a log line.
 * The parameterised fixture builds a keychain first and a store on top of it, under a service name
 * unique to the test. Failure cases build their own store: one uses a keychain told to fail, the
 * other runs in a child process whose session bus address leads nowhere. Tests read the log
 * through a LogCapture, which has to exist before the calls it is meant to record.
 */
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "auth/SessionStore.h"
#include "platform/keychain/KeychainStore.h"
#include "support/FileUtil.h"
#include "support/Uuid.h"
#include "testing/LogCapture.h"

namespace kelvora {
namespace {

// Both tokens derive from one word, so "one" gives access-one and refresh-one, and sessions with
// different words never compare equal. The issue time passes through sessionInstant because the
// tests compare a loaded session with the saved one by equality.
AuthSession sessionFor(const std::string& user, const std::string& token) {
    return AuthSession{"access-" + token, "refresh-" + token, 3600,
                       sessionInstant(std::chrono::system_clock::now()), AuthUser{user, std::nullopt, "Name"}, {}};
}

// The test bed (scripts/test) runs a private, unlocked gnome-keyring on a private session bus
// and says so; elsewhere the user's own keyring is left alone.
bool privateKeyringRuns() { return std::getenv("KELVORA_TEST_KEYRING") != nullptr; }

enum class Keychain { inMemory, secretService };

// Each test runs once per Keychain value, and every run gets a new fixture with its own keychain,
// store and service name.
class SessionStoreTest : public ::testing::TestWithParam<Keychain> {
protected:
    void SetUp() override {
        if (GetParam() != Keychain::inMemory) {
            // GTEST_SKIP returns from SetUp and the test body is not run, but TearDown still is,
            // with both pointers null.
            if (!privateKeyringRuns()) GTEST_SKIP() << "no private Secret Service (run through scripts/test)";
            keychain_ = std::make_unique<SecretServiceKeychainStore>();
        } else {
            keychain_ = std::make_unique<InMemoryKeychainStore>();
        }
        store_ = std::make_unique<KeychainSessionStore>(*keychain_, service_, "backendSession");
    }
    void TearDown() override {
        // The null check covers a skipped run. For the Secret Service this removal matters, since
        // an item there would outlive the process.
        if (keychain_) keychain_->remove(service_, "backendSession");
    }
    // The casts rely on SetUp having picked the keychain type from the same parameter. The
    // in-memory count takes no service name, which gives the same answer because that keychain is
    // new for each test.
    int itemCount() {
        if (GetParam() != Keychain::inMemory) return static_cast<int>(static_cast<SecretServiceKeychainStore&>(*keychain_).itemCount(service_, "backendSession"));
        return static_cast<int>(static_cast<InMemoryKeychainStore&>(*keychain_).itemCount());
    }

    const std::string service_ = "com.kelvora.auth.test-" + Uuid::generate().toString();
    // Declared before store_, so it is destroyed after the store that was built on it.
    std::unique_ptr<KeychainStore> keychain_;
    std::unique_ptr<KeychainSessionStore> store_;
};

TEST_P(SessionStoreTest, AbsentSaveReplaceClear) {
    testing::LogCapture log;
    EXPECT_EQ(store_->load(), std::nullopt);
    EXPECT_TRUE(log.contains("INFO", "KeychainSessionStore", "No session found in Keychain"));

    const auto first = sessionFor("user-1", "one");
    store_->save(first);
    EXPECT_EQ(store_->load(), first);
    EXPECT_EQ(itemCount(), 1);
    const auto second = sessionFor("user-1", "two");
    store_->save(second);
    EXPECT_EQ(store_->load(), second);
    // Still 1 after the second save: saving replaces the item under the same service and account
    // instead of adding another.
    EXPECT_EQ(itemCount(), 1);
    EXPECT_TRUE(log.contains("INFO", "KeychainSessionStore", "Session persisted in Keychain for user user-1"));
    EXPECT_TRUE(log.contains("INFO", "KeychainSessionStore", "Session loaded from Keychain for user user-1"));

    store_->clear();
    // Clearing an already empty store must neither throw nor stay silent, hence the two "Session
    // cleared" lines counted below.
    store_->clear();
    EXPECT_EQ(store_->load(), std::nullopt);
    EXPECT_EQ(itemCount(), 0);
    const auto info = log.messages("INFO", "KeychainSessionStore");
    EXPECT_EQ(std::count(info.begin(), info.end(), "Session cleared from Keychain"), 2) << log.dump();
}

TEST_P(SessionStoreTest, UnreadableItemIsDeleted) {
    testing::LogCapture log;
    // Written straight to the keychain, past the store: the text is valid JSON but its user has
    // nothing except an id, so decoding fails rather than parsing.
    keychain_->write(service_, "backendSession", R"({"accessToken":"a","refreshToken":"r","expiresIn":1,"issuedAt":1,"user":{"id":"u"}})");
    try {
        store_->load();
        FAIL() << "an unreadable item loaded";
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f, AuthFailure::sessionRestoreFailed());
    }
    EXPECT_TRUE(log.mentions("KeychainSessionStore", "Failed to decode session from Keychain: "));
    EXPECT_TRUE(log.contains("INFO", "KeychainSessionStore", "Session cleared from Keychain"));
    // The failed load removed the item, so the next one finds nothing and answers nullopt instead
    // of throwing again.
    EXPECT_EQ(store_->load(), std::nullopt);
}

TEST_P(SessionStoreTest, SaveIfChecksTheStoredSessionInOneStep) {
    const auto mine = sessionFor("user-1", "one");
    store_->save(mine);
    const auto next = sessionFor("user-1", "two");
    // The predicate is handed the stored session, which may be absent, and accepts it only while
    // it still carries the refresh token of `mine`.
    const auto holdsMine = [&](const std::optional<AuthSession>& stored) {
        return stored && stored->refreshToken == mine.refreshToken;
    };
    EXPECT_TRUE(store_->saveIf(next, holdsMine));
    // The first saveIf left refresh-two in the store while the predicate wants refresh-one, so
    // this one is refused and `next` stays.
    EXPECT_FALSE(store_->saveIf(sessionFor("user-1", "three"), holdsMine));
    EXPECT_EQ(store_->load(), next);
}

INSTANTIATE_TEST_SUITE_P(Keychains, SessionStoreTest,
                         ::testing::Values(Keychain::inMemory, Keychain::secretService),
                         [](const auto& info) { return info.param == Keychain::inMemory ? "InMemory" : "SecretService"; });

TEST(KeychainSessionStoreFailureTest, FailuresAreLoggedWithCodeAndText) {
    InMemoryKeychainStore keychain;
    KeychainSessionStore store(keychain, "com.kelvora.auth.local", "backendSession");
    keychain.setFailure(KeychainError(2, "Cannot autolaunch D-Bus without X11 $DISPLAY"));
    testing::LogCapture log;
    // Each row pairs an operation with the failure it must throw and the start of its log line.
    // Reading maps to sessionRestoreFailed, saving and clearing to sessionPersistenceFailed.
    const struct {
        std::function<void()> op;
        AuthFailure failure;
        std::string line;
    } rows[] = {
        {[&] { store.load(); }, AuthFailure::sessionRestoreFailed(), "Keychain read failed with status 2 ("},
        {[&] { store.save(sessionFor("u", "x")); }, AuthFailure::sessionPersistenceFailed(),
         "Keychain update failed with status 2 ("},
        {[&] { store.clear(); }, AuthFailure::sessionPersistenceFailed(), "Keychain delete failed with status 2 ("},
    };
    for (const auto& row : rows) {
        try {
            row.op();
            // ADD_FAILURE records the miss and goes on, so the log check and the remaining rows
            // still run; FAIL would leave the test here.
            ADD_FAILURE() << row.line;
        } catch (const AuthFailure& f) {
            EXPECT_EQ(f, row.failure);
        }
        EXPECT_TRUE(log.mentions("KeychainSessionStore", row.line + "Cannot autolaunch")) << log.dump();
    }
}

// Reads each regular file whole, so a match cannot be split between two blocks. Errors go to `ec`
// instead of being thrown: a root that cannot be opened gives the end iterator, and the answer is
// false.
bool someFileUnderContains(const std::filesystem::path& root, const std::string& text) {
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); it != std::filesystem::end(it);
         it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file(ec)) continue;
        std::ifstream in(it->path(), std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (content.find(text) != std::string::npos) return true;
    }
    return false;
}

// Runs this test binary again with only `test` selected, on a session bus address where
// nothing listens, and answers its exit status.
int runWithoutSessionBus(const std::string& test) {
    // Must live until the child has exited; "no-bus" is never created in it, so the address below
    // names a socket that does not exist.
    TempDir dir;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        // The old bus address is dropped so that only the new one is present, and DISPLAY so that
        // D-Bus cannot autolaunch a bus through X11.
        if (entry.starts_with("DBUS_SESSION_BUS_ADDRESS=") || entry.starts_with("DISPLAY=")) continue;
        env.push_back(entry);
    }
    env.push_back("DBUS_SESSION_BUS_ADDRESS=unix:path=" + (dir.path() / "no-bus").string());
    // Tells the child to take the second half of the test; without it the child would spawn
    // another child, and so on.
    env.push_back("KELVORA_WITHOUT_SESSION_BUS=1");
    std::vector<std::string> args{"/proc/self/exe", "--gtest_filter=" + test};
    std::vector<char*> argv, envp;
    // The arrays point into the strings of `args` and `env`, so neither vector may change from
    // here until the spawn. Both arrays end with a null pointer, as exec requires.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A child killed by a signal has no exit status and gives -1, the same as a failed spawn or
    // wait, so comparing with 0 catches them all.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(KeychainSessionStoreFailureTest, WithoutSecretServiceSaveFailsAndWritesNoFile) {
    if (!std::getenv("KELVORA_WITHOUT_SESSION_BUS")) {
        // The process's own bus connection is made once; a fresh process meets the missing service.
        EXPECT_EQ(runWithoutSessionBus("KeychainSessionStoreFailureTest.WithoutSecretServiceSaveFailsAndWritesNoFile"), 0);
        return;
    }
    SecretServiceKeychainStore keychain;
    KeychainSessionStore store(keychain, "com.kelvora.auth.local", "backendSession");
    // The random part makes the refresh token unique, so finding it under HOME could only come
    // from this save.
    const auto session = sessionFor("user-1", "secret-" + Uuid::generate().toString());
    testing::LogCapture log;
    try {
        store.save(session);
        FAIL() << "saved without a Secret Service";
    } catch (const AuthFailure& f) {
        EXPECT_EQ(f, AuthFailure::sessionPersistenceFailed());
    }
    EXPECT_TRUE(log.mentions("KeychainSessionStore", "Keychain update failed with status ")) << log.dump();
    EXPECT_THROW(store.load(), AuthFailure);
    EXPECT_FALSE(someFileUnderContains(std::getenv("HOME"), session.refreshToken));
}

TEST(InMemorySessionStoreTest, KeepsOneSession) {
    InMemorySessionStore store;
    EXPECT_EQ(store.load(), std::nullopt);
    const auto session = sessionFor("u", "1");
    store.save(session);
    EXPECT_EQ(store.load(), session);
    store.clear();
    EXPECT_EQ(store.load(), std::nullopt);
}

} // namespace
} // namespace kelvora
