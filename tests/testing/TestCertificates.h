#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kelvora::testing {

// PEM files of a certificate and its private key, made in a test's folder.
struct TestCertificate {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

struct CertificateSpec {
    std::string commonName = "Kelvora Test";
    // Subject alternative names, e.g. "IP:127.0.0.1", "DNS:localhost".
    std::vector<std::string> altNames{"IP:127.0.0.1", "DNS:localhost"};
    // Validity relative to now.
    std::chrono::seconds validFrom{-3600};
    std::chrono::seconds validUntil{24 * 3600};
    bool isAuthority = false;
};

// A self-signed certificate (an authority when `isAuthority` is set).
TestCertificate makeSelfSignedCertificate(const std::filesystem::path& dir, const std::string& name,
                                          const CertificateSpec& spec = {});
// A certificate signed by `issuer`.
TestCertificate makeSignedCertificate(const std::filesystem::path& dir, const std::string& name,
                                      const TestCertificate& issuer, const CertificateSpec& spec = {});

} // namespace kelvora::testing
