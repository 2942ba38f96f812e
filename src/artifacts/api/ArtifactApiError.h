#pragma once

#include <string>

#include "support/KelvoraError.h"
#include "support/OutageError.h"

namespace kelvora {

// What a call of the artifact API failed with. what() is the user-facing description.
class ArtifactApiError : public KelvoraError, public OutageClassifiable {
public:
    enum class Case { networkError, serverError, decodingFailed, unauthorized, forbidden, notFound, invalidResponse };

    static ArtifactApiError networkError(std::string message);
    static ArtifactApiError serverError(int status);
    static ArtifactApiError decodingFailed(std::string message);
    static ArtifactApiError unauthorized();
    static ArtifactApiError forbidden();
    static ArtifactApiError notFound();
    static ArtifactApiError invalidResponse();

    Case kind() const { return case_; }
    // serverError: the HTTP status; 0 otherwise.
    int status() const { return status_; }
    // networkError and decodingFailed: the underlying description.
    const std::string& message() const { return message_; }

    // A transport failure, or a server error with 502, 503 or 504.
    bool isOutage() const noexcept override;

    friend bool operator==(const ArtifactApiError& a, const ArtifactApiError& b) {
        return a.case_ == b.case_ && a.status_ == b.status_ && a.message_ == b.message_;
    }

private:
    ArtifactApiError(Case c, std::string description, int status, std::string message);

    Case case_;
    int status_;
    std::string message_;
};

} // namespace kelvora
