#include "auth/SignOutMarker.h"

#include "support/UserDefaults.h"

namespace kelvora {

bool SignOutMarker::isSet() const { return defaults_.boolean(key).value_or(false); }

void SignOutMarker::set() {
    defaults_.setBool(key, true);
    defaults_.synchronize();
}

void SignOutMarker::clear() {
    if (!defaults_.contains(key)) return;
    defaults_.remove(key);
    defaults_.synchronize();
}

} // namespace kelvora
