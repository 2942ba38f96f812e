#include "ArtifactService.h"

#include <fstream>
#include <optional>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>
#include <nlohmann/json.hpp>
#include <zlib.h>

#include "BackendStore.h"
#include "ObjectStore.h"
#include "Router.h"
#include "TeamService.h"
#include "support/Clock.h"
#include "support/DateTime.h"
#include "support/Sha256.h"
#include "support/Uuid.h"

namespace kelvora::backend {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

struct ArtifactRecord {
    std::string id;
    std::string sessionId;
    std::string kind;
    std::string sha256;
    std::int64_t sizeBytes = 0;
    std::string originalContentType;
    std::string storageContentType;
    bool isCompressed = false;
    std::string createdAt;

    json summary() const {
        return {{"id", id},
                {"sessionId", sessionId},
                {"kind", kind},
                {"originalContentType", originalContentType},
                {"isCompressed", isCompressed},
                {"sizeBytes", sizeBytes},
                {"sha256", sha256},
                {"createdAt", createdAt}};
    }
};

ApiReply badRequest(const std::string& message) { return ApiReply::error(400, "VALIDATION_ERROR", message); }
ApiReply notFound() { return ApiReply::error(404, "NOT_FOUND", "The requested artifact was not found."); }

bool isKind(const std::string& kind) {
    return kind == "SCREENSHOT" || kind == "LOG" || kind == "LOGCAT" || kind == "METADATA";
}

bool isDigest(const std::string& text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The six declared facts of an item, or nothing when one is missing or mistyped.
std::optional<ArtifactRecord> declared(const json& item) {
    if (!item.is_object()) return std::nullopt;
    auto text = [&](const char* key) -> std::optional<std::string> {
        const auto it = item.find(key);
        if (it == item.end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    const auto kind = text("kind");
    const auto sha = text("sha256");
    const auto original = text("originalContentType");
    const auto storage = text("storageContentType");
    const auto size = item.find("sizeBytes");
    const auto compressed = item.find("isCompressed");
    if (!kind || !sha || !original || !storage || size == item.end() || !size->is_number_integer() ||
        compressed == item.end() || !compressed->is_boolean())
        return std::nullopt;
    if (!isKind(*kind) || !isDigest(*sha) || size->get<std::int64_t>() < 0) return std::nullopt;
    ArtifactRecord record;
    record.kind = *kind;
    record.sha256 = *sha;
    record.sizeBytes = size->get<std::int64_t>();
    record.originalContentType = *original;
    record.storageContentType = *storage;
    record.isCompressed = compressed->get<bool>();
    return record;
}

std::optional<ArtifactRecord> readArtifactRecord(SQLite::Statement& q) {
    if (!q.executeStep()) return std::nullopt;
    ArtifactRecord r;
    r.id = q.getColumn(0).getString();
    r.sessionId = q.getColumn(1).getString();
    r.kind = q.getColumn(2).getString();
    r.sha256 = q.getColumn(3).getString();
    r.sizeBytes = q.getColumn(4).getInt64();
    r.originalContentType = q.getColumn(5).getString();
    r.storageContentType = q.getColumn(6).getString();
    r.isCompressed = q.getColumn(7).getInt() != 0;
    r.createdAt = q.getColumn(8).getString();
    return r;
}

constexpr const char* kColumns =
    "id, sessionId, kind, sha256, sizeBytes, originalContentType, storageContentType, isCompressed, createdAt";

std::optional<ArtifactRecord> findById(SQLite::Database& db, const std::string& id) {
    SQLite::Statement q(db, std::string("SELECT ") + kColumns + " FROM artifact WHERE id = ?");
    q.bind(1, id);
    return readArtifactRecord(q);
}

std::optional<ArtifactRecord> findSame(SQLite::Database& db, const std::string& sessionId, const ArtifactRecord& item) {
    SQLite::Statement q(db, std::string("SELECT ") + kColumns +
                                " FROM artifact WHERE sessionId = ? AND kind = ? AND sha256 = ? ORDER BY rowid LIMIT 1");
    q.bind(1, sessionId);
    q.bind(2, item.kind);
    q.bind(3, item.sha256);
    return readArtifactRecord(q);
}

// The SHA-256 and length of what the object holds, gunzipped when it is compressed; nothing
// when it cannot be read or is not one valid gzip stream.
std::optional<std::pair<std::string, std::int64_t>> contentOf(const fs::path& file, bool compressed) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Sha256 hash;
    std::int64_t size = 0;
    std::vector<char> buffer(65536);
    if (!compressed) {
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
            hash.update(buffer.data(), static_cast<std::size_t>(in.gcount()));
            size += in.gcount();
        }
        return std::make_pair(Sha256::toHex(hash.finish()), size);
    }
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return std::nullopt;
    std::vector<unsigned char> out(65536);
    bool ended = false;
    bool damaged = false;
    while (!ended && !damaged) {
        if (z.avail_in == 0) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            if (in.gcount() <= 0) break;
            z.next_in = reinterpret_cast<Bytef*>(buffer.data());
            z.avail_in = static_cast<uInt>(in.gcount());
        }
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        const int rc = inflate(&z, Z_NO_FLUSH);
        damaged = rc != Z_OK && rc != Z_STREAM_END;
        const std::size_t produced = out.size() - z.avail_out;
        hash.update(out.data(), produced);
        size += static_cast<std::int64_t>(produced);
        ended = rc == Z_STREAM_END;
    }
    // One whole stream and nothing after it.
    const bool trailing = z.avail_in > 0 || (in.read(buffer.data(), 1), in.gcount() > 0);
    inflateEnd(&z);
    if (!ended || damaged || trailing) return std::nullopt;
    return std::make_pair(Sha256::toHex(hash.finish()), size);
}

std::optional<json> parse(const std::string& body) {
    auto j = json::parse(body, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("items") || !j["items"].is_array()) return std::nullopt;
    return j;
}

} // namespace

