/*
 * Computes SHA-256 digests by feeding data in pieces to an OpenSSL context that each object owns.
 * The one-shot helpers make a temporary object, pass it their input through update and take the
 * result from finish; toHex turns that into text.
 */
#include "support/Sha256.h"

#include <fstream>
#include <openssl/evp.h>
#include <vector>

#include "support/CryptoError.h"
#include "support/FileError.h"

namespace kelvora {

struct Sha256::Impl {
    EVP_MD_CTX* ctx = nullptr;
};

Sha256::Sha256() : impl_(std::make_unique<Impl>()) {
    impl_->ctx = EVP_MD_CTX_new();
    if (!impl_->ctx || EVP_DigestInit_ex(impl_->ctx, EVP_sha256(), nullptr) != 1)
        throw CryptoError("SHA-256 is not available.");
}

Sha256::~Sha256() { EVP_MD_CTX_free(impl_->ctx); }

void Sha256::update(const void* data, std::size_t size) {
    // An empty piece leaves the digest unchanged, so OpenSSL is not called and data may then be
    // null.
    if (size > 0) EVP_DigestUpdate(impl_->ctx, data, size);
}

Sha256::Digest Sha256::finish() {
    Digest d{};
    unsigned int len = 0;
    EVP_DigestFinal_ex(impl_->ctx, d.data(), &len);
    // Finalising ends the context's current computation; starting a new one here lets the same
    // object hash another message.
    EVP_DigestInit_ex(impl_->ctx, EVP_sha256(), nullptr);
    return d;
}

Sha256::Digest Sha256::digest(std::string_view data) {
    Sha256 h;
    h.update(data);
    return h.finish();
}

std::string Sha256::toHex(const Digest& d) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(64);
    for (auto v : d) {
        out.push_back(digits[v >> 4]);
        out.push_back(digits[v & 0xF]);
    }
    return out;
}

std::string Sha256::hex(std::string_view data) { return toHex(digest(data)); }

std::string Sha256::hexOfFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FileError("Cannot read file: " + path.string(), path, {});
    Sha256 h;
    std::vector<char> buf(1 << 16);
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        // The last read usually comes up short and sets the fail state, yet gcount still tells how
        // much arrived. A file of 100000 bytes is hashed as 65536 and then 34464.
        h.update(buf.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end also stops the loop, so only bad() marks a real read error; without this
    // check a partial file would yield a digest.
    if (in.bad()) throw FileError("Cannot read file: " + path.string(), path, {});
    return toHex(h.finish());
}

} // namespace kelvora
