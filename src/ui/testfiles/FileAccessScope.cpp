#include "ui/testfiles/FileAccessScope.h"

namespace kelvora::ui {

UnrestrictedFileAccess& UnrestrictedFileAccess::shared() {
    static UnrestrictedFileAccess access;
    return access;
}

} // namespace kelvora::ui
