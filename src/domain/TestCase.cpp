#include "domain/TestCase.h"

namespace kelvora {

TestCase::TestCase(Uuid id_, std::string title_, std::string testDescription_, std::optional<std::string> testScript_,
                   std::optional<Uuid> applicationId_, std::string applicationName_, TimePoint createdAt_)
    : id(id_), title(std::move(title_)), testDescription(std::move(testDescription_)),
      testScript(std::move(testScript_)), createdAt(createdAt_), applicationId(applicationId_),
      applicationName(std::move(applicationName_)) {}

} // namespace kelvora
