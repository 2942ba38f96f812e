/*
 * Creates P-256 certificates with OpenSSL and writes each as a pair of PEM files. Both public
 * functions end in make(), which fills in the certificate, signs it and saves it; a null issuer
 * means it signs itself. To sign with another certificate, the issuer's two files are read back
 * first, so an authority has to be made before the certificates it issues. Failed checks surface
 * as std::runtime_error.
 */
#include "testing/TestCertificates.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace kelvora::testing {

namespace {

// One deleter serves the three handle types by overload. unique_ptr does not call it for null, so
// fclose never receives a null file.
struct Deleter {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    void operator()(X509* x) const { X509_free(x); }
    void operator()(std::FILE* f) const { std::fclose(f); }
};
template <class T>
using Owned = std::unique_ptr<T, Deleter>;

void check(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

// Throws when the file cannot be opened, but returns an empty pointer when its content is not a
// PEM key; the caller has to check for that.
Owned<EVP_PKEY> readKey(const std::filesystem::path& file) {
    Owned<std::FILE> f(std::fopen(file.c_str(), "rb"));
    check(f != nullptr, "open key");
    return Owned<EVP_PKEY>(PEM_read_PrivateKey(f.get(), nullptr, nullptr, nullptr));
}

Owned<X509> readCertificate(const std::filesystem::path& file) {
    Owned<std::FILE> f(std::fopen(file.c_str(), "rb"));
    check(f != nullptr, "open certificate");
    return Owned<X509>(PEM_read_X509(f.get(), nullptr, nullptr, nullptr));
}

void addExtension(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The context tells OpenSSL which certificates to consult for values that are computed, such
    // as the "hash" key identifier.
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    check(ext != nullptr, "extension");
    // X509_add_ext stores a copy, so the extension made here still has to be freed. Position -1
    // appends it.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

TestCertificate make(const std::filesystem::path& dir, const std::string& name, const CertificateSpec& spec,
                     X509* issuerCert, EVP_PKEY* issuerKey) {
    // Shared by all calls in the process, so certificates from one issuer get different serial
    // numbers.
    static long serial = 1;
    Owned<EVP_PKEY> key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key");
    Owned<X509> cert(X509_new());
    // The field counts from zero: 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial++);
    // The offsets are seconds from now: the default -3600 makes the certificate valid since an
    // hour ago.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), static_cast<long>(spec.validFrom.count()));
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), static_cast<long>(spec.validUntil.count()));
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* subject = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(spec.commonName.c_str()), -1, -1, 0);
    // A self-signed certificate is its own issuer, so its subject must be filled in before the
    // name is copied below.
    X509* issuer = issuerCert ? issuerCert : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer));
    if (spec.isAuthority) {
        addExtension(cert.get(), issuer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), issuer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        addExtension(cert.get(), issuer, NID_basic_constraints, "CA:FALSE");
    }
    // Computed from the public key, which therefore has to be set by now.
    addExtension(cert.get(), issuer, NID_subject_key_identifier, "hash");
    if (!spec.altNames.empty()) {
        std::string names;
        for (const auto& n : spec.altNames) names += (names.empty() ? "" : ",") + n;
        addExtension(cert.get(), issuer, NID_subject_alt_name, names);
    }
    // Signing comes last because the signature covers all fields and extensions set above. The
    // call returns the signature's size, or 0 on failure.
    check(X509_sign(cert.get(), issuerKey ? issuerKey : key.get(), EVP_sha256()) > 0, "sign");

    std::filesystem::create_directories(dir);
    TestCertificate out{dir / (name + ".crt"), dir / (name + ".key")};
    Owned<std::FILE> c(std::fopen(out.certificate.c_str(), "wb"));
    Owned<std::FILE> k(std::fopen(out.key.c_str(), "wb"));
    check(c && k, "write");
    check(PEM_write_X509(c.get(), cert.get()) == 1, "write certificate");
    // No cipher and no passphrase: the key is written unencrypted. Both files are flushed and
    // closed as the function returns.
    check(PEM_write_PrivateKey(k.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1, "write key");
    return out;
}

} // namespace

TestCertificate makeSelfSignedCertificate(const std::filesystem::path& dir, const std::string& name,
                                          const CertificateSpec& spec) {
    return make(dir, name, spec, nullptr, nullptr);
}

TestCertificate makeSignedCertificate(const std::filesystem::path& dir, const std::string& name,
                                      const TestCertificate& issuer, const CertificateSpec& spec) {
    auto issuerCert = readCertificate(issuer.certificate);
    auto issuerKey = readKey(issuer.key);
    check(issuerCert && issuerKey, "read issuer");
    return make(dir, name, spec, issuerCert.get(), issuerKey.get());
}

} // namespace kelvora::testing