ArtifactService::ArtifactService(BackendStore& store, TeamService& team, ObjectStore& objects,
                                 std::function<std::string()> serverURL)
    : store_(store), team_(team), objects_(objects), serverURL_(std::move(serverURL)) {
    // Kept beside the versioned tables: only this service reads or writes it.
    store_.db().exec("CREATE TABLE IF NOT EXISTS artifact (id TEXT PRIMARY KEY, sessionId TEXT NOT NULL, "
                     "kind TEXT NOT NULL, sha256 TEXT NOT NULL, sizeBytes INTEGER NOT NULL, "
                     "originalContentType TEXT NOT NULL, storageContentType TEXT NOT NULL, "
                     "isCompressed INTEGER NOT NULL, createdAt TEXT NOT NULL)");
    store_.db().exec("CREATE INDEX IF NOT EXISTS artifact_session ON artifact (sessionId, kind, sha256)");
}

void ArtifactService::registerRoutes(Router& router) {
    router.add("POST", "api/v1/test-sessions/{id}/artifacts/presign", [this](ApiRequest& r) { return presign(r); });
    router.add("POST", "api/v1/test-sessions/{id}/artifacts", [this](ApiRequest& r) { return registerArtifacts(r); });
    router.add("GET", "api/v1/test-sessions/{id}/artifacts/{artifactId}/download",
               [this](ApiRequest& r) { return download(r); });
}

std::string ArtifactService::baseURL(const ApiRequest& request) const {
    // Through a proxy the client reached us at the proxy's address: answer with that one.
    const std::string host = request.header("host");
    const auto colon = host.rfind(':');
    const std::string name = host.substr(0, colon);
    const std::string port = colon == std::string::npos ? std::string() : host.substr(colon + 1);
    const bool loopback = name == "127.0.0.1" || name == "localhost";
    if (loopback && !port.empty() && port.size() <= 5 && port.find_first_not_of("0123456789") == std::string::npos)
        return "http://" + host;
    return serverURL_();
}

ApiReply ArtifactService::presign(ApiRequest& request) {
    auto c = team_.context(request);
    if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
    const auto& ctx = std::get<TeamContext>(c);
    auto loaded = team_.load(ctx, "testSession", request.param("id"));
    if (auto* reply = std::get_if<ApiReply>(&loaded)) return *reply;
    const std::string sessionId = std::get<StoredRecord>(loaded).id;
    const auto body = parse(request.body);
    if (!body) return badRequest("The body needs an array \"items\".");

    const auto now = store_.clock().now();
    const std::int64_t expiresAt =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() + urlLifetimeSeconds;
    const std::string expiresText = formatIso8601(TimePoint(std::chrono::seconds(expiresAt)));
    json items = json::array();
    for (const auto& raw : (*body)["items"]) {
        const auto item = declared(raw);
        if (!item) return badRequest("An item lacks a valid kind, sha256, sizeBytes, content type or isCompressed.");
        const std::string artifactId = Uuid::generate().toString();
        const std::string key = ObjectStore::storageKey(sessionId, artifactId);
        json answer = {{"artifactId", artifactId}, {"storageKey", key}};
        if (const auto existing = findSame(store_.db(), sessionId, *item)) {
            answer["existingArtifactId"] = existing->id;
        } else {
            answer["putUrl"] = objects_.presignedURL(baseURL(request), "PUT", key, expiresAt, item->storageContentType);
            answer["requiredHeaders"] = {{"Content-Type", item->storageContentType}};
            answer["expiresAt"] = expiresText;
        }
        items.push_back(std::move(answer));
    }
    return ApiReply::json(200, json{{"items", items}}.dump());
}

