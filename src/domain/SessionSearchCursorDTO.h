#pragma once

#include <string>

#include "support/Uuid.h"

namespace kelvora {

// Where the backend's next page of the session search starts: the creation time text and the
// id of the last session delivered.
struct SessionSearchCursorDTO {
    std::string createdAt{};
    Uuid id{};

    friend bool operator==(const SessionSearchCursorDTO&, const SessionSearchCursorDTO&) = default;
};

} // namespace kelvora
