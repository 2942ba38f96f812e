/*
 * Creates a session in the local backend, logs its member in for the application's clients, and
 * provides the steps that the artifact tests share. Storing an artifact goes through those clients
 * in order: presign, upload if a URL is offered, then register. Injected faults and the request
 * journal belong to the backend's server, so a test can force an answer and then count what
 * arrived. After each test the captured log is searched for credentials.
 */
#include "ArtifactFixture.h"

#include "ObjectStore.h"
#include "artifacts/transfer/ArtifactGzipper.h"
#include "support/Sha256.h"

namespace kelvora::backend::testing {

using nlohmann::json;

ArtifactFixture::ArtifactFixture() {
    const json body = {{"id", sessionId.toString()}, {"platform", "android"},  {"applicationName", "Shop"},
                       {"fileName", "shop.apk"},     {"status", "completed"},  {"createdAt", "2025-03-01T09:15:02.500Z"},
                       {"sessionTimeout", 600},      {"wipeData", false},      {"keepAlive", false},
                       {"verboseLogcat", false}};
    const auto created = backend.send("POST", "/api/v1/test-sessions", body, member.accessToken);
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_EQ(created.status, 201) << created.body;
    AuthSession session;
    session.accessToken = member.accessToken;
    session.refreshToken = member.refreshToken;
    session.expiresIn = 3600;
    // The login is dated by the backend's clock, which the interceptor also uses, so advancing
    // that clock ages the login too.
    session.issuedAt = sessionInstant(backend.clock().now());
    session.user.id = member.userId;
    sessions.save(session);
}

void ArtifactFixture::TearDown() {
    // The stored session may hold a newer token than the seeded member, so both are searched for.
    // With no stored session the last check passes.
    const auto stored = sessions.load();
    for (const auto& line : log.lines()) {
        EXPECT_EQ(line.find("sig="), std::string::npos) << line;
        EXPECT_EQ(line.find("Bearer "), std::string::npos) << line;
        EXPECT_EQ(line.find(member.accessToken), std::string::npos) << line;
        EXPECT_TRUE(!stored || line.find(stored->accessToken) == std::string::npos) << line;
    }
}

// Being static, it can be called from the member initializers while the fixture is still under
// construction.
AppEnvironment ArtifactFixture::environment() {
    AppEnvironment e;
    e.channel = "stable";
    return e;
}

std::string ArtifactFixture::presignPath() const {
    return "api/v1/test-sessions/" + sessionId.toString() + "/artifacts/presign";
}

void ArtifactFixture::fault(const std::string& method, const std::string& path, int status, const std::string& body,
                            int count) {
    Fault f;
    f.method = method;
    f.path = path;
    f.status = status;
    f.body = body;
    f.count = count;
    backend.server().faults().add(f);
}

std::vector<BackendHealthEvent> ArtifactFixture::reports() {
    // The client's callback appends under the same mutex, so the copy is taken while holding it.
    std::lock_guard lock(mutex);
    return events;
}

std::vector<JournalEntry> ArtifactFixture::objectRequests() {
    std::vector<JournalEntry> out;
    for (const auto& entry : backend.server().journal())
        if (entry.path.starts_with("objects/")) out.push_back(entry);
    return out;
}

std::filesystem::path ArtifactFixture::writeFile(const std::string& name, const std::string& content) {
    const auto file = files / name;
    writeFileAtomically(file, content);
    return file;
}

ArtifactSummaryDTO ArtifactFixture::store(const std::string& kind, const std::string& content, bool compressed,
                                          const std::string& contentType) {
    PresignArtifactRequestDTO::Item item;
    item.kind = kind;
    item.originalContentType = contentType;
    item.storageContentType = compressed ? "application/gzip" : contentType;
    item.isCompressed = compressed;
    // Size and hash are those of the plain content even when the stored bytes are gzipped.
    item.sizeBytes = static_cast<std::int64_t>(content.size());
    item.sha256 = Sha256::hex(content);
    const auto answer = client.presign(sessionId, {item});
    const auto staged =
        writeFile(Uuid::generate().toString() + ".staged", compressed ? ArtifactGzipper::gzipData(content) : content);
    // No URL means there is nothing to upload, and registration then uses the existing id if one
    // was given.
    if (answer.at(0).putUrl) uploader.upload(staged, *answer.at(0).putUrl, *answer.at(0).requiredHeaders);
    RegisterArtifactRequestDTO::Item reg{answer[0].existingArtifactId.value_or(answer[0].artifactId),
                                         item.kind,
                                         item.sha256,
                                         item.sizeBytes,
                                         item.originalContentType,
                                         item.storageContentType,
                                         item.isCompressed};
    return client.registerArtifacts(sessionId, {reg}).at(0);
}

std::filesystem::path ArtifactFixture::objectFile(const ArtifactSummaryDTO& artifact) const {
    // This is the object's file on the backend's disk, which lets a test change the bytes behind
    // the backend's back.
    return backend.dataFolder() / "data" / "objects" / ObjectStore::storageKey(sessionId.toString(), artifact.id.toString());
}

} // namespace kelvora::backend::testing
