#include "config/AppSignals.h"

namespace kelvora {

AppSignals& AppSignals::shared() {
    static AppSignals* instance = new AppSignals(); // lives for the whole process
    return *instance;
}

} // namespace kelvora