ApiReply ArtifactService::registerArtifacts(ApiRequest& request) {
    auto c = team_.context(request);
    if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
    const auto& ctx = std::get<TeamContext>(c);
    auto loaded = team_.load(ctx, "testSession", request.param("id"));
    if (auto* reply = std::get_if<ApiReply>(&loaded)) return *reply;
    StoredRecord session = std::get<StoredRecord>(loaded);
    const auto body = parse(request.body);
    if (!body) return badRequest("The body needs an array \"items\".");

    std::vector<ArtifactRecord> confirmed;
    std::vector<ArtifactRecord> added;
    for (const auto& raw : (*body)["items"]) {
        auto item = declared(raw);
        const auto id = raw.is_object() && raw.contains("artifactId") && raw["artifactId"].is_string()
                            ? Uuid::parse(raw["artifactId"].get<std::string>())
                            : std::nullopt;
        if (!item || !id) return badRequest("An item lacks a valid artifactId or declared content.");
        item->id = id->toString();
        item->sessionId = session.id;
        if (const auto stored = findById(store_.db(), item->id)) {
            if (stored->sessionId != session.id || stored->kind != item->kind || stored->sha256 != item->sha256)
                return ApiReply::error(409, "ARTIFACT_CONFLICT", "The artifact id names other content.");
            confirmed.push_back(*stored);
            continue;
        }
        // "Registered" means the store holds the declared bytes.
        const auto file = objects_.objectFile(ObjectStore::storageKey(session.id, item->id));
        if (!file)
            return ApiReply::error(409, "ARTIFACT_OBJECT_MISSING", "No object was stored for artifact " + item->id + ".");
        const auto content = contentOf(*file, item->isCompressed);
        if (!content || content->first != item->sha256 || content->second != item->sizeBytes)
            return ApiReply::error(409, "ARTIFACT_CONTENT_MISMATCH",
                                   "The stored object of artifact " + item->id + " does not match its declaration.");
        item->createdAt = TeamService::nowText(store_);
        SQLite::Statement insert(store_.db(), std::string("INSERT INTO artifact (") + kColumns +
                                                  ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        insert.bind(1, item->id);
        insert.bind(2, item->sessionId);
        insert.bind(3, item->kind);
        insert.bind(4, item->sha256);
        insert.bind(5, item->sizeBytes);
        insert.bind(6, item->originalContentType);
        insert.bind(7, item->storageContentType);
        insert.bind(8, item->isCompressed ? 1 : 0);
        insert.bind(9, item->createdAt);
        insert.exec();
        confirmed.push_back(*item);
        added.push_back(*item);
    }
    if (!added.empty()) {
        json doc = json::parse(session.doc);
        if (!doc.contains("artifacts") || !doc["artifacts"].is_array()) doc["artifacts"] = json::array();
        for (const auto& a : added) doc["artifacts"].push_back(a.summary());
        team_.write(ctx, "testSession", doc, session.version, "");
    }
    json answer = json::array();
    for (const auto& a : confirmed) answer.push_back(a.summary());
    return ApiReply::json(200, answer.dump());
}

ApiReply ArtifactService::download(ApiRequest& request) {
    auto c = team_.context(request);
    if (auto* reply = std::get_if<ApiReply>(&c)) return *reply;
    const auto& ctx = std::get<TeamContext>(c);
    auto loaded = team_.load(ctx, "testSession", request.param("id"));
    if (auto* reply = std::get_if<ApiReply>(&loaded)) return *reply;
    const std::string sessionId = std::get<StoredRecord>(loaded).id;
    const auto artifactId = Uuid::parse(request.param("artifactId"));
    if (!artifactId) return notFound();
    const auto record = findById(store_.db(), artifactId->toString());
    if (!record || record->sessionId != sessionId) return notFound();
    const std::int64_t expiresAt =
        std::chrono::duration_cast<std::chrono::seconds>(store_.clock().now().time_since_epoch()).count() +
        urlLifetimeSeconds;
    const std::string key = ObjectStore::storageKey(sessionId, record->id);
    return ApiReply::json(200, json{{"artifactId", record->id},
                                    {"url", objects_.presignedURL(baseURL(request), "GET", key, expiresAt)},
                                    {"expiresAt", formatIso8601(TimePoint(std::chrono::seconds(expiresAt)))},
                                    {"originalContentType", record->originalContentType},
                                    {"isCompressed", record->isCompressed}}
                                   .dump());
}

} // namespace kelvora::backend
