/*
 * Builds an application record from its five basic values; the other fields keep the defaults of
 * the struct.
 */
#include "domain/TestedApplication.h"

namespace kelvora {

// The strings are taken by value and moved, so a caller that passes temporaries avoids a copy.
TestedApplication::TestedApplication(Uuid id_, std::string appName_, std::string tag_, std::string appDescription_,
                                     TimePoint registrationDate_)
    : id(id_), appName(std::move(appName_)), tag(std::move(tag_)), appDescription(std::move(appDescription_)),
      registrationDate(registrationDate_) {}

} // namespace kelvora
